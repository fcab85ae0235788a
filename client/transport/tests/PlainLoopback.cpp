// Loopback TCP on plain POSIX calls, so a transcript test's bytes pass through no product code.
#include "PlainLoopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace transcript {

namespace {

// Blocks of a session this small never come near it; more means the length field is wrong.
constexpr std::uint32_t LongestBlock = 1u << 20;

// Every failure in this file ends up here, so callers need to catch only LoopbackFault, whether a
// call failed, the deadline passed or the stream ended early.
[[noreturn]] void fault(const std::string& what)
{
    throw LoopbackFault(what);
}

// A failed call: its errno says why.
[[noreturn]] void failed(const std::string& call)
{
    // Reads errno when it is called, so the caller must not let any other call change errno first.
    // The listener constructor saves and restores it around close for this reason.
    fault(call + ": " + std::strerror(errno));
}

// Port 0 makes bind pick a free port. The port is cast to 16 bits, so a value above 65535 wraps.
// Port and address are both put in network byte order.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits until the descriptor is readable; LoopbackFault at the deadline.
void awaitReadable(int fd, Deadline deadline)
{
    // Each pass works out the time left from the fixed deadline. A poll interrupted by a signal
    // (EINTR) therefore retries with less time and never stretches the wait.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast to milliseconds truncates, so 0.8 ms left becomes 0 and faults here instead of
        // calling poll with a zero timeout. A poll that timed out (ready == 0) also comes back to
        // this check and faults.
        if (left.count() <= 0)
            fault("deadline passed");
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // revents is not checked, so a hang-up or error on the descriptor also counts as ready.
        // The recv that follows then reports the end of the stream or the error.
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            failed("poll");
    }
}

} // namespace

// fd_ is -1 when nothing is owned, either by default or after a move.
PlainSocket::~PlainSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left holding -1, so only one of the two objects ever closes the descriptor.
PlainSocket::PlainSocket(PlainSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PlainSocket& PlainSocket::operator=(PlainSocket&& other) noexcept
{
    // A self-move would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PlainSocket PlainSocket::connectTo(int port)
{
    // If socket() fails, the object holds -1, so the destructor closes nothing when failed()
    // throws.
    PlainSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd_ < 0)
        failed("socket");
    const sockaddr_in address = loopback(port);
    if (::connect(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        failed("connect to 127.0.0.1:" + std::to_string(port));
    return socket;
}

void PlainSocket::sendAll(const std::vector<std::uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed("send");
        sent += static_cast<std::size_t>(n);
    }
}

// Returns exactly size bytes or throws. A size of 0 returns an empty vector without touching the
// socket.
std::vector<std::uint8_t> PlainSocket::receive(std::size_t size, Deadline deadline)
{
    std::vector<std::uint8_t> bytes(size);
    std::size_t got = 0;
    while (got < size) {
        // Waiting before each recv keeps the blocking recv from outlasting the deadline.
        awaitReadable(fd_, deadline);
        const ssize_t n = ::recv(fd_, bytes.data() + got, size - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the peer closed. The message counts what arrived, for example "after
        // 3 of 8 bytes".
        if (n == 0)
            fault("the stream ended after " + std::to_string(got) + " of " + std::to_string(size) + " bytes");
        if (n < 0)
            failed("recv");
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::vector<std::uint8_t> PlainSocket::receiveBlock(Deadline deadline)
{
    std::vector<std::uint8_t> block = receive(8, deadline);
    // Bytes 4 to 7 of the header hold the payload length, low byte first. For example, 0x10 0x27 0
    // 0 gives 10000.
    const std::uint32_t length = std::uint32_t{block[4]} | std::uint32_t{block[5]} << 8
                                 | std::uint32_t{block[6]} << 16 | std::uint32_t{block[7]} << 24;
    // The length is checked before receive allocates, so a corrupt header cannot request up to 4
    // GiB.
    if (length > LongestBlock)
        fault("a block header names " + std::to_string(length) + " payload bytes");
    const std::vector<std::uint8_t> payload = receive(length, deadline);
    // The result keeps the header in front of the payload: a length of 100 yields 108 bytes.
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

// Reads one byte. An orderly close (0) or ECONNRESET gives true, a byte that arrives gives false,
// and passing the deadline throws rather than returning false.
bool PlainSocket::endsWithoutMore(Deadline deadline)
{
    for (;;) {
        awaitReadable(fd_, deadline);
        std::uint8_t byte;
        const ssize_t n = ::recv(fd_, &byte, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == ECONNRESET)
            return true;
        if (n < 0)
            failed("recv");
        return n == 0;
    }
}

void PlainSocket::shutdownWrite()
{
    if (::shutdown(fd_, SHUT_WR) != 0)
        failed("shutdown");
}

PlainListener::PlainListener()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        failed("socket");
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    // A backlog of 1 is enough, since each listener serves one client.
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd_, 1) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // close may overwrite errno, so it is saved and put back for failed(). The descriptor is
        // closed here because a throwing constructor never runs the destructor.
        const int error = errno;
        ::close(fd_);
        errno = error;
        failed("listen on 127.0.0.1");
    }
    // getsockname gives back the port that bind chose for port 0.
    port_ = ntohs(address.sin_port);
}

// Once construction succeeds, fd_ is always a valid descriptor, so it is closed without a check.
PlainListener::~PlainListener()
{
    ::close(fd_);
}

PlainSocket PlainListener::accept(Deadline deadline)
{
    // A listening socket becomes readable when a connection is pending, so accept4 does not block
    // past the deadline.
    awaitReadable(fd_, deadline);
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        failed("accept");
    return PlainSocket(fd);
}

} // namespace transcript
