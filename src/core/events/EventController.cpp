/*
 * Keeps a chain of handlers for each event name and calls them in the order they were added.
 * Handlers with a signature must agree with each other, while Lua listeners carry none and can
 * share a chain with them. Dead handlers are skipped when events are triggered or listed, and are
 * cleared from a chain when something is next added to it.
 */
#include "core/events/EventController.h"

#include "core/logging/ZLogger.h"

namespace Vesk {

namespace {

Delegate<bool(std::span<const Any>)> ScriptCaller(const std::string& name, const Ref<LuaValue>& function) {
    // Most often a misspelt name of the handler, which the platform's refusal of a missing object does not say.
    if (!function)
        throw ArgumentError(Format("The handler of the event {0} is nil, where a function is needed", name));
    // Each call builds a new delegate, so removal works only because delegates standing for the
    // same Lua function compare equal.
    return Delegate<bool(std::span<const Any>)>::StandingFor(function, [function](std::span<const Any> args) {
        std::vector<TypedValue> values;
        // The values point at the caller's arguments rather than copying them, so they are valid
        // only while those arguments live.
        for (const Any& arg : args)
            values.push_back({&TypeOf<Any>(), &arg});
        function->Call({}, values, nullptr, nullptr);
        return true;
    });
}

} // namespace

void EventController::AddScriptListener(const std::string& name, const Ref<LuaValue>& function) {
    const auto call = ScriptCaller(name, function);
    Add(name, {nullptr, call, call, function});
}

void EventController::RemoveScriptListener(const std::string& name, const Ref<LuaValue>& function) {
    Remove(name, nullptr, ScriptCaller(name, function));
}

OrderedMap<std::string, std::vector<DelegateBase>> EventController::TheRouter() const {
    OrderedMap<std::string, std::vector<DelegateBase>> router;
    for (const auto& [name, chain] : _theRouter)
        for (const Handler& handler : chain)
            if (handler.IsLive())
                router[name].push_back(handler.identity);
    return router;
}

bool EventController::ContainsEvent(const std::string& name) const {
    const std::vector<Handler>* chain = FindValue(_theRouter, name);
    return chain && std::ranges::any_of(*chain, &Handler::IsLive);
}

void EventController::Cleanup() {
    // Erasing returns the following entry, which keeps the loop valid. Permanent events keep their
    // whole chain.
    for (auto entry = _theRouter.begin(); entry != _theRouter.end();)
        entry = Contains(_permanentEvents, entry->first) ? std::next(entry) : _theRouter.erase(entry);
}

void EventController::RefuseOtherSignature(const std::vector<Handler>& chain, Signature signature,
                                           const std::string& name, std::string_view complaint) {
    // A missing signature on either side passes, which is how Lua listeners mix with typed
    // handlers.
    for (const Handler& present : chain)
        if (signature && present.signature && *signature != *present.signature)
            throw EventException(Format(complaint, name, ReadableName(*present.signature), ReadableName(*signature)));
}

void EventController::Add(const std::string& name, Handler handler) {
    std::vector<Handler>& chain = _theRouter[name];
    // Restarted scripts add their listeners again: those of the scripts before them go, or they would pile up.
    std::erase_if(chain, [](const Handler& present) { return !present.IsLive(); });
    // Checked after the dead handlers are gone, so their signature cannot refuse a new one. A
    // refusal throws before the chain gains the handler.
    RefuseOtherSignature(chain, handler.signature, name,
                         "Try to add not correct event {0}. Current type is {1}, adding type is {2}.");
    chain.push_back(std::move(handler));
}

void EventController::Remove(const std::string& name, Signature signature, const DelegateBase& handler) {
    std::vector<Handler>* chain = FindValue(_theRouter, name);
    if (!chain)
        return;
    RefuseOtherSignature(*chain, signature, name,
                         "Remove listener {0}\" failed, Current type is {1}, adding type is {2}.");
    // The search runs from the back, so of equal handlers the one added last goes: removing A from
    // A, B, A leaves A, B.
    const auto last =
        std::find_if(chain->rbegin(), chain->rend(), [&](const Handler& h) { return h.identity == handler; });
    // A reverse iterator's base lies one element further on, so it is advanced first to erase the
    // element that was found.
    if (last != chain->rend())
        chain->erase(std::next(last).base());
    if (chain->empty())
        _theRouter.erase(name);
}

void EventController::Trigger(const std::string& name, Signature signature, Arguments args) {
    const std::vector<Handler>* chain = FindValue(_theRouter, name);
    if (!chain)
        return;
    // A copy, since handlers add and remove handlers.
    for (const Handler& handler : std::vector(*chain)) {
        // The copy still holds handlers that were removed during this run, so a removed handler is
        // called all the same if it is live.
        if (!handler.IsLive())
            continue;
        bool fits = !signature || !handler.signature || *signature == *handler.signature;
        const bool isUnbound = !handler.identity.HasTarget() && *handler.signature == typeid(void());
        try {
            // A handler that throws leaves `fits` true, so its error is only logged and the next
            // handler still runs.
            if (fits && !(isUnbound && args.empty()))
                fits = handler.call(args);
        } catch (const std::exception& error) {
            ZLogger::Except("TriggerEvent {0} handler ({1}) error: {2}", name, handler.identity, error);
        }
        // Thrown outside the try, so a mismatch reaches the caller and stops the run. Handlers
        // earlier in the chain have already been called by then.
        if (!fits)
            throw EventException(Format("TriggerEvent {0} error: types of parameters are not match.", name));
    }
}

} // namespace Vesk
