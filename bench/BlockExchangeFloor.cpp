// The floor of the block transfer: requests and replies laid out by hand, sent and read whole.
// It talks to the socket API directly, so that it owes nothing to the layer it measures.
#include "BlockExchangeFloor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A connected loopback TCP socket with TCP_NODELAY, closed with the object.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd)
    {
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Socket() { ::close(fd_); }
    int fd() const { return fd_; }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // One sendmsg for the pieces, more only when the socket buffer fills up.
    void send(iovec* pieces, int count)
    {
        // Each pass sends whatever is left, then moves past what the kernel took. The pieces and
        // their lengths are changed in place, so callers pass a scratch iovec array. Example:
        // pieces of 86 and 4096 bytes with 100 sent skip the first piece whole, leaving 14 to take
        // off the second, which then starts 14 bytes in with 4082 left.
        while (count > 0) {
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = static_cast<std::size_t>(count);
            // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
            // SIGPIPE, so the failure reaches the throw below.
            ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
            if (sent < 0)
                throw std::runtime_error("send");
            // The count is tested first so no piece past the last is read once everything is sent;
            // zero-length pieces are skipped here too.
            while (count > 0 && static_cast<std::size_t>(sent) >= pieces->iov_len) {
                sent -= static_cast<ssize_t>(pieces->iov_len);
                ++pieces;
                --count;
            }
            // Only the first unfinished piece can be partly sent; its start moves forward by the
            // remainder.
            if (count > 0) {
                pieces->iov_base = static_cast<char*>(pieces->iov_base) + sent;
                pieces->iov_len -= static_cast<std::size_t>(sent);
            }
        }
    }
    void send(const Bytes& bytes)
    {
        iovec piece{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
        send(&piece, 1);
    }
    void receive(void* data, std::size_t size)
    {
        auto* at = static_cast<char*>(data);
        while (size > 0) {
            // MSG_WAITALL asks for the whole size, but the loop still covers a shorter return. A
            // return of 0 means the peer closed, and it throws like an error so serve can end.
            const ssize_t got = ::recv(fd_, at, size, MSG_WAITALL);
            if (got <= 0)
                throw std::runtime_error("recv");
            at += got;
            size -= static_cast<std::size_t>(got);
        }
    }

private:
    int fd_;
};

// Builds an IPv4 loopback address in network byte order; port 0 lets bind pick a free port, which
// getsockname reads back.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

constexpr std::uint32_t DispatchRequest = 0xDA03, DispatchReply = 0xDB03;
constexpr std::uint32_t InvokeRequest = 0xDA02, InvokeReply = 0xDB02;
constexpr std::uint32_t TypeInteger = 3, TypeBoolean = 11, TypeText = 8;
constexpr std::uint32_t ByteArray = 0x2011, IntegerRef = 0x4003, VariantRef = 0x400C;

// Appends the value little-endian, low byte first: 0xDA03 becomes 03 DA 00 00.
void word(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An integer takes two words, its type tag then its value, eight bytes in all.
void integer(Bytes& out, std::uint32_t value)
{
    word(out, TypeInteger);
    word(out, value);
}

// A block header; patchLength fills in its length once the payload is laid out.
Bytes header(std::uint32_t signature)
{
    // Eight bytes: the signature word and a zero length word, which patchLength overwrites at
    // offsets 4 to 7.
    Bytes out;
    word(out, signature);
    word(out, 0);
    return out;
}

// The length counts what follows the header here and `more` bytes sent after it.
void patchLength(Bytes& block, std::size_t more)
{
    // Example: the invoke head is 86 bytes, so with a 4096-byte block its length is 86 - 8 + 4096
    // = 4174.
    const auto length = static_cast<std::uint32_t>(block.size() - 8 + more);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// The byte array's bounds 1..size and byte count, before its bytes.
void byteArrayHead(Bytes& out, std::uint32_t size)
{
    word(out, ByteArray);
    word(out, 1);
    word(out, 1);
    word(out, size);
    word(out, size);
}

struct Messages {
    Bytes dispatchRequest, dispatchReply, invokeHead, replyHead;
};

Messages messagesFor(std::uint32_t size)
{
    Messages m;
    const std::u16string name = u"SendDataPacket";
    m.dispatchRequest = header(DispatchRequest);
    integer(m.dispatchRequest, 1);
    word(m.dispatchRequest, TypeText);
    word(m.dispatchRequest, static_cast<std::uint32_t>(name.size()));
    // Each UTF-16 unit goes low byte first; the word before counts units, 14 here, not bytes, so
    // the request is 8 + 8 + 8 + 28 = 52 bytes.
    for (const char16_t unit : name) {
        m.dispatchRequest.push_back(static_cast<std::uint8_t>(unit));
        m.dispatchRequest.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    patchLength(m.dispatchRequest, 0);

    m.dispatchReply = header(DispatchReply);
    integer(m.dispatchReply, 0);
    integer(m.dispatchReply, 6);
    patchLength(m.dispatchReply, 0);

    // The head is the invoke request without the block's bytes, 86 bytes at any size; its length
    // already counts the size bytes that the client sends after it from its own buffer.
    m.invokeHead = header(InvokeRequest);
    integer(m.invokeHead, 1);             // object
    integer(m.invokeHead, 6);             // member
    integer(m.invokeHead, 1);             // call flags
    word(m.invokeHead, TypeBoolean);      // no result wanted
    m.invokeHead.insert(m.invokeHead.end(), {0, 0});
    integer(m.invokeHead, 2);             // arguments
    integer(m.invokeHead, 0);             // named arguments
    word(m.invokeHead, IntegerRef);       // the count, the last argument, goes first
    word(m.invokeHead, size);
    word(m.invokeHead, VariantRef);
    byteArrayHead(m.invokeHead, size);
    patchLength(m.invokeHead, size);

    // The reply head ends with the same byte-array bounds, so the server can send it followed by
    // the block it just read, without copying the block.
    m.replyHead = header(InvokeReply);
    integer(m.replyHead, 0);              // result code
    integer(m.replyHead, size);           // the count's new value
    byteArrayHead(m.replyHead, size);     // the block's new value
    patchLength(m.replyHead, size);
    return m;
}

// Reads the length word back little-endian from header bytes 4 to 7, the inverse of patchLength.
std::uint32_t lengthOf(const std::uint8_t* header)
{
    return std::uint32_t{header[4]} | std::uint32_t{header[5]} << 8 | std::uint32_t{header[6]} << 16
           | std::uint32_t{header[7]} << 24;
}

// Reads one message into storage that grows only when a longer one comes.
struct Receiver {
    // Left uninitialised by make_unique_for_overwrite, since each receive overwrites exactly the
    // bytes later read.
    std::unique_ptr<std::uint8_t[]> payload;
    std::size_t capacity = 0;
    std::uint8_t head[8];

    std::uint32_t receive(Socket& socket)
    {
        socket.receive(head, sizeof head);
        const std::uint32_t length = lengthOf(head);
        // The buffer only grows, so after the largest message no further allocation happens; a
        // zero length leaves payload null and reads nothing.
        if (length > capacity) {
            payload = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            capacity = length;
        }
        socket.receive(payload.get(), length);
        return length;
    }
};

void serve(Socket& socket, const Messages& m)
{
    Receiver in;
    // The payload excludes the 8-byte header, so the block starts at 86 - 8 = 78, and length -
    // blockAt is the block's size: 4174 - 78 = 4096.
    const std::size_t blockAt = m.invokeHead.size() - 8;  // where the block lies in the payload
    try {
        for (;;) {
            const std::uint32_t length = in.receive(socket);
            // Only the first signature byte is compared: the dispatch request's low byte is 0x03
            // and the invoke request's is 0x02; any message not matching is answered as an invoke.
            if (in.head[0] == (DispatchRequest & 0xFF)) {
                socket.send(m.dispatchReply);
                continue;
            }
            // The reply points at the block inside the received payload, so it travels back
            // without a copy; the array is rebuilt each loop because send consumes it.
            iovec reply[] = {{const_cast<std::uint8_t*>(m.replyHead.data()), m.replyHead.size()},
                             {in.payload.get() + blockAt, length - blockAt}};
            socket.send(reply, 2);
        }
    } catch (const std::runtime_error&) {
        // The client closed its end.
    }
}

} // namespace

void blockExchangeFloor(benchmark::State& state)
{
    const auto size = static_cast<std::uint32_t>(state.range(0));
    const Messages messages = messagesFor(size);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Port 0 asks for any free port, and getsockname writes the chosen one back into address for
    // the client.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        state.SkipWithError("no loopback listener");
        return;
    }
    // messages is captured by reference; the join below keeps it alive until the thread ends. Only
    // one connection is accepted.
    std::thread server([listener, &messages] {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        Socket socket(fd);
        serve(socket, messages);
    });
    {
        Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in target = loopback(ntohs(address.sin_port));
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            state.SkipWithError("no loopback connection");
        } else {
            Bytes block(size, 0x5A);
            Receiver in;
            // Each iteration is two full round trips: the dispatch request and its 24-byte reply,
            // then the invoke head plus block and the reply head plus block, each read whole
            // before the next send.
            for (auto _ : state) {
                socket.send(messages.dispatchRequest);
                in.receive(socket);
                iovec request[] = {{const_cast<std::uint8_t*>(messages.invokeHead.data()), messages.invokeHead.size()},
                                   {block.data(), size}};
                socket.send(request, 2);
                in.receive(socket);
            }
            // Counts the block once per iteration although it crosses the connection in both
            // directions.
            state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
        }
    }
    ::shutdown(listener, SHUT_RDWR);
    // The client socket closed at the end of the block above, so the server's next receive fails
    // and serve returns; the listener is shut down before this for the case where the thread still
    // waits in accept.
    server.join();
    ::close(listener);
}

} // namespace bench
