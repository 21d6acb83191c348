/*
 * Passes calls on to one shared EventController, so native code and scripts meet on the same
 * handlers. It keeps no state of its own: `Controller` fetches the shared instance for each call,
 * and the argument types or the script function go through unchanged.
 */
#pragma once

#include "core/events/EventController.h"

namespace Vesk {

/// The game's one EventController.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") EventDispatcher {
public:
    /// `AddEventListener(name, Delegate<void(int, float)>(this, &View::OnProgress))`
    template <class... Args>
    NO_SCRIPT static void AddEventListener(const std::string& name, const Delegate<void(Args...)>& handler) {
        Controller().AddEventListener(name, handler);
    }
    template <class... Args>
    NO_SCRIPT static void RemoveEventListener(const std::string& name, const Delegate<void(Args...)>& handler) {
        Controller().RemoveEventListener(name, handler);
    }
    // The signature comes from the arguments as passed, not from the handlers. `TriggerEvent(name,
    // 1, 0.5)` asks for void(int, double) and so does not match a `Delegate<void(int, float)>`;
    // 0.5f does.
    template <class... Args>
    NO_SCRIPT static void TriggerEvent(const std::string& name, Args... args) {
        // `args` are this call's own copies, so moving them on spares a second copy.
        Controller().TriggerEvent(name, std::move(args)...);
    }

    SCRIPT_NAME("AddEventListener")
    static void AddScriptListener(const std::string& name, const Ref<LuaValue>& function) {
        Controller().AddScriptListener(name, function);
    }
    SCRIPT_NAME("RemoveEventListener")
    static void RemoveScriptListener(const std::string& name, const Ref<LuaValue>& function) {
        Controller().RemoveScriptListener(name, function);
    }
    SCRIPT_NAME("TriggerEvent") static void TriggerFromScript(const std::string& name, const Rest& args) {
        Controller().TriggerFromScript(name, args);
    }

    NO_SCRIPT static OrderedMap<std::string, std::vector<DelegateBase>> TheRouter() { return Controller().TheRouter(); }
    static void MarkAsPermanent(std::string name) { Controller().MarkAsPermanent(std::move(name)); }
    static void Cleanup() { Controller().Cleanup(); }

private:
    static EventController& Controller() { return *SharedInstance<EventController>(); }
};

} // namespace Vesk
