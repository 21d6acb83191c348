#include "diagnostics/statistics/HttpUtils.h"

#include "diagnostics/statistics/Logger.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/tasks/FrameHook.h"
#include "platform/web/WebRequest.h"

#include <deque>
#include <vector>

namespace Vesk {
namespace {

struct Pending {
    Ref<WebRequest> request;
    std::string url;
    HttpUtils::OnDone onDone;
    HttpUtils::OnFail onFail;
};

/// Under way, each a connection of its own.
std::vector<Pending> pending;
/// Made and not yet sent, in the order of their `Get`.
std::deque<Pending> waiting;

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

// A collector that takes the requests and never answers would otherwise hold a connection for each of them until it
// times out, and a game that reports more often than that could soon open no file.
void SendWaiting() {
    while (!waiting.empty() && pending.size() < HttpUtils::MostUnderWay) {
        Pending next = std::move(waiting.front());
        waiting.pop_front();
        next.request->Send();
        pending.push_back(std::move(next));
    }
}

const FrameHook deliverAnswers(FramePhase::Operations, [] {
    DeliverAnswers();
    SendWaiting();
});
const FrameHook abortAtQuit(FramePhase::Quit, [] {
    waiting.clear();
    pending.clear();
});

} // namespace

size_t HttpUtils::PendingCount() {
    return pending.size() + waiting.size();
}

void HttpUtils::Get(const std::string& url, OnDone onDone, OnFail onFail) {
    Ref<WebRequest> request;
    try {
        if (!url.starts_with("http://") && !url.starts_with("https://"))
            throw ArgumentError(Format("Not a web address: '{0}'", url));
        request = WebRequest::Get(url);
        request->timeout = static_cast<float>(TIMEOUT) / 1000;
        request->stallLimit = request->timeout;
        request->bodyLimit = MostAnswerBytes;
    } catch (const std::exception& error) {
        LogError(url, error.what());
        if (onFail)
            onFail(NotAcceptable);
        return;
    }
    if (waiting.size() >= MostWaiting) {
        // Like an answer that never came: logged, and no callback.
        LogError(waiting.front().url, "Dropped unsent, behind too many requests that have not ended");
        waiting.pop_front();
    }
    waiting.push_back({request, url, std::move(onDone), std::move(onFail)});
    SendWaiting();
}

} // namespace Vesk
