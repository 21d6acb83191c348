#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

/// The bridge to the Android side. Calls go out through the statics, and messages come in to the component whose object
/// was announced last.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BaseNativeProxy : public Component {
public:
    using ShowConfirmCallback = Action;
    using ReportSender = Delegate<void(int serverId, const std::string& userId, int code, const std::string& message)>;

    /// Adds the component to an object, and announces that object.
    static Ref<BaseNativeProxy> Init(const Ref<SceneObject>& object);

    /// Calls a method of the activity and gives its result, which is none without an activity.
    static Any CsCallNative(const std::string& methodName, const Rest& args = {});
    static std::string CommonCallNative(const std::string& methodName, const std::string& argsJson);
    static void CsCallInitConfig();

    /// Asks in a dialog of the system. One of the callbacks runs, once, when the answer arrives.
    static void ShowConfirm(const std::string& title, const std::string& msg, const std::string& okLabel,
                            const std::string& cancelLabel, ShowConfirmCallback okCallback,
                            ShowConfirmCallback cancelCallback);
    static void Exit();

    /// The request's id, a line feed, and "1" for OK.
    void NCallShowConfirm(const std::string& data);
    void NCallInfo(const std::string& text);
    void NCallWarning(const std::string& text);
    void NCallError(const std::string& text);
    /// Server id, user id, code and message, separated by "^". The message ends at its own first "^".
    void NCallApmSystem(const std::string& text);
    /// The network type as a number. The launcher's bridge hears it as well as the game's, since the game's update asks
    /// before a large download over a mobile network by the type last heard. Throws for a text that is not a number.
    void NCallNetworkChange(const std::string& type);

    /// A number that the Android side sent as text. Throws DataError for anything else.
    NO_SCRIPT static int ParseNumber(std::string_view text);

    /// Where telemetry reports go. The application fills it in; while it is none, a well-formed report is dropped.
    NO_SCRIPT static inline ReportSender sendReport;

protected:
    void Announce();

private:
    struct Answers {
        ShowConfirmCallback ok, cancel;
    };

    static void AnswerConfirm(uint64_t id, bool isConfirmed);

    static inline Ref<BaseNativeProxy> _instance;
    static inline uint64_t _showConfirmCallbackId = 0;
    static std::unordered_map<uint64_t, Answers> _showConfirmCallbackDict;
};

} // namespace Vesk
