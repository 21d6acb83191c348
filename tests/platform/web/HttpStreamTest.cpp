#include "platform/web/HttpStream.h"

#include "platform/device/Clock.h"
#include "platform/object/Format.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Vesk {
namespace {

int Listen(sockaddr_in& address, int backlog) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, backlog);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return listener;
}

bool IsReadable(int descriptor, int milliseconds) {
    pollfd waiting{descriptor, POLLIN, 0};
    return poll(&waiting, 1, milliseconds) > 0;
}

// On a link of long delays the connection takes most of the request's time-out, and the answer most of it again. The
// time-out once counted from the start, so such a link never had an answer.
TEST(HttpStreamTest, TheTimeOutOfTheAnswerCountsOnlyTimeWithoutAStepForward) {
    sockaddr_in address;
    // A queue of connections that is full holds the next one back until there is room.
    const int listener = Listen(address, 0);
    const int blocker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string url = Format("http://127.0.0.1:{0}/file", ntohs(address.sin_port));

    std::string outcome;
    std::jthread client([&](std::stop_token stop) {
        try {
            HttpStream stream(url, 0, 5, stop);
            outcome = Format("status {0}", stream.status());
        } catch (const HttpStreamError& error) {
            outcome = error.what();
        }
    });
    while (HttpStream::WaitingCount() == 0)
        std::this_thread::yield();
    Clock::Advance(4);

    close(accept(listener, nullptr, nullptr));
    close(blocker);
    ASSERT_TRUE(IsReadable(listener, 20000)) << "the held connection never came";
    const int peer = accept(listener, nullptr, nullptr);
    std::string request;
    while (request.find("\r\n\r\n") == request.npos && IsReadable(peer, 20000)) {
        char chunk[1024];
        const ssize_t count = recv(peer, chunk, sizeof chunk, 0);
        if (count <= 0)
            break;
        request.append(chunk, static_cast<size_t>(count));
    }
    Clock::Advance(4);
    // Long enough for a stream that counted from its start to look at the clock and give up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
    client.join();
    close(peer);
    close(listener);
    EXPECT_EQ(outcome, "status 200");
}

// A server that sends the headers of its answer a line at a time, and never the end of them, moves the transfer on with
// every line; counted as a step forward, each line began the time-out again and the caller waited for good.
TEST(HttpStreamTest, HeadersThatNeverEndTimeOutAfterTheAnswerBegan) {
    sockaddr_in address;
    const int listener = Listen(address, 1);
    const std::string url = Format("http://127.0.0.1:{0}/file", ntohs(address.sin_port));

    std::atomic<bool> isOver = false;
    std::string outcome;
    std::jthread client([&](std::stop_token stop) {
        try {
            HttpStream stream(url, 0, 5, stop);
            outcome = Format("status {0}", stream.status());
        } catch (const HttpStreamError& error) {
            outcome = error.what();
        }
        isOver = true;
    });
    ASSERT_TRUE(IsReadable(listener, 20000)) << "no connection came";
    const int peer = accept(listener, nullptr, nullptr);
    std::string request;
    while (request.find("\r\n\r\n") == request.npos && IsReadable(peer, 20000)) {
        char chunk[1024];
        const ssize_t count = recv(peer, chunk, sizeof chunk, 0);
        if (count <= 0)
            break;
        request.append(chunk, static_cast<size_t>(count));
    }
    const auto sendText = [&](std::string_view text) { send(peer, text.data(), text.size(), MSG_NOSIGNAL); };
    sendText("HTTP/1.1 200 OK\r\n");
    // A line for every second that passes, far past the time-out, and then the time to notice it.
    for (int second = 0; second < 20 && !isOver; ++second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sendText(Format("X-Line-{0}: more\r\n", second));
        Clock::Advance(1);
    }
    for (int wait = 0; wait < 2000 && !isOver; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sendText("Content-Length: 0\r\n\r\n");
    client.join();
    close(peer);
    close(listener);
    EXPECT_EQ(outcome, "No answer came in time");
}

} // namespace
} // namespace Vesk
