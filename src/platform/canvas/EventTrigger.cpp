#include "platform/canvas/EventTrigger.h"

namespace Vesk {

void EventTrigger::Run(EventTriggerType kind, const Ref<PointerEvent>& event) {
    // A callback may edit the list or destroy this object, so the walk is over a copy and holds the component.
    const Ref self(this);
    const Ref<PointerEvent> passed = event;
    for (const Ref<Entry>& entry : std::vector(triggers))
        if (entry && entry->eventID == kind)
            entry->callback(passed);
}

} // namespace Vesk
