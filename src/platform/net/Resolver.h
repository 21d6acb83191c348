#pragma once

#include "platform/net/IpAddress.h"
#include "platform/object/Error.h"

#include <functional>
#include <string>
#include <vector>

namespace Vesk {

/// A name did not resolve; the message holds the resolver's reason.
class ResolveError : public Error {
public:
    using Error::Error;
};

/// Host-name look-ups through the system's resolver, which a test replaces. A look-up cannot be cancelled: its caller
/// abandons it instead.
class Resolver {
public:
    /// The addresses in the answer's order, each once, of either family. Throws ResolveError.
    using Lookup = std::function<std::vector<IpAddress>(const std::string& host)>;
    using Answer = std::function<void(std::vector<IpAddress> addresses, std::string failure)>;

    /// Blocks. A literal address resolves to itself.
    static std::vector<IpAddress> Resolve(const std::string& host);
    /// Runs the look-up on a thread of its own, which calls back there with the addresses, or with none and the
    /// reason. The thread holds only what the callback holds, and does not keep the process from ending.
    static void ResolveAsync(std::string host, Answer answer);

    /// Tests answer with their own; none restores the system's.
    static void Replace(Lookup lookup);
};

} // namespace Vesk
