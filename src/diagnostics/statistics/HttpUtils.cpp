#include "diagnostics/statistics/HttpUtils.h"

#include "diagnostics/statistics/Logger.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/tasks/FrameHook.h"
#include "platform/web/WebRequest.h"

#include <vector>

namespace Vesk {
namespace {

struct Pending {
    Ref<WebRequest> request;
    std::string url;
    HttpUtils::OnDone onDone;
    HttpUtils::OnFail onFail;
};

std::vector<Pending> pending;

void LogError(const std::string& url, const std::string& message) {
    Logger::Error(Logger::DebugMode ? Format("Http Error: {0}\n{1}", url, message) : message);
}

void Deliver(const Pending& entry) {
    const WebRequest& done = *entry.request;
    if (done.isNetworkError())
        return LogError(entry.url, done.error());
    if (done.responseCode() != 200) {
        if (entry.onFail)
            entry.onFail(done.responseCode());
        return;
    }
    if (entry.onDone)
        entry.onDone(done.text());
}

// Answers are handed on early in the frame after they came, and never from the quit: the abort of what is still under
// way then is the game ending, not a failed report, and calls back nothing.
void DeliverAnswers() {
    std::vector<Pending> answered;
    for (auto entry = pending.begin(); entry != pending.end();) {
        if (entry->request->AsyncOperation::isDone()) {
            answered.push_back(std::move(*entry));
            entry = pending.erase(entry);
        } else {
            ++entry;
        }
    }
    // A callback may start further requests, and one that raises holds back none of the others.
    for (const Pending& entry : answered) {
        try {
            Deliver(entry);
        } catch (const std::exception& error) {
            Console::LogError(Format("[HttpUtils] the callback of {0} failed: {1}", entry.url, error.what()));
        }
    }
}

const FrameHook deliverAnswers(FramePhase::Operations, DeliverAnswers);
const FrameHook abortAtQuit(FramePhase::Quit, [] { pending.clear(); });

} // namespace

size_t HttpUtils::PendingCount() {
    return pending.size();
}

void HttpUtils::Get(const std::string& url, OnDone onDone, OnFail onFail) {
    Ref<WebRequest> request;
    try {
        if (!url.starts_with("http://") && !url.starts_with("https://"))
            throw ArgumentError(Format("Not a web address: '{0}'", url));
        request = WebRequest::Get(url);
        request->timeout = static_cast<float>(TIMEOUT) / 1000;
        request->stallLimit = request->timeout;
    } catch (const std::exception& error) {
        LogError(url, error.what());
        if (onFail)
            onFail(NotAcceptable);
        return;
    }
    pending.push_back({request, url, std::move(onDone), std::move(onFail)});
    request->Send();
}

} // namespace Vesk
