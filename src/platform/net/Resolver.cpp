/*
 * Turns a host name into addresses, on the caller's thread or on a detached one. Resolve tries the
 * text as a literal address, then asks the replacement or the system, and drops repeats.
 * ResolveAsync runs Resolve on its own thread and calls the answer there, with the addresses and
 * an empty failure, or with no addresses and the error's text.
 */
#include "platform/net/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace Vesk {

namespace {

std::mutex replacementLock;
Resolver::Lookup replacement;

std::vector<IpAddress> SystemLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without one socket type, getaddrinfo would list an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
        throw ResolveError(std::string(gai_strerror(error)) + ": " + host);

    std::vector<IpAddress> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* bytes = entry->ai_family == AF_INET
                                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr)
                                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        // Other families leave here, before the pointer made above is read.
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        inet_ntop(entry->ai_family, bytes, text, sizeof text);
        if (const auto address = IpAddress::Parse(text);
            address && std::ranges::find(addresses, *address) == addresses.end())
            addresses.push_back(*address);
    }
    freeaddrinfo(found);
    return addresses;
}

} // namespace

std::vector<IpAddress> Resolver::Resolve(const std::string& host) {
    // A literal skips even a replaced lookup.
    if (const auto literal = IpAddress::Parse(host))
        return {*literal};
    Lookup lookup;
    {
        std::scoped_lock lock(replacementLock);
        // The copy lets a slow lookup run without holding the lock.
        lookup = replacement;
    }
    std::vector<IpAddress> addresses = lookup ? lookup(host) : SystemLookup(host);
    // Each address once, in the answer's order.
    std::vector<IpAddress> unique;
    for (const IpAddress& address : addresses)
        if (std::ranges::find(unique, address) == unique.end())
            unique.push_back(address);
    return unique;
}

void Resolver::ResolveAsync(std::string host, Answer answer) {
    // The thread owns its host and answer, as it may outlast the caller; whatever the answer
    // refers to must live as long.
    std::thread([host = std::move(host), answer = std::move(answer)] {
        std::vector<IpAddress> addresses;
        std::string failure;
        // An exception that left the thread would end the process, so it becomes text.
        try {
            addresses = Resolve(host);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        try {
            answer(std::move(addresses), std::move(failure));
        } catch (const std::exception&) {
            // Its callers guard their callbacks, and a detached thread has nobody to tell.
        }
    }).detach();
}

void Resolver::Replace(Lookup lookup) {
    std::scoped_lock lock(replacementLock);
    replacement = std::move(lookup);
}

} // namespace Vesk
