#pragma once

#include "packer/TemporaryFolder.h"
#include "platform/io/Json.h"
#include "support/ChildProcess.h"

#include <map>

namespace Vesk::Testing {

/// The development server (sample/server/README.md) on an empty folder of its own. Paths are relative to that folder.
/// Nothing here runs a frame.
class DevServer {
public:
    struct Request {
        std::string method;
        /// With its leading slash, without the query.
        std::string path;
        std::string query;
        /// Such as "bytes=1000-", or empty.
        std::string range;
        std::string body;
        /// By names in lower case.
        std::map<std::string, std::string> headers;
        /// Those of the query and of the form.
        std::map<std::string, std::string> fields;
    };

    /// `gameHandlers` is a Python file under the project's root.
    explicit DevServer(std::string_view gameHandlers = {});

    std::string root() const;
    std::string Url(std::string_view path = {}) const;
    int gamePort() const { return _gamePort; }

    /// Adds or replaces a file, and gives its address.
    std::string Serve(std::string_view path, ByteView content);
    std::string Serve(std::string_view path, std::string_view content) { return Serve(path, AsBytes(content)); }

    /// Spoils the next `times` answers (-1: all) for a path or for "*". The kinds are "404", "500", "silent",
    /// "ignore-ranges", and "stall", "cut" and "corrupt", which strike `after` bytes into the body; "slow" sends about
    /// `after` bytes a second.
    void SetFault(std::string_view path, std::string_view kind, int64_t after = 0, int times = -1);
    void ClearFaults();

    /// What was asked for under a prefix, oldest first.
    std::vector<Request> Requests(std::string_view prefix = {}) const;
    void ClearRequests();
    /// Statistics reports that this key does not sign are answered 403 from now on.
    void SetStatisticsKey(std::string_view key);

private:
    Json Control(const std::string& command) const;

    TemporaryFolder _folder;
    ChildProcess _process;
    int _port;
    int _gamePort;
};

} // namespace Vesk::Testing
