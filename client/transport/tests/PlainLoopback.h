// Loopback TCP on plain POSIX calls, so a transcript test's bytes pass through no product code.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace transcript {

using Deadline = std::chrono::steady_clock::time_point;

// A socket call failed, the deadline passed, or the peer ended the stream too early.
class LoopbackFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlainSocket {
public:
    explicit PlainSocket(int fd = -1) : fd_(fd) {}
    ~PlainSocket();
    PlainSocket(PlainSocket&& other) noexcept;
    PlainSocket& operator=(PlainSocket&& other) noexcept;
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    static PlainSocket connectTo(int port);
    void sendAll(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> receive(std::size_t size, Deadline deadline);
    // One block: its 8-byte header and the payload length the header names.
    std::vector<std::uint8_t> receiveBlock(Deadline deadline);
    // True when the peer ends the stream without sending another byte.
    bool endsWithoutMore(Deadline deadline);
    // Tells the peer nothing more comes, while its answers can still be read.
    void shutdownWrite();

private:
    int fd_;
};

// Listens on 127.0.0.1 at a free port.
class PlainListener {
public:
    PlainListener();
    ~PlainListener();
    PlainListener(const PlainListener&) = delete;
    PlainListener& operator=(const PlainListener&) = delete;

    int port() const { return port_; }
    PlainSocket accept(Deadline deadline);

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace transcript
