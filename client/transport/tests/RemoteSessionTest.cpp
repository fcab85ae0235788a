// Transport faults: silent servers, dropped connections and malformed replies close the socket.
#include "RawPeer.h"
#include "ReceptionServer.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/RemoteSession.h"
#include "client/transport/SocketConnection.h"
#include "client/transport/TransportErrors.h"

#include <gtest/gtest.h>

#include <cstring>

using client::RemoteSession;
using client::WireWriter;
using client::testing::RawPeer;
using platform::Variant;
using Bytes = std::vector<std::uint8_t>;
namespace wire = client::wire;

namespace {

// Both times are far below the 30 s delay in the first test, so that test can check it ends within
// 10 s.
constexpr client::TransportTimeouts ShortTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};

Bytes invokeReply(const std::function<void(WireWriter&)>& body)
{
    WireWriter writer(wire::replySignature(wire::actInvoke));
    body(writer);
    return writer.take();
}

// A peer that opens the session, answers the first call with these bytes and waits for the close.
RawPeer::Script answeringFirstCallWith(const Bytes& reply)
{
    // reply is captured by reference, so it must outlive the RawPeer running the script. In both
    // loops below it lives in the cases vector.
    return [&reply](platform::TcpSocket& socket) {
        // Opens the session with object 1 and dispatch id 7, then reads the client's first call.
        RawPeer::acceptObjectAndName(socket, 7);
        RawPeer::next(socket);
        // The reply goes out with sendAll rather than sendBlock, so broken headers such as the
        // three-byte one reach the client exactly as written.
        socket.sendAll(reply.data(), reply.size());
        RawPeer::awaitClose(socket);
    };
}

} // namespace

TEST(RemoteSessionTest, ServerThatNeverAnswersTimesOutAndCloses)
{
    standins::ReceptionScript script;
    script.delay = std::chrono::seconds(30);
    standins::ReceptionServer server("127.0.0.1", 0);
    client::TSocketConnection connection;
    connection.Timeouts = ShortTimeouts;
    client::SetConnectionServer(connection, "127.0.0.1", server.port());
    // Open has returned before the delaying script is set.
    connection.Open();
    server.setScript(script);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client::MirrantServer(connection.AppServer()).CheckFormStatus(), client::EConnectionError);
    // Ending in under 10 s against a 30 s delay shows that the client's own timeout ended the
    // wait, not the server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(connection.Connected());
}

TEST(RemoteSessionTest, ServerClosingMidReplyOrWithoutReplyIsAConnectionError)
{
    // The server drops either partway through its reply or before sending any reply. Both must
    // give a connection error and a closed connection.
    for (const bool midReply : {true, false}) {
        SCOPED_TRACE(midReply);
        standins::ReceptionScript script;
        script.dropAfterPackets = 1;
        script.dropMidReply = midReply;
        standins::ReceptionServer server("127.0.0.1", 0, script);
        client::TSocketConnection connection;
        connection.Timeouts = ShortTimeouts;
        client::SetConnectionServer(connection, "127.0.0.1", server.port());
        connection.Open();
        client::MirrantServer remote(connection.AppServer());
        Variant block = Variant::byteArray(1, Bytes(5000, 1));
        Variant count(5000);
        // With dropAfterPackets = 1, this first 5000-byte packet succeeds and only the second one
        // meets the drop.
        remote.SendDataPacket(block, count);
        EXPECT_THROW(remote.SendDataPacket(block, count), client::EConnectionError);
        EXPECT_FALSE(connection.Connected());
    }
}

TEST(RemoteSessionTest, MalformedRepliesAreFaultsThatCloseTheSocket)
{
    Bytes deep = invokeReply([](WireWriter& w) { w.int32Value(0); });
    // Forty copies of one 16-byte group are nested, followed by four zero bytes.
    for (int i = 0; i < 40; ++i)
        deep.insert(deep.end(), {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    deep.insert(deep.end(), {0, 0, 0, 0});
    // The 8-byte header is excluded. Writing the real payload size into bytes 4 to 7 means only
    // the nesting is at fault, not the length.
    const std::uint32_t deepLength = static_cast<std::uint32_t>(deep.size() - 8);
    std::memcpy(deep.data() + 4, &deepLength, 4);

    // A fault inside the reply leaves the stream at an unknown point and closes the socket; a
    // whole, well-formed reply whose result cannot be used leaves the stream in step and keeps it.
    struct Case {
        const char* name;
        Bytes reply;
        // Only the wrong-kind result sets this to false. Every other case breaks the stream and
        // must close it.
        bool closes = true;
    };
    const std::vector<Case> cases{
        {"bad signature", WireWriter(0xDC02).int32Value(0).value(Variant(true)).take()},
        {"request signature", WireWriter(wire::requestSignature(wire::actInvoke)).int32Value(0).take()},
        {"reply to another action", WireWriter(wire::replySignature(wire::actCreateObject)).int32Value(1).take()},
        {"truncated payload", {0x02, 0xDB, 0, 0, 100, 0, 0, 0, 3, 0, 0, 0, 0, 0}},
        {"short header", {0x02, 0xDB, 0}},
        {"payload over the limit", {0x02, 0xDB, 0, 0, 0x01, 0, 0, 0x04}},
        {"byte count mismatch", invokeReply([](WireWriter& w) {
             w.int32Value(0).word(0x2011).word(1).word(1).word(4).word(3).raw("abc", 3);
         })},
        {"value cut short", invokeReply([](WireWriter& w) { w.int32Value(0).word(8).word(50); })},
        {"nested depth", deep},
        {"bytes left over", invokeReply([](WireWriter& w) { w.int32Value(0).value(Variant(true)).word(0); })},
        {"result missing", invokeReply([](WireWriter& w) { w.int32Value(0); })},
        {"failed code with more after it", invokeReply([](WireWriter& w) { w.int32Value(5).int32Value(1); })},
        {"result of the wrong kind", invokeReply([](WireWriter& w) { w.int32Value(0).value(Variant::byteArray(1, {})); }),
         false},
    };
    for (const auto& [name, reply, closes] : cases) {
        SCOPED_TRACE(name);
        RawPeer peer(answeringFirstCallWith(reply));
        RemoteSession session;
        session.open("127.0.0.1", peer.port(), wire::ServerClassId, wire::ServerName, ShortTimeouts);
        client::MirrantServer remote(session);
        EXPECT_THROW(remote.ValidFile(0), client::ETransportError);
        EXPECT_EQ(session.isOpen(), !closes);
        // close is called whether or not the fault already closed the session.
        session.close();
    }
}

TEST(RemoteSessionTest, ErrorRepliesAndFailedCodesLeaveTheSocketOpen)
{
    // Each reply is a failure the protocol itself reports, so the session must stay open and the
    // message must match the text exactly.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {WireWriter(wire::replySignature(wire::actError)).textValue("Servidor em manutenção").take(),
         "Servidor em manutenção"},
        {invokeReply([](WireWriter& w) { w.int32Value(static_cast<std::int32_t>(0x80020003)); }),
         "Erro remoto 0x80020003"},
        {invokeReply([](WireWriter& w) {
             w.int32Value(static_cast<std::int32_t>(wire::HResultException)).int32Value(0).textValue("Disco cheio");
             w.value(Variant());
         }),
         "Disco cheio"},
    };
    for (const auto& [reply, text] : cases) {
        SCOPED_TRACE(text);
        RawPeer peer(answeringFirstCallWith(reply));
        RemoteSession session;
        session.open("127.0.0.1", peer.port(), wire::ServerClassId, wire::ServerName, ShortTimeouts);
        try {
            client::MirrantServer(session).ValidFile(0);
            // Reaching this line means no ERemoteError was thrown.
            FAIL();
        } catch (const client::ERemoteError& error) {
            EXPECT_EQ(error.what(), text);
        }
        EXPECT_TRUE(session.isOpen());
        session.close();
    }
}

TEST(RemoteSessionTest, ObjectIndexBelowOneIsRefused)
{
    RawPeer peer([](platform::TcpSocket& socket) {
        RawPeer::next(socket);
        // Object index 0 is below 1, so open must refuse it with a wire format error and leave the
        // session closed.
        client::sendBlock(socket, WireWriter(wire::replySignature(wire::actCreateObject)).int32Value(0).take());
        RawPeer::awaitClose(socket);
    });
    RemoteSession session;
    EXPECT_THROW(session.open("127.0.0.1", peer.port(), wire::ServerClassId, wire::ServerName, ShortTimeouts),
                 client::EWireFormatError);
    EXPECT_FALSE(session.isOpen());
}

TEST(RemoteSessionTest, RefusedConnectionIsAConnectionError)
{
    // The listener is a temporary destroyed at the end of this statement. The port it picked then
    // has nothing listening on it.
    const int port = platform::TcpListener::listenOn("127.0.0.1", 0).port();
    RemoteSession session;
    EXPECT_THROW(session.open("127.0.0.1", port, wire::ServerClassId, wire::ServerName, ShortTimeouts),
                 client::EConnectionError);
}
