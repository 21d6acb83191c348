#pragma once

#include "core/events/EventException.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"
#include "platform/script/LuaValue.h"

namespace Vesk {

/// Routes events by name. All native handlers of one name take the same arguments, by value; a Lua function takes
/// whatever comes. A mismatch throws EventException, while an error inside a handler is logged and the next one runs.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") EventController final : public Object {
public:
    template <class... Args>
    NO_SCRIPT void AddEventListener(const std::string& name, const Delegate<void(Args...)>& handler) {
        if (handler)
            Add(name, {&typeid(void(Args...)), handler, Caller(handler, std::index_sequence_for<Args...>())});
    }
    template <class... Args>
    NO_SCRIPT void RemoveEventListener(const std::string& name, const Delegate<void(Args...)>& handler) {
        Remove(name, &typeid(void(Args...)), handler);
    }
    /// An event without arguments skips the handlers that are plain functions.
    template <class... Args>
    NO_SCRIPT void TriggerEvent(const std::string& name, Args... args) {
        Trigger(name, &typeid(void(Args...)), std::array<Any, sizeof...(Args)>{Any(args)...});
    }

    // The same operations as scripts call them. Their arguments need only convert to those of a native handler.
    SCRIPT_NAME("AddEventListener") void AddScriptListener(const std::string& name, const Ref<LuaValue>& function);
    SCRIPT_NAME("RemoveEventListener")
    void RemoveScriptListener(const std::string& name, const Ref<LuaValue>& function);
    SCRIPT_NAME("TriggerEvent") void TriggerFromScript(const std::string& name, const Rest& args) {
        Trigger(name, nullptr, args);
    }

    /// Whether the event has a handler; those of scripts whose VM is gone do not count.
    bool ContainsEvent(const std::string& name) const;
    /// The handlers of each event, without those of scripts whose VM is gone.
    NO_SCRIPT OrderedMap<std::string, std::vector<DelegateBase>> TheRouter() const;

    void MarkAsPermanent(std::string name) { _permanentEvents.push_back(std::move(name)); }
    /// Drops every event that is not permanent.
    void Cleanup();

private:
    using Arguments = std::span<const Any>;
    /// Null stands for a script's.
    using Signature = const std::type_info*;

    struct Handler {
        Signature signature;
        DelegateBase identity;
        /// Gives false, and calls nothing, when the arguments do not fit.
        Delegate<bool(Arguments)> call;
        /// A script's function, or none for a native handler.
        Ref<LuaValue> script;

        /// False for the function of scripts that have been restarted, which can never run again.
        bool IsLive() const { return !script || script->IsAlive(); }
    };

    template <class... Args, size_t... Index>
    static auto Caller(const Delegate<void(Args...)>& handler, std::index_sequence<Index...>) {
        return [handler](Arguments args) {
            std::tuple<std::decay_t<Args>...> values;
            if (args.size() != sizeof...(Args) ||
                !(args[Index].TryConvertTo(TypeOf<std::decay_t<Args>>(), &std::get<Index>(values)) && ...))
                return false;
            std::apply(handler, values);
            return true;
        };
    }

    static void RefuseOtherSignature(const std::vector<Handler>& chain, Signature signature, const std::string& name,
                                     std::string_view complaint);

    void Add(const std::string& name, Handler handler);
    void Remove(const std::string& name, Signature signature, const DelegateBase& handler);
    void Trigger(const std::string& name, Signature signature, Arguments args);

    OrderedMap<std::string, std::vector<Handler>> _theRouter;
    std::vector<std::string> _permanentEvents;
};

} // namespace Vesk
