#include "diagnostics/telemetry/ApmSystem.h"

#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/logging/BaseLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "diagnostics/telemetry/ApmSystemHelper.h"
#include "diagnostics/telemetry/LogRespondData.h"
#include "diagnostics/telemetry/ReportPost.h"
#include "net/dns/NetUtils.h"
#include "platform/device/Clock.h"
#include "platform/device/Settings.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/tasks/FrameHook.h"
#include "platform/tasks/Workers.h"
#include "platform/web/Uri.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vesk {

struct ApmSystemFrame {
    static void Run() {
        // A worker's lines are reported early in the next frame, through the same steps as the main thread's.
        if (ApmSystem::PendingCrossThreadLines() > 0)
            ApmSystem::SendLog({}, LogLevel::NONE);
        // A script may stop every task of the host, the pool's among them. What that left in the pool still leaves, a
        // line a second: waiting for another line to start the task again, it stayed for good in a game that went on
        // without one.
        ApmSystem::EnsurePoolTask();
    }
};

namespace {

const FrameHook drainLines(FramePhase::Operations, &ApmSystemFrame::Run);

} // namespace

std::string ApmSystem::GetConfiguredURL() {
    const std::string base = ReportPost::EndpointBase("telemetry.apmHost");
    const std::string key = Settings::GetString("telemetry.apmKey");
    if (base.empty() || key.empty())
        return {};
    return base + "/api/apm/" + key;
}

std::string ApmSystem::GetUrlAddress(std::string_view text) {
    const size_t scheme = text.find("://");
    if (scheme == text.npos)
        return {};
    const std::string_view rest = text.substr(scheme + 3);
    std::string_view host = rest.substr(0, rest.find_first_of("/ \t\r\n?#"));
    // A user name in front of the host is no name to look up: it would go to the resolver and come back as no address.
    host.remove_prefix(host.rfind('@') + 1);
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        return close == host.npos ? std::string() : std::string(host.substr(1, close - 1));
    }
    return std::string(host.substr(0, host.find(':')));
}

ApmSystem::Sender ApmSystem::Sender::Current() {
    return {_serverId, _uid, ApmSystem::gameVersion, std::llround(Clock::UnixMilliseconds() / 1000.0)};
}

void ApmSystem::Send(int code, const std::string& message) {
    Send(_serverId, _uid, code, message, std::nullopt);
}

void ApmSystem::Send(int serverId, const std::string& uid, int code, const std::string& message,
                     const std::optional<std::string>& filePath) {
    Post({serverId, uid, gameVersion, Sender::Current().logTime}, code, message, filePath);
}

void ApmSystem::Post(const Sender& sender, int code, const std::string& message,
                     const std::optional<std::string>& filePath) {
    std::string url = ApmSystemHelper::GetNewURL();
    if (url.empty())
        url = GetConfiguredURL();
    if (url.empty())
        return;

    const Ref form = New<WebForm>();
    form->AddField("server_id", std::to_string(sender.serverId));
    form->AddField("uid", sender.uid);
    form->AddField("log_time", std::to_string(sender.logTime));
    form->AddField("code", std::to_string(code));
    // Reports travel in the clear and are read by others, and the launcher's name the addresses that failed.
    if (!message.empty())
        form->AddField("code_msg", HideAddressCredentials(message));
    if (filePath && !filePath->empty()) {
        std::optional<Bytes> bytes = FileUtils::ReadBinFromShareRWFile(*filePath);
        if (bytes && !bytes->empty())
            form->AddBinaryData("code_file", std::move(*bytes), filePath->substr(filePath->find_last_of("/\\") + 1),
                                "text/plain");
    }
    form->AddField("did", DeviceInfo::device_id());
    form->AddField("device", DeviceInfo::ReportedOSName());
    form->AddField("device_name", DeviceInfo::device_name());
    form->AddField("game_version", sender.gameVersion);
    form->AddField("os", DeviceInfo::os);
    form->AddField("os_version", DeviceInfo::os_version);
    form->AddField("Mno", DeviceInfo::mno);
    form->AddField("Nm", DeviceInfo::ReportedNetWorkType());

    ReportPost::Send(std::move(url), form);
}

void ApmSystem::Send(const std::string& url, int code, const std::string& message) {
    ResolveThen(GetUrlAddress(url), [url, code, message, sender = Sender::Current()](const std::string& address) {
        Post(sender, code, Format("ip={0} url={1} {2}", address, url, message), std::nullopt);
    });
}

void ApmSystem::SendAP(int code, const std::string& message) {
    if (code != LogRespondData::RES_DOWNLOAD_FAILED && code != LogRespondData::RES_MD5CHECK_FAILED &&
        code != LogRespondData::RES_VERSION_ERROR)
        return Send(code, message);
    // A server whose name does not resolve is looked up once all the same: its empty address is kept as well.
    if (_isCdnIPKnown || !cdnIP.empty())
        return Send(code, Format("ip={0} {1}", cdnIP, message));
    const std::string host = GetUrlAddress(message);
    if (host.empty())
        return Send(code, message);
    // Reports that come while the name is being looked up wait for that answer, so that a burst of failures looks
    // it up once and not once a report.
    if (_cdnLookUp) {
        _cdnLookUp->push_back({code, message, Sender::Current()});
        return;
    }
    const auto waiting = std::make_shared<std::vector<WaitingReport>>();
    waiting->push_back({code, message, Sender::Current()});
    _cdnLookUp = waiting;
    ResolveThen(host, [waiting](const std::string& address) {
        if (_cdnLookUp == waiting) {
            cdnIP = address;
            _isCdnIPKnown = true;
            _cdnLookUp = nullptr;
        }
        for (const auto& [code, message, sender] : std::exchange(*waiting, {}))
            Post(sender, code, Format("ip={0} {1}", address, message), std::nullopt);
    });
}

void ApmSystem::ResolveThen(const std::string& host, Delegate<void(const std::string&)> answer) {
    if (host.empty())
        return answer({});
    // The answer is wrapped so that the resolver's thread never holds the only reference to a delegate of the main
    // thread, and the report is built there.
    auto shared = std::make_shared<Delegate<void(const std::string&)>>(std::move(answer));
    NetUtils::ResolveAddressAsync(host, [shared](const std::string&, std::optional<IpAddress> ip) {
        std::string address = ip ? ip->ToString() : std::string();
        if (IsMainThread())
            return (*shared)(address);
        PostToMainThread([shared, address = std::move(address)] { (*shared)(address); });
    });
}

size_t ApmSystem::PendingCrossThreadLines() {
    const std::scoped_lock lock(_crossMutex);
    return _crossThreadLines.size();
}

void ApmSystem::SendLog(const std::string& message, LogLevel level) {
    if (message.size() > ReportPost::MostLineBytes)
        return SendLog(std::string(ReportPost::Shortened(message)), level);
    const int bits = static_cast<int>(level);
    // A line that the filter itself logs waits, like a worker's, so that a filter that logs cannot recurse. What it
    // logs while it looks at such a line of its own is not taken at all: a filter that logs each line it sees would go
    // on for ever otherwise, a line a frame, each holding the one before.
    const bool isMain = IsMainThread();
    if (!isMain || _isFiltering) {
        if ((bits & ~_sendLogLevels.load()) != 0 || message.empty() || (isMain && _isFilteringOwnLine))
            return;
        const std::scoped_lock lock(_crossMutex);
        if (RepeatsWaitingLine(message))
            return;
        if (_crossThreadLines.size() >= static_cast<size_t>(SendLogPoolNum))
            _crossThreadLines.pop_front();
        _crossThreadLines.push_back({message, level, isMain});
        return;
    }
    if (level == LogLevel::NONE && message.empty())
        return DrainCrossThreadLines();
    DrainCrossThreadLines();
    if (!message.empty())
        ProcessLog(message, level);
}

bool ApmSystem::RepeatsWaitingLine(const std::string& message) {
    // A line equal to one of the last distinct ones that wait is dropped when they are taken, as a repeat or by the
    // same filter: taking it now would only push out a line that counts, the error at the end of a flood for one.
    std::vector<const std::string*> distinct;
    for (auto line = _crossThreadLines.rbegin();
         line != _crossThreadLines.rend() && distinct.size() < static_cast<size_t>(SendLogHashNum); ++line) {
        if (line->msg == message)
            return true;
        if (std::ranges::find_if(distinct, [&](const std::string* seen) { return *seen == line->msg; }) ==
            distinct.end())
            distinct.push_back(&line->msg);
    }
    return false;
}

void ApmSystem::DrainCrossThreadLines() {
    std::deque<SendLogData> lines;
    {
        const std::scoped_lock lock(_crossMutex);
        lines.swap(_crossThreadLines);
    }
    for (const SendLogData& line : lines)
        ProcessLog(line.msg, line.level, line.isFilters);
}

void ApmSystem::ProcessLog(const std::string& message, LogLevel level, bool isFilters) {
    // The filter may be a script's and may log, so nothing is locked around it or around a send.
    if ((static_cast<int>(level) & ~_sendLogLevels.load()) != 0)
        return;
    _isFiltering = true;
    _isFilteringOwnLine = isFilters;
    bool filtered = true;
    try {
        filtered = ApmSystemHelper::MsgFilter(message);
    } catch (const std::exception& error) {
        // Marked as the logger's own, so that the warning does not come back here through the same filter.
        Console::LogWarning(Format("{0}[ApmSystem] the filter failed: {1}", BaseLogger::LOGGER_PREFIX, error.what()));
    }
    _isFiltering = false;
    _isFilteringOwnLine = false;
    if (filtered)
        return;

    if (_recentLines.Repeats(message))
        return;

    const uint64_t second = CurrentSecond();
    if (second != _curSecValue) {
        _curSecValue = second;
        _curSendNum = 1;
    } else if (_curSendNum < SendMaxNumPreSec) {
        ++_curSendNum;
    } else {
        {
            const std::scoped_lock lock(_poolMutex);
            if (_sendLogPool.size() >= static_cast<size_t>(SendLogPoolNum))
                _sendLogPool.pop_front();
            _sendLogPool.push_back({message, level, false, Sender::Current()});
        }
        EnsurePoolTask();
        return;
    }
    ReportLog(message, level, Sender::Current());
    EnsurePoolTask();
}

void ApmSystem::EnsurePoolTask() {
    // A script may stop every task of the host, this one too: then the next line that passes, or the next frame, starts
    // it again.
    if (_curSendLogTask && _curSendLogTask->isRunning())
        return;
    {
        const std::scoped_lock lock(_poolMutex);
        if (_sendLogPool.empty())
            return;
    }
    _curSendLogTask = BaseCoroutineHelper::Instance()->StartCoroutine(SendLogPoolTask());
}

void ApmSystem::ReportLog(const std::string& message, LogLevel level, const Sender& sender) {
    Post(sender, level == LogLevel::WARNING ? AS_LOG_WARN : AS_LOG_ERR, message, std::nullopt);
}

Routine ApmSystem::SendLogPoolTask() {
    // The pool fills only once the live sends have used up their second, so it waits for the next.
    uint64_t lastSecond = CurrentSecond();
    while (true) {
        const uint64_t second = CurrentSecond();
        if (second > lastSecond) {
            std::optional<SendLogData> oldest;
            {
                const std::scoped_lock lock(_poolMutex);
                if (_sendLogPool.empty())
                    co_return;
                oldest = std::move(_sendLogPool.front());
                _sendLogPool.pop_front();
            }
            lastSecond = second;
            ReportLog(oldest->msg, oldest->level, oldest->sender);
        }
        co_await NextFrame();
    }
}

uint64_t ApmSystem::CurrentSecond() {
    return static_cast<uint64_t>(std::max(0.0f, Time::unscaledTime()));
}

void ApmSystem::SendLogFile(const std::string& logFilePath) {
    Send(_serverId, _uid, AS_LOG_FILE, {}, logFilePath);
}

} // namespace Vesk
