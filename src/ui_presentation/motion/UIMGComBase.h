#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// The base of the motion-graphics players ("UIMG"), which move, fade and animate the objects of a screen.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGComBase : public Component {
public:
    /// Jumps to the end of the motion. Clip players and play lists keep this empty one, and have skips of their own.
    virtual void Skip() {}
};

/// Calls `visit` on each live element of a list that the calls may change.
template <class T, class F>
void ForEachLive(const std::vector<Ref<T>>& list, F visit) {
    // The copy holds the element while a call takes it out of the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (const Ref<T> element = list[i]) // NOLINT(performance-unnecessary-copy-initialization)
            std::invoke(visit, *element);
}

} // namespace Vesk
