// TCP sockets over IPv4 with deadlines, on POSIX sockets and poll.
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

std::string systemText(int error)
{
    // The C library's text for an errno value, used in every error message below.
    return std::strerror(error);
}

sockaddr_in addressOf(const std::string& address, int port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    // The port is range-checked only after being cast, but the throw keeps the cut value from
    // escaping. inet_pton takes dotted numbers only, so "localhost" fails here; resolveIPv4 turns
    // names into addresses.
    if (port < 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &result.sin_addr) != 1)
        throw SocketError(SocketError::Failed, "Endereço inválido: " + address + ":" + std::to_string(port));
    return result;
}

// Rounded up, so a wait never ends before its deadline.
int millisecondsUntil(Deadline deadline)
{
    // Rounding up makes 1.2 ms left wait 2 ms; the cap keeps the value inside an int for poll.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left);
}

// Waits for the events until the deadline; false when it passed first.
bool waitFor(int fd, short events, Deadline deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // A deadline already past gives a zero timeout, so poll still checks the descriptor once
        // without blocking.
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        // poll can return 0 just before the deadline; the loop then waits again for the time still
        // left.
        if (ready == 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        if (ready == 0)
            continue;
        // An interrupted poll is retried with the remaining time worked out again.
        if (errno != EINTR)
            throw SocketError(SocketError::Failed, "poll: " + systemText(errno));
    }
}

void setNoDelay(int fd)
{
    // Disables Nagle's algorithm so small requests go out at once; a failure leaves the default.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void setBlocking(int fd, bool blocking)
{
    // Reads the flags and changes only O_NONBLOCK, keeping the others.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

} // namespace

TcpSocket::TcpSocket(int fd) : fd_(fd)
{
    // The socket owns the descriptor from here and closes it in its destructor.
    setNoDelay(fd_);
}

TcpSocket::~TcpSocket()
{
    close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_), receiveTimeout_(other.receiveTimeout_)
{
    // The moved-from socket holds -1, so its destructor closes nothing.
    other.fd_ = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    if (this != &other) {
        // The descriptor held before is closed before the other's is taken over.
        close();
        fd_ = other.fd_;
        receiveTimeout_ = other.receiveTimeout_;
        other.fd_ = -1;
    }
    return *this;
}

TcpSocket TcpSocket::connectTo(const std::string& address, int port, std::chrono::milliseconds timeout)
{
    const sockaddr_in target = addressOf(address, port);
    // SOCK_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw SocketError(SocketError::Failed, "socket: " + systemText(errno));
    // Wrapped at once, so any throw below closes the descriptor through the destructor.
    TcpSocket socket(fd);
    const std::string where = address + ":" + std::to_string(port);
    // Non-blocking only while connecting, so the timeout can bound the connect; blocking mode is
    // restored before returning.
    setBlocking(fd, false);
    // A connect that succeeds at once skips the wait.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (errno != EINPROGRESS)
            throw SocketError(SocketError::Failed, "Falha ao conectar com " + where + ": " + systemText(errno));
        // Writable means the connect has ended, either way; SO_ERROR tells which.
        if (!waitFor(fd, POLLOUT, std::chrono::steady_clock::now() + timeout))
            throw SocketError(SocketError::TimedOut, "Tempo esgotado ao conectar com " + where);
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0)
            throw SocketError(SocketError::Failed, "Falha ao conectar com " + where + ": " + systemText(error));
    }
    setBlocking(fd, true);
    return socket;
}

void TcpSocket::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TcpSocket::shutdown()
{
    // The descriptor stays open until close, but both directions end, so a receive then sees end
    // of stream and a send fails.
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::sendAll(const void* data, std::size_t size)
{
    const ConstBuffer piece{data, size};
    sendAll(std::span<const ConstBuffer>(&piece, 1));
}

void TcpSocket::sendAll(std::span<const ConstBuffer> pieces)
{
    if (fd_ < 0)
        throw SocketError(SocketError::Closed, "Conexão fechada");
    // Pieces go out in batches of at most 16 nonempty ones; later pieces are loaded once the batch
    // is fully sent.
    constexpr std::size_t MaxPieces = 16;
    iovec vectors[MaxPieces];
    std::size_t next = 0;      // the first piece not yet in vectors
    std::size_t count = 0;     // vectors in use
    std::size_t first = 0;     // the first vector with bytes left
    for (;;) {
        // Empty pieces are skipped, so a span holding only empty pieces sends nothing.
        while (count < MaxPieces && next < pieces.size()) {
            if (pieces[next].size > 0)
                vectors[count++] = {const_cast<void*>(pieces[next].data), pieces[next].size};
            ++next;
        }
        if (first == count)
            return;
        msghdr message{};
        message.msg_iov = vectors + first;
        message.msg_iovlen = count - first;
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
        ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            const bool gone = errno == EPIPE || errno == ECONNRESET;
            throw SocketError(gone ? SocketError::Closed : SocketError::Failed, "send: " + systemText(errno));
        }
        // Whole vectors already sent are dropped and the first partial one is advanced: with
        // vectors of 10 and 5 bytes and 12 sent, the first goes and the second keeps its last 3
        // bytes.
        while (first < count && static_cast<std::size_t>(sent) >= vectors[first].iov_len)
            sent -= static_cast<ssize_t>(vectors[first++].iov_len);
        if (first < count) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + sent;
            vectors[first].iov_len -= static_cast<std::size_t>(sent);
        }
        // A finished batch is emptied so the loop refills it from `next`, or returns when no
        // pieces remain.
        if (first == count)
            first = count = 0;
    }
}

// The kernel's own receive timeout bounds each blocking read, so no wait precedes it. It is
// set in coarse steps (whole 100 ms above a second): calls with fresh deadlines of the same
// length then find it already right and make no extra system call.
bool TcpSocket::limitReceiveWait(Deadline deadline)
{
    using namespace std::chrono;
    const auto left = deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero())
        return false;
    // Above a second the limit is cut to whole 100 ms: 2.345 s left gives 2300 ms. Below it is
    // rounded up: 0.4003 s gives 401 ms.
    const microseconds wanted = left > seconds(1) ? duration_cast<microseconds>(floor<milliseconds>(left / 100) * 100)
                                                  : ceil<milliseconds>(left);
    // Zero means no limit was set yet; a limit longer than wanted could let a read outlast the
    // deadline.
    const bool tooLong = receiveTimeout_.count() == 0 || wanted < receiveTimeout_;
    // A limit far shorter than wanted is widened, for example from 300 ms to 2300 ms; at 500 ms
    // wanted the 300 ms limit stays, and a read that times out early is retried.
    const bool tooShort = wanted > 2 * receiveTimeout_;
    if (tooLong || tooShort) {
        timeval limit{};
        // Split into seconds and microseconds: 2,300,000 µs gives 2 s and 300,000 µs.
        limit.tv_sec = static_cast<time_t>(wanted.count() / 1'000'000);
        limit.tv_usec = static_cast<suseconds_t>(wanted.count() % 1'000'000);
        if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
            throw SocketError(SocketError::Failed, "setsockopt: " + systemText(errno));
        // Remembered so that later calls can skip the system call.
        receiveTimeout_ = wanted;
    }
    return true;
}

void TcpSocket::receiveExact(void* data, std::size_t size, Deadline deadline)
{
    const MutableBuffer place{data, size};
    receiveExact(std::span<const MutableBuffer>(&place, 1), deadline);
}

void TcpSocket::receiveExact(std::span<const MutableBuffer> places, Deadline deadline)
{
    if (fd_ < 0)
        throw SocketError(SocketError::Closed, "Conexão fechada");
    constexpr std::size_t MaxPlaces = 16;
    // Unlike sendAll there are no batches: more than 16 places are refused, even when some are
    // empty.
    if (places.size() > MaxPlaces)
        throw SocketError(SocketError::Failed, "recv: partes demais");
    iovec vectors[MaxPlaces];
    std::size_t count = 0;
    for (const MutableBuffer& place : places)
        if (place.size > 0)
            vectors[count++] = {place.data, place.size};
    std::size_t first = 0;
    while (first < count) {
        if (!limitReceiveWait(deadline))
            throw SocketError(SocketError::TimedOut, "Tempo esgotado à espera de resposta");
        msghdr message{};
        message.msg_iov = vectors + first;
        message.msg_iovlen = count - first;
        // MSG_WAITALL asks for every byte, but the call may still return fewer on a timeout, a
        // signal or a closed peer.
        ssize_t got = ::recvmsg(fd_, &message, MSG_WAITALL);
        // Zero bytes while places remain means the peer closed before sending all of them.
        if (got == 0)
            throw SocketError(SocketError::Closed, "A conexão foi fechada pelo outro lado");
        if (got < 0) {
            // EAGAIN is how the SO_RCVTIMEO limit ending shows up; the loop's next
            // limitReceiveWait throws TimedOut once the deadline has passed.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            const bool gone = errno == ECONNRESET;
            throw SocketError(gone ? SocketError::Closed : SocketError::Failed, "recv: " + systemText(errno));
        }
        // The same advance over the vectors as in sendAll.
        while (first < count && static_cast<std::size_t>(got) >= vectors[first].iov_len)
            got -= static_cast<ssize_t>(vectors[first++].iov_len);
        if (first < count) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + got;
            vectors[first].iov_len -= static_cast<std::size_t>(got);
        }
    }
}

TcpListener::~TcpListener()
{
    close();
}

TcpListener::TcpListener(TcpListener&& other) noexcept : fd_(other.fd_), port_(other.port_)
{
    other.fd_ = -1;
}

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        port_ = other.port_;
        other.fd_ = -1;
    }
    return *this;
}

TcpListener TcpListener::listenOn(const std::string& address, int port)
{
    // Reused below to read back the bound address.
    sockaddr_in local = addressOf(address, port);
    TcpListener listener;
    listener.fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener.fd_ < 0)
        throw SocketError(SocketError::Failed, "socket: " + systemText(errno));
    const int on = 1;
    ::setsockopt(listener.fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const std::string where = address + ":" + std::to_string(port);
    if (::bind(listener.fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        throw SocketError(SocketError::Failed, "Falha ao abrir " + where + ": " + systemText(errno));
    if (::listen(listener.fd_, 16) != 0)
        throw SocketError(SocketError::Failed, "listen " + where + ": " + systemText(errno));
    socklen_t length = sizeof local;
    ::getsockname(listener.fd_, reinterpret_cast<sockaddr*>(&local), &length);
    // Port 0 asks the system for any free port, and the one it chose is read back here.
    listener.port_ = ntohs(local.sin_port);
    return listener;
}

void TcpListener::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<TcpSocket> TcpListener::accept(std::chrono::milliseconds timeout)
{
    // A closed listener and an elapsed timeout both give no socket.
    if (fd_ < 0 || !waitFor(fd_, POLLIN, std::chrono::steady_clock::now() + timeout))
        return std::nullopt;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept also gives nothing, which callers cannot tell from a timeout.
    if (fd < 0)
        return std::nullopt;
    // The constructor turns on TCP_NODELAY for the accepted connection too.
    return TcpSocket(fd);
}

std::string resolveIPv4(const std::string& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first address found is used.
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        throw SocketError(SocketError::Failed, "Computador desconhecido: " + hostName);
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return text;
}

bool isLoopbackIPv4(const std::string& address)
{
    in_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

} // namespace platform
