// TCP sockets on loopback: deadlines, a peer that closes, loopback addresses and name lookup.
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using platform::SocketError;
using platform::TcpListener;
using platform::TcpSocket;
using namespace std::chrono_literals;

namespace {

// Turns a relative time into the absolute steady-clock deadline that the receive calls take.
platform::Deadline in(std::chrono::milliseconds time)
{
    return std::chrono::steady_clock::now() + time;
}

// Whether the thread `id` of this process sleeps in a receive, where a socket waits for its peer.
bool sleepsInReceive(pid_t id)
{
    // This thread's syscall file begins with the number of the system call it is blocked in; for a
    // running thread the extraction fails and number stays -1, so that thread never counts as
    // receiving.
    std::ifstream file("/proc/self/task/" + std::to_string(id) + "/syscall");
    long number = -1; // a running thread has "running" there
    file >> number;
    return number == SYS_recvfrom || number == SYS_recvmsg;
}

} // namespace

TEST(SocketTest, BytesArriveWholeAndASilentPeerTimesOut)
{
    // Port 0 lets the system choose a free port, which port() then reports.
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    TcpSocket client = TcpSocket::connectTo("127.0.0.1", listener.port(), 2s);
    std::optional<TcpSocket> server = listener.accept(2s);
    ASSERT_TRUE(server);

    const std::vector<char> sent(200000, 'x');
    // Sending from another thread means a sendAll that blocks on full buffers cannot deadlock
    // against the receive below.
    std::thread sender([&] { client.sendAll(sent.data(), sent.size()); });
    std::vector<char> received(sent.size());
    server->receiveExact(received.data(), received.size(), in(5s));
    sender.join();
    EXPECT_EQ(received, sent);

    char byte;
    const auto start = std::chrono::steady_clock::now();
    try {
        // Nothing more is sent, so this receive must wait out its deadline; the elapsed-time check
        // afterwards shows it did not give up early.
        server->receiveExact(&byte, 1, in(100ms));
        FAIL();
    } catch (const SocketError& error) {
        EXPECT_EQ(error.kind(), SocketError::TimedOut);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(SocketTest, PeerClosingIsClosedOnBothDirections)
{
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    TcpSocket client = TcpSocket::connectTo("127.0.0.1", listener.port(), 2s);
    std::optional<TcpSocket> server = listener.accept(2s);
    ASSERT_TRUE(server);
    // Closing the accepted end makes the client's read meet end of stream, which it reports as
    // Closed.
    server->close();

    char byte;
    try {
        client.receiveExact(&byte, 1, in(2s));
        FAIL();
    } catch (const SocketError& error) {
        EXPECT_EQ(error.kind(), SocketError::Closed);
    }
    // The first send may still fit in local buffers before the peer's refusal arrives, so two 1
    // MiB sends are made and either may throw.
    const std::vector<char> bytes(1 << 20, 'y');
    EXPECT_THROW(
        {
            client.sendAll(bytes.data(), bytes.size());
            client.sendAll(bytes.data(), bytes.size());
        },
        SocketError);
}

TEST(SocketTest, ShutdownWakesABlockedReader)
{
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    TcpSocket client = TcpSocket::connectTo("127.0.0.1", listener.port(), 2s);
    std::optional<TcpSocket> server = listener.accept(2s);
    ASSERT_TRUE(server);
    // gettid gives the id used under /proc/self/task; it is atomic because the main thread polls
    // it while the reader sets it.
    std::atomic<pid_t> readerId{0};
    std::optional<SocketError::Kind> outcome;
    std::thread reader([&] {
        readerId = gettid();
        char byte;
        try {
            server->receiveExact(&byte, 1, in(10s));
        } catch (const SocketError& error) {
            outcome = error.kind();
        }
    });
    // The shutdown must come while the reader sleeps in its receive, not before it got there.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool blocked = false;
    // Polls each millisecond, for up to 10 s, until the reader is seen in recvfrom or recvmsg;
    // shutdown runs either way so that join cannot hang, and the ASSERT below reports a reader
    // that never blocked.
    while (!(blocked = readerId != 0 && sleepsInReceive(readerId)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Shutting down the server's own socket must wake the blocked receive with Closed, well before
    // its 10 s deadline.
    server->shutdown();
    reader.join();
    ASSERT_TRUE(blocked) << "the reader never blocked";
    EXPECT_EQ(outcome, SocketError::Closed);
}

TEST(SocketTest, RefusedConnectAndNoAcceptWithinTheTimeout)
{
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    // accept returns empty when no client arrives within the timeout.
    EXPECT_FALSE(listener.accept(20ms));
    const int port = listener.port();
    listener.close();
    EXPECT_THROW(TcpSocket::connectTo("127.0.0.1", port, 2s), SocketError);
    // An address with an octet above 255 is refused with the same exception type.
    EXPECT_THROW(TcpSocket::connectTo("127.0.0.300", 1, 2s), SocketError);
}

TEST(SocketTest, LoopbackAddressesAndNames)
{
    EXPECT_TRUE(platform::isLoopbackIPv4("127.0.0.1"));
    EXPECT_TRUE(platform::isLoopbackIPv4("127.0.0.3"));
    EXPECT_TRUE(platform::isLoopbackIPv4("127.255.0.1"));
    EXPECT_FALSE(platform::isLoopbackIPv4("128.0.0.1"));
    EXPECT_FALSE(platform::isLoopbackIPv4("0.0.0.0"));
    EXPECT_FALSE(platform::isLoopbackIPv4("localhost"));
    // A name is resolved to dotted form, and a dotted address comes back unchanged.
    EXPECT_EQ(platform::resolveIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(platform::resolveIPv4("127.0.0.2"), "127.0.0.2");
}

TEST(SocketTest, PiecesArriveInOrderAsOneStream)
{
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    TcpSocket client = TcpSocket::connectTo("127.0.0.1", listener.port(), 2s);
    std::optional<TcpSocket> server = listener.accept(2s);
    ASSERT_TRUE(server);

    // More pieces than one call takes, empty ones, and one larger than the socket's buffers.
    std::vector<std::vector<char>> pieces;
    for (int i = 0; i < 40; ++i)
        pieces.emplace_back(i % 7 == 0 ? 0 : 1 + i * 13, static_cast<char>('a' + i % 26));
    // 3 << 20 bytes, i.e. 3 MiB in one piece.
    pieces[20].assign(3 << 20, 'Z');
    // The buffers point into pieces, which must stay unchanged until the sender thread is joined.
    std::vector<platform::ConstBuffer> buffers;
    std::vector<char> expected;
    for (const auto& piece : pieces) {
        buffers.push_back({piece.data(), piece.size()});
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    std::thread sender([&] { client.sendAll(buffers); });
    std::vector<char> received(expected.size());
    server->receiveExact(received.data(), received.size(), in(10s));
    sender.join();
    EXPECT_EQ(received, expected);
}

TEST(SocketTest, ALaterDeadlineWaitsItsWholeTimeAfterAnEarlierOneRanOut)
{
    TcpListener listener = TcpListener::listenOn("127.0.0.1", 0);
    TcpSocket client = TcpSocket::connectTo("127.0.0.1", listener.port(), 2s);
    std::optional<TcpSocket> server = listener.accept(2s);
    ASSERT_TRUE(server);

    char byte = 0;
    // The first receive times out; the next one must still wait for the byte sent after 300 ms, so
    // a timeout leaves nothing behind that cuts a later wait short.
    EXPECT_THROW(server->receiveExact(&byte, 1, in(30ms)), SocketError);
    std::thread sender([&] {
        std::this_thread::sleep_for(300ms);
        client.sendAll("x", 1);
    });
    server->receiveExact(&byte, 1, in(10s));
    sender.join();
    EXPECT_EQ(byte, 'x');
    // And a near deadline after the long one still ends in time.
    EXPECT_THROW(server->receiveExact(&byte, 1, in(30ms)), SocketError);
}
