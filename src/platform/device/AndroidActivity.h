#pragma once

#include "platform/object/Any.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"

#include <memory>
#include <unordered_map>

namespace Vesk {

/// The Android side of the application, in process: methods that are called by name, and messages that come back to a
/// scene object. A new activity knows the methods that the client itself calls; a publisher's SDK defines its own.
class SCRIPT_CLASS("Stage") AndroidActivity : public Object {
public:
    using Method = Delegate<Any(const std::vector<Any>& arguments)>;
    using JsonMethod = Delegate<std::string(const std::string& arguments)>;

    AndroidActivity();
    ~AndroidActivity() override;

    /// None when the client runs without an Android side.
    static inline Ref<AndroidActivity> currentActivity;

    /// These replace a method of the same name. JSON methods are those behind "callByJson".
    void Define(const std::string& name, Method method);
    void DefineJson(const std::string& name, JsonMethod method);

    /// Throws ArgumentError for an unknown method. An unknown JSON method answers "".
    Any Call(const std::string& name, const std::vector<Any>& arguments);

    /// Calls `message(text)` on the object that "setDefaultCallbackGameObj" named last, early in the next frame, when
    /// the activity is still there. Any thread may send.
    void Send(std::string message, std::string text);

    /// Stops the package downloads and waits for their threads; at quit.
    NO_SCRIPT void StopPackageDownloads();

    /// The static text fields of the Android classes, under "class.field".
    OrderedMap<std::string, std::string> staticFields;

    /// The battery's temperature in tenths of a degree Celsius, as the last battery broadcast gives it.
    int batteryTemperature = 250;
    /// The texts of the toasts shown so far, oldest first.
    std::vector<std::string> toasts;

private:
    void DefineApplicationMethods();
    void DefineDeviceMethods();
    void DefineSystemMethods();
    void DefinePackageMethods();
    void Deliver(const std::string& message, const std::string& text);

    std::unordered_map<std::string, Method> _methods;
    std::unordered_map<std::string, JsonMethod> _jsonMethods;
    std::string _receiverName;
    Ref<class AndroidPackageDownloads> _packageDownloads;
    /// Stands for this activity in the messages that wait for their frame, and is cleared as it is destroyed. A message
    /// holds no reference to it: a download's thread may send while it is destroyed, and a reference made then would
    /// outlive it.
    const std::shared_ptr<AndroidActivity*> _messageTarget = std::make_shared<AndroidActivity*>(this);
};

} // namespace Vesk
