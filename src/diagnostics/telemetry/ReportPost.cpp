#include "diagnostics/telemetry/ReportPost.h"

#include "net/download/HttpRequest.h"
#include "platform/object/CodePatch.h"
#include "platform/tasks/FrameHook.h"
#include "platform/web/WebRequest.h"

#include <vector>

namespace Vesk {
namespace {

std::vector<Ref<WebRequest>> posts;

const FrameHook abortPostsAtQuit(FramePhase::Quit, [] { posts.clear(); });
const RedirectionWatch plainPostWatch = {CodePatch::CodeOf(&BaseHttpRequest::Post)};

void DropFinishedPosts() {
    // Only the flag: a request's own isDone moves every transfer on, which with many reports under way would make
    // each new report cost more than the last.
    std::erase_if(posts, [](const Ref<WebRequest>& post) { return post->AsyncOperation::isDone(); });
}

} // namespace

void ReportPost::Send(std::string url, const Ref<WebForm>& form) {
    if (plainPostWatch.IsAnyRedirected())
        return BaseHttpRequest::Post(url, form);
    DropFinishedPosts();
    const Ref post = WebRequest::Post(std::move(url), form);
    post->timeout = TimeLimit;
    post->stallLimit = TimeLimit;
    posts.push_back(post->Send());
}

size_t ReportPost::PendingCount() {
    DropFinishedPosts();
    return posts.size();
}

} // namespace Vesk
