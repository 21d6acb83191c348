#include "diagnostics/telemetry/BaseTLog.h"

#include "core/device/DeviceInfo.h"
#include "core/files/MD5Hash.h"
#include "diagnostics/telemetry/ReportPost.h"
#include "platform/device/Clock.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/tasks/Workers.h"
#include "platform/web/Uri.h"

#include <cmath>

namespace Vesk {

std::string BaseTLog::GetConfiguredURL() {
    const std::string base = ReportPost::EndpointBase("telemetry.errorLogHost");
    return base.empty() ? std::string() : base + "/error_log?";
}

std::string BaseTLog::UpperMd5(std::string_view text) {
    return ToUpper(MD5Hash::Get(text));
}

std::string BaseTLog::GenFlag(int64_t time, const std::string& version, const std::string& key) {
    return UpperMd5(std::to_string(time) + version + key);
}

void BaseTLog::BaseTLogCallBack(const std::string& msg, LogLevel level) {
    if (level != LogLevel::ERROR && level != LogLevel::CRITICAL)
        return;
    if (msg.size() > ReportPost::MostLineBytes)
        return BaseTLogCallBack(std::string(ReportPost::Shortened(msg)), level);
    const int64_t time = std::llround(Clock::UnixMilliseconds() / 1000.0);
    // The logger calls its sinks on whatever thread logged, and a post is made on the main thread only.
    if (!IsMainThread())
        return PostToMainThread([msg, time] { Post(msg, time); });
    Post(msg, time);
}

void BaseTLog::Post(const std::string& msg, int64_t time) {
    const std::string url = GetConfiguredURL();
    if (url.empty())
        return;
    const std::string now = std::to_string(time);

    const Ref form = New<WebForm>();
    form->AddField("game", "qmvt");
    form->AddField("platform", "android_cn");
    form->AddField("server", "0");
    form->AddField("time", now);
    form->AddField("happend_time", now);
    form->AddField("version", _version);
    form->AddField("flag", GenFlag(time, _version, Settings::GetString("telemetry.errorLogKey")));
    form->AddField("device", DeviceInfo::device_type());
    // The collector expects the text escaped once by us, and once more by the form.
    form->AddField("error_msg", PercentEncode(HideAddressCredentials(msg)));
    form->AddField("did", DeviceInfo::device_id());
    form->AddField("os", DeviceInfo::os);
    form->AddField("os_version", DeviceInfo::os_version);
    form->AddField("device_name", DeviceInfo::device_name());
    form->AddField("Screen", Format("{0}*{1}", Screen::width(), Screen::height()));
    form->AddField("Mno", DeviceInfo::mno);
    form->AddField("Nm", DeviceInfo::ReportedNetWorkType());
    ReportPost::Send(url, form);
}

} // namespace Vesk
