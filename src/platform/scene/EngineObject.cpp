/*
 * Ends objects in stages. `Destroy` queues them, `DestroyPending` ends those that are due, and
 * `Bury` marks them destroyed but holds them until `ReleaseBuried` cuts their references.
 */
#include "platform/scene/EngineObject.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

struct Doomed {
    Ref<EngineObject> object;
    float time;
};

std::vector<Doomed> doomed;
std::vector<Ref<EngineObject>> buried;
int lastInstanceId = 0;

} // namespace

EngineObject::EngineObject() : _instanceId(++lastInstanceId) {}

std::string EngineObject::ToString() const {
    return IsDestroyed() ? "null" : Format("{0} ({1})", name(), GetType());
}

void EngineObject::Destroy(const Ref<EngineObject>& object, float delay) {
    // Without a delay the time is 0, which is due at the next pass; a delay of 2 at time 10 gives
    // 12.
    if (object)
        doomed.push_back({object, delay > 0 ? Time::time() + delay : 0});
}

void EngineObject::DestroyImmediate(const Ref<EngineObject>& object) {
    // The caller's reference may be a field that the destruction clears, so a copy keeps the
    // object alive.
    if (const Ref<EngineObject> held = object)
        held->DestroyNow();
}

void EngineObject::Bury() {
    if (IsDestroyed())
        return;
    MarkDestroyed();
    buried.emplace_back(this);
}

void EngineObject::ThrowDestroyed() const {
    throw MissingObjectError(Format("The {0} has been destroyed", GetType().name));
}

void EngineObject::DestroyPending() {
    // Destroying may queue more and reallocate the list, hence the index and the entry emptied
    // beforehand.
    for (size_t i = 0; i < doomed.size(); ++i)
        if (doomed[i].time <= Time::time())
            Guarded([&] { DestroyImmediate(std::exchange(doomed[i].object, nullptr)); });
    std::erase_if(doomed, [](const Doomed& entry) { return !entry.object; });
}

void EngineObject::ReleaseBuried() {
    for (size_t i = 0; i < buried.size(); ++i) {
        const Ref<EngineObject> object = std::move(buried[i]);
        // Each class in the chain may have its own references to drop.
        for (const Type* type = &object->GetType(); type; type = type->base)
            if (type->breakCycles)
                type->breakCycles(*object);
    }
    buried.clear();
}

} // namespace Vesk
