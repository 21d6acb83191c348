/*
 * Runs a Python development server as a child process on a temporary folder and steers it over
 * HTTP on 127.0.0.1. Content is served by writing files into that folder, while faults, the
 * request log and the statistics key go through GET requests under `_control/`, which block the
 * caller until they are answered. Both ports are read from the child's output, so they are known
 * once the constructor returns.
 */
#include "support/DevServer.h"

#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/web/WebRequest.h"
#include "support/Content.h"

#include <thread>

namespace Vesk::Testing {
namespace {

std::vector<std::string> Command(const std::string& root, std::string_view gameHandlers) {
    std::vector<std::string> command{"/usr/bin/python3", "-B", SourcePath("sample/server/dev_server.py"), root};
    if (!gameHandlers.empty())
        command.insert(command.end(), {"--game", SourcePath(gameHandlers)});
    return command;
}

// A lone "*" is what SetFault takes for any path, so it stays bare; "a.txt" becomes "/a.txt", and
// an empty path becomes "/".
std::string Rooted(std::string_view path) {
    return (path.starts_with('/') || path == "*" ? "" : "/") + std::string(path);
}

std::map<std::string, std::string> Texts(const Json& object) {
    std::map<std::string, std::string> texts;
    for (const auto& [name, value] : object.AsObject())
        texts[name] = value.AsString();
    return texts;
}

} // namespace

// The members are initialised in the order the header declares them, and this relies on it: the
// folder must exist before the child is given its path, and the web port is the first line
// printed, the game port the second.
DevServer::DevServer(std::string_view gameHandlers)
    : _process(Command(_folder.path(), gameHandlers)), _port(std::stoi(_process.ReadLine())),
      _gamePort(std::stoi(_process.ReadLine())) {}

std::string DevServer::root() const {
    return _folder.path();
}

std::string DevServer::Url(std::string_view path) const {
    return Format("http://127.0.0.1:{0}{1}", _port, Rooted(path));
}

std::string DevServer::Serve(std::string_view path, ByteView content) {
    File(root() + Rooted(path), File::Mode::Overwrite).Write(content);
    return Url(path);
}

void DevServer::SetFault(std::string_view path, std::string_view kind, int64_t after, int times) {
    Control(Format("set_fault?path={0}&kind={1}&after={2}&times={3}", PercentEncode(Rooted(path)), kind, after, times));
}

void DevServer::ClearFaults() {
    Control("clear_faults");
}

std::vector<DevServer::Request> DevServer::Requests(std::string_view prefix) const {
    const Json log = Control("requests?prefix=" + PercentEncode(Rooted(prefix)));
    std::vector<Request> requests;
    for (const Json& entry : log.AsArray()) {
        const Json& range = entry["headers"]["range"];
        requests.push_back({entry["method"].AsString(), entry["path"].AsString(), entry["query"].AsString(),
                            range.IsNull() ? "" : range.AsString(), entry["body"].AsString(), Texts(entry["headers"]),
                            Texts(entry["fields"])});
    }
    return requests;
}

void DevServer::ClearRequests() {
    Control("clear_requests");
}

void DevServer::SetStatisticsKey(std::string_view key) {
    Control("set_statistics_key?key=" + PercentEncode(key));
}

// Polls without running a frame, and turns a failed request into an Error that carries the
// server's text. The command joins the address as it stands, so callers encode paths and keys
// first.
Json DevServer::Control(const std::string& command) const {
    const Ref<WebRequest> request = WebRequest::Get(Url("_control/" + command))->Send();
    while (!request->isDone())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (request->hasFailed())
        throw Error(Format("The development server refused {0}: {1} {2}", command, request->error(), request->text()));
    return Json::Parse(request->text());
}

} // namespace Vesk::Testing
