// The twelve remote calls against the stand-in reception server on loopback.
#include "ReceptionServer.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/SocketConnection.h"
#include "client/transport/TransportErrors.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>

#include <set>

using client::MirrantServer;
using client::TSocketConnection;
using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;
using Bytes = std::vector<std::uint8_t>;

namespace {

class MirrantServerTest : public ::testing::Test {
protected:
    void connect(ReceptionScript script = {})
    {
        server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0, std::move(script));
        client::SetConnectionServer(connection_, "127.0.0.1", server_->port());
        connection_.Open();
    }

    // A new wrapper is built for each call, so anything that must last between calls lives in the
    // connection's session or on the server.
    MirrantServer remote() { return MirrantServer(connection_.AppServer()); }

    void negotiate(std::int32_t operation, const std::string& fileName, double size)
    {
        // Only the operation, file name and size vary; the other control packet fields are fixed,
        // and the server echoes them in its call detail.
        remote().SendControlPacket(client::BuildControlPacket("Bolsa", "2.1", fileName, size, operation, "127.0.0.9"));
    }

    std::unique_ptr<ReceptionServer> server_;
    TSocketConnection connection_;
};

} // namespace

TEST_F(MirrantServerTest, NegotiationCallsAnswerAsScripted)
{
    ReceptionScript script;
    script.busy = true;
    script.blockSize = 4096;
    script.statusByOperation[0] = 2;
    script.replication = Bytes{0x0E, 0x00};
    connect(script);

    // Starting from false shows that the by-reference argument was written back with the server's
    // answer.
    Variant busy(false);
    EXPECT_TRUE(remote().AcceptingConnections(busy));
    EXPECT_EQ(busy, Variant(true));
    negotiate(0, "A.LZH", 0);
    Variant blockSize;
    EXPECT_EQ(remote().CheckServerStatus(blockSize), 2);
    EXPECT_EQ(blockSize.toInt32(), 4096);
    // The configuration starts null; the scripted bytes come back as a byte array with low bound
    // 1.
    Variant cfg = Variant::null();
    EXPECT_TRUE(remote().ReplicateClientCfgFile(cfg));
    EXPECT_EQ(cfg, Variant::byteArray(1, {0x0E, 0x00}));

    const auto calls = server_->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "CreateObject");
    EXPECT_EQ(calls[2].name, "SendControlPacket");
    // The call detail joins the six control packet fields with ';', with the size shown as 0.
    EXPECT_EQ(calls[2].detail, "Bolsa;2.1;A.LZH;0;0;127.0.0.9");
}

TEST_F(MirrantServerTest, UploadInBlocksIsValidatedAndProtocolled)
{
    connect();
    Bytes file(10000);
    // The pattern i * 7 taken modulo 256 makes any misplaced or missing byte show up in the final
    // comparison.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7);
    negotiate(1, "PEDIDO.LZH", static_cast<double>(file.size()));
    Variant blockSize;
    EXPECT_EQ(remote().CheckServerStatus(blockSize), 5);
    Variant cfg = Variant::null();
    // With no replication scripted, the call answers false and leaves the argument null.
    EXPECT_FALSE(remote().ReplicateClientCfgFile(cfg));
    EXPECT_TRUE(cfg.isNull());

    remote().SendFile("PEDIDO.LZH");
    const std::size_t packet = 4096;
    // One 4096-byte block is reused for every packet. The count says how many bytes are valid, so
    // 10000 goes as 4096, 4096 and 1808, and the last block carries a stale tail past its count.
    Variant block = Variant::byteArray(1, Bytes(packet));
    for (std::size_t at = 0; at < file.size(); at += packet) {
        const std::size_t n = std::min(packet, file.size() - at);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), n, block.bytes().begin());
        Variant count(static_cast<std::int32_t>(n));
        remote().SendDataPacket(block, count);
    }
    EXPECT_TRUE(remote().ValidFile(0));
    // The server fills the 1..14 array. Field 4 is a 19-character text, and field 2 is the client
    // address the server saw.
    Variant protocol = Variant::array(1, 14, platform::varVariant);
    remote().Protocolate(protocol);
    ASSERT_EQ(protocol.highBound(), 14);
    EXPECT_EQ(protocol.get(1), Variant("PEDIDO.LZH"));
    EXPECT_EQ(protocol.get(2), Variant("127.0.0.1"));
    EXPECT_FALSE(protocol.get(3).toText().empty());
    EXPECT_EQ(protocol.get(4).toText().size(), 19u);
    EXPECT_EQ(server_->receivedFiles().at("PEDIDO.LZH"), file);
}

// Each packet's reply lands in storage the session keeps: the caller's block and the session
// trade their arrays, so a transfer uses the same few all along.
TEST_F(MirrantServerTest, PacketsTradeStorageWithTheSessionInsteadOfAllocating)
{
    connect();
    negotiate(1, "X.LZH", 10 * 4096);
    remote().SendFile("X.LZH");
    // The block keeps its size and its first byte after each call, so traded storage still carries
    // the caller's data. At most three distinct array addresses may appear over ten packets.
    Variant block = Variant::byteArray(1, Bytes(4096, 1));
    std::set<const std::uint8_t*> storage;
    for (int packet = 0; packet < 10; ++packet) {
        block.bytes()[0] = static_cast<std::uint8_t>(packet);
        Variant count(4096);
        remote().SendDataPacket(block, count);
        EXPECT_EQ(block.bytes().size(), 4096u);
        EXPECT_EQ(block.bytes()[0], packet);
        storage.insert(block.bytes().data());
    }
    EXPECT_LE(storage.size(), 3u);
    EXPECT_TRUE(remote().ValidFile(0));
}

TEST_F(MirrantServerTest, ShortUploadIsNotValid)
{
    connect();
    negotiate(1, "X.LZH", 100);
    remote().SendFile("X.LZH");
    // Only 10 of the 100 announced bytes arrive, so validation fails and the server stores no
    // file.
    Variant block = Variant::byteArray(1, Bytes(64, 1));
    Variant count(10);
    remote().SendDataPacket(block, count);
    EXPECT_FALSE(remote().ValidFile(0));
    EXPECT_TRUE(server_->receivedFiles().empty());
}

TEST_F(MirrantServerTest, DownloadRenamesAndEndsWithAShortBlock)
{
    ReceptionScript script;
    script.blockSize = 100;
    script.files["PEDIDO.LZH"] = Bytes(250, 0x5A);
    script.renames["PEDIDO.LZH"] = "PEDIDO2.LZH";
    connect(script);
    negotiate(0, "PEDIDO.LZH", 0);
    Variant blockSize;
    remote().CheckServerStatus(blockSize);

    Variant name("PEDIDO.LZH");
    Variant info = Variant::array(1, 14, platform::varVariant);
    info.put(14, Variant(true));
    // GetFile returns the file size and rewrites the name argument with the scripted rename, while
    // info[14] keeps the caller's value.
    EXPECT_EQ(remote().GetFile(name, info), 250);
    EXPECT_EQ(name, Variant("PEDIDO2.LZH"));
    EXPECT_EQ(info.get(14), Variant(true));

    std::vector<std::int32_t> counts;
    Variant block = Variant::byteArray(1, Bytes(100));
    // The guard bounds the loop in case no short block ever arrives. The first packet under the
    // block size ends the download: 250 bytes at 100 per packet give 100, 100, 50.
    for (int guard = 0; guard < 10; ++guard) {
        counts.push_back(remote().GetDataPacket(block));
        if (counts.back() < 100)
            break;
    }
    EXPECT_EQ(counts, (std::vector<std::int32_t>{100, 100, 50}));
    // The last reply shrinks the block to the 50 bytes actually sent.
    EXPECT_EQ(block.bytes(), Bytes(50, 0x5A));
    remote().Protocolate(info);
    remote().EraseFile(name);
    EXPECT_EQ(name, Variant("PEDIDO2.LZH"));
    // EraseFile uses the renamed name, and the server's last call detail records it.
    EXPECT_EQ(server_->calls().back().detail, "PEDIDO2.LZH");

    Variant missing("NADA.LZH");
    EXPECT_EQ(remote().GetFile(missing, info), 0);
}

TEST_F(MirrantServerTest, FormStatusIsOneByte)
{
    ReceptionScript script;
    script.formStatus = 0x1203;
    connect(script);
    negotiate(5, "", 0);
    // Only the low byte of the scripted form status reaches the caller: 0x1203 gives 3.
    EXPECT_EQ(remote().CheckFormStatus(), 3);
}

TEST_F(MirrantServerTest, ScriptedFailuresReachTheCallerAndTheSocketStaysUsable)
{
    ReceptionScript script;
    // Each of the three failure kinds reaches the caller as ERemoteError: a server exception and
    // an error reply pass their message through, and a bare code becomes formatted text.
    script.failures["ValidFile"] = {standins::CallFailure::Exception, "Arquivo corrompido"};
    script.failures["Protocolate"] = {standins::CallFailure::ErrorReply, "Banco fora do ar"};
    script.failures["SendFile"] = {standins::CallFailure::Code, "", 0x80004005};
    connect(script);

    try {
        remote().ValidFile(0);
        FAIL();
    } catch (const client::ERemoteError& error) {
        EXPECT_STREQ(error.what(), "Arquivo corrompido");
    }
    Variant data;
    try {
        remote().Protocolate(data);
        FAIL();
    } catch (const client::ERemoteError& error) {
        EXPECT_STREQ(error.what(), "Banco fora do ar");
    }
    try {
        remote().SendFile("A");
        FAIL();
    } catch (const client::ERemoteError& error) {
        EXPECT_STREQ(error.what(), "Erro remoto 0x80004005");
    }
    // After three failed calls the connection is still open and a further call succeeds, so no
    // failure left unread bytes on the socket.
    EXPECT_TRUE(connection_.Connected());
    EXPECT_EQ(remote().CheckFormStatus(), 0);
}

TEST_F(MirrantServerTest, UnknownNamesAreMatchedWithoutCaseOrRefused)
{
    connect();
    auto& session = connection_.AppServer();
    // Names resolve without regard to case, and an unknown name raises ERemoteError carrying a
    // code.
    EXPECT_EQ(session.dispatchId("checkformstatus"), session.dispatchId("CheckFormStatus"));
    try {
        session.dispatchId("Nada");
        FAIL();
    } catch (const client::ERemoteError& error) {
        EXPECT_STREQ(error.what(), "Erro remoto 0x80020006");
    }
    const Variant names = session.listServers();
    EXPECT_EQ(names.get(names.lowBound()), Variant("MirrantServer.fMirrantRdmServer"));
}

TEST_F(MirrantServerTest, WrongClassIdIsAnErrorReply)
{
    server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0);
    client::SetConnectionServer(connection_, "127.0.0.1", server_->port());
    // With this ServerGUID, Open must fail with ERemoteError and leave the connection closed.
    connection_.ServerGUID = "{00000000-0000-0000-0000-000000000000}";
    EXPECT_THROW(connection_.Open(), client::ERemoteError);
    EXPECT_FALSE(connection_.Connected());
}

TEST_F(MirrantServerTest, HostNameTargetResolvesThroughTheHostsFile)
{
    server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0);
    // "localhost" starts with a letter, so the target rule makes it a host name to resolve, not an
    // address.
    client::SetConnectionServer(connection_, "localhost", server_->port());
    connection_.Open();
    EXPECT_EQ(remote().CheckFormStatus(), 0);
}

TEST(ReceptionServerTest, ListensOnlyOnLoopback)
{
    EXPECT_THROW(ReceptionServer("0.0.0.0", 0), std::invalid_argument);
    EXPECT_THROW(ReceptionServer("192.168.1.1", 0), std::invalid_argument);
}
