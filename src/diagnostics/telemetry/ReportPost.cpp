#include "diagnostics/telemetry/ReportPost.h"

#include "net/download/HttpRequest.h"
#include "platform/device/Settings.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Text.h"
#include "platform/tasks/FrameHook.h"
#include "platform/web/WebRequest.h"

#include <deque>
#include <vector>

namespace Vesk {
namespace {

struct Waiting {
    std::string url;
    Ref<WebForm> form;
};

std::vector<Ref<WebRequest>> posts;
std::deque<Waiting> waiting;

const RedirectionWatch plainPostWatch = {CodePatch::CodeOf(&BaseHttpRequest::Post)};

void DropFinishedPosts() {
    // Only the flag: a request's own isDone moves every transfer on, which with many reports under way would make
    // each new report cost more than the last.
    std::erase_if(posts, [](const Ref<WebRequest>& post) { return post->AsyncOperation::isDone(); });
}

// A collector that takes the posts and never answers would otherwise hold a connection for each report, until the
// game can open no file any more.
void StartWaitingPosts() {
    DropFinishedPosts();
    while (!waiting.empty() && posts.size() < ReportPost::MostUnderWay) {
        Waiting next = std::move(waiting.front());
        waiting.pop_front();
        const Ref post = WebRequest::Post(std::move(next.url), next.form);
        post->timeout = ReportPost::TimeLimit;
        post->stallLimit = ReportPost::TimeLimit;
        post->bodyLimit = ReportPost::MostAnswerBytes;
        posts.push_back(post->Send());
    }
}

const FrameHook startWaitingPosts(FramePhase::Operations, [] {
    if (!waiting.empty())
        StartWaitingPosts();
});
const FrameHook abortPostsAtQuit(FramePhase::Quit, [] {
    waiting.clear();
    posts.clear();
});

} // namespace

void ReportPost::Send(std::string url, const Ref<WebForm>& form) {
    if (plainPostWatch.IsAnyRedirected())
        return BaseHttpRequest::Post(url, form);
    if (waiting.size() >= MostWaiting)
        waiting.pop_front();
    waiting.push_back({std::move(url), form});
    StartWaitingPosts();
}

std::string ReportPost::EndpointBase(std::string_view setting) {
    std::string host = Settings::GetString(setting);
    if (host.empty())
        return {};
    // A deployment that names https means it: "http://" in front would make "https" the host, and send the reports
    // in the clear to whatever answers under that name.
    const auto names = [&](std::string_view scheme) {
        return EqualsIgnoringCase(host.substr(0, scheme.size()), scheme);
    };
    if (!names("http://") && !names("https://"))
        host.insert(0, "http://");
    while (host.ends_with('/'))
        host.pop_back();
    return host;
}

std::string_view ReportPost::Shortened(std::string_view line) {
    if (line.size() <= MostLineBytes)
        return line;
    // A character takes at most four bytes: a longer run of continuation bytes is no text, and is cut where it stands.
    size_t end = MostLineBytes;
    while (end > MostLineBytes - 3 && (static_cast<uint8_t>(line[end]) & 0xC0) == 0x80)
        --end;
    return line.substr(0, end);
}

size_t ReportPost::PendingCount() {
    DropFinishedPosts();
    return posts.size() + waiting.size();
}

} // namespace Vesk
