// TCP sockets over IPv4 with deadlines: the ground the remote-call transport and its servers stand on.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace platform {

// A socket operation failed; kind() tells a timeout and a peer that closed from the rest.
class SocketError : public std::runtime_error {
public:
    enum Kind { Failed, TimedOut, Closed };
    SocketError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

using Deadline = std::chrono::steady_clock::time_point;

// One piece of a message sent in a single call.
struct ConstBuffer {
    const void* data;
    std::size_t size;
};

// One place a received message's bytes go to.
struct MutableBuffer {
    void* data;
    std::size_t size;
};

// A connected TCP stream with TCP_NODELAY set. Move-only; closing twice is harmless.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to a dotted IPv4 address; SocketError (TimedOut) when the timeout passes first.
    static TcpSocket connectTo(const std::string& address, int port, std::chrono::milliseconds timeout);

    bool isOpen() const { return fd_ >= 0; }
    void close();
    // Wakes any thread blocked on this socket; safe to call from another thread.
    void shutdown();

    // Sends every byte or raises; a peer that went away is Closed, never a signal.
    void sendAll(const void* data, std::size_t size);
    // Sends the pieces one after the other as one message: one system call unless the
    // socket's buffer fills up.
    void sendAll(std::span<const ConstBuffer> pieces);
    // Fills the buffer or raises: Closed when the peer ends the stream, TimedOut at the deadline.
    // Blocks in the read itself (no wait before it), asking for all the bytes at once.
    void receiveExact(void* data, std::size_t size, Deadline deadline);
    // The same, filling the places one after the other.
    void receiveExact(std::span<const MutableBuffer> places, Deadline deadline);

private:
    explicit TcpSocket(int fd);
    friend class TcpListener;
    // Makes a blocked read give up no later than the deadline; false when it has passed.
    bool limitReceiveWait(Deadline deadline);

    int fd_ = -1;
    // The receive timeout the socket has now; zero: none set yet.
    std::chrono::microseconds receiveTimeout_{0};
};

// A listening TCP socket on one IPv4 address.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(TcpListener&& other) noexcept;
    TcpListener& operator=(TcpListener&& other) noexcept;
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds address:port (port 0 picks a free one) with address reuse, and listens.
    static TcpListener listenOn(const std::string& address, int port);

    int port() const { return port_; }
    void close();
    // The next connection, or nothing when none arrived within the timeout.
    std::optional<TcpSocket> accept(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
    int port_ = 0;
};

// The first IPv4 address of a host name (the hosts file, then the resolver); SocketError when none.
std::string resolveIPv4(const std::string& hostName);

// Whether the text is a dotted IPv4 address in 127.0.0.0/8.
bool isLoopbackIPv4(const std::string& address);

} // namespace platform
