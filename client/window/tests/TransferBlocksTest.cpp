// The block loops of both roads against a stand-in reception server on loopback.
#include "RawPeer.h"
#include "ReceptionServer.h"
#include "TestFolder.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/window/TransferBlocks.h"

#include <filesystem>
#include <gtest/gtest.h>

using client::BlockHooks;
using client::BlockOutcome;
using client::MirrantServer;
using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;

namespace {

std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class TransferBlocksTest : public ::testing::Test {
protected:
    // Starts a server with the script and negotiates an operation for a file of that size.
    void connect(ReceptionScript script, std::int32_t operation, double fileSize)
    {
        server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0, script);
        connection_.SetAddress("127.0.0.1");
        connection_.SetPort(server_->port());
        const client::TransferDescription transfer{"BOL", "1.0", "abc.bvx", fileSize, operation, "127.0.0.9"};
        // Negotiation writes the server's block size into blockSize_, and every loop call below
        // passes that value on. A non-zero connect code ends only this helper, not the test.
        ASSERT_EQ(client::NegotiateConnection(connection_, transfer, blockSize_).connectCode, 0);
        // All block calls in these tests go through this wrapper around the negotiated
        // connection's application server.
        remote_ = std::make_unique<MirrantServer>(connection_.AppServer());
    }

    std::size_t packetsSent() const
    {
        // The server logs every call it receives by name, so counting one name gives the number of
        // data packets that reached it.
        const auto names = server_->callNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), "SendDataPacket"));
    }

    BlockHooks counting()
    {
        BlockHooks hooks;
        // The loops report a running total, not per-packet sizes, so the last entry should equal
        // the whole file.
        hooks.progress = [this](std::int64_t bytes) { progress_.push_back(bytes); };
        // Cancellation is asked for as soon as cancelAfter_ progress reports have arrived. For
        // example, cancelAfter_ = 3 answers true from the third report on. A negative value never
        // cancels.
        hooks.cancelled = [this] { return cancelAfter_ >= 0 && static_cast<int>(progress_.size()) >= cancelAfter_; };
        return hooks;
    }

    testsupport::TestFolder folder_;
    std::unique_ptr<ReceptionServer> server_;
    client::TSocketConnection connection_;
    std::unique_ptr<MirrantServer> remote_;
    // Starts empty and is filled by connect(); the RawPeer test passes its own Variant(64)
    // instead.
    Variant blockSize_;
    std::vector<std::int64_t> progress_;
    // -1 keeps cancellation off unless a test sets a count.
    int cancelAfter_ = -1;
};

// One send case: the file length and the number of SendDataPacket calls it must take.
struct SizeCase {
    std::size_t fileSize;
    std::size_t packets;
};

// Lets gtest print a readable case in failure messages instead of raw struct bytes.
void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.fileSize << " bytes in " << size.packets << " packets";
}

class SendBlockSizes : public TransferBlocksTest, public ::testing::WithParamInterface<SizeCase> {};

// Block size B = 64: files of 0, B-1, B, 2B and 2B+1 bytes.
TEST_P(SendBlockSizes, FileArrivesWholeInPacketsOfTheServersSize)
{
    const SizeCase size = GetParam();
    ReceptionScript script;
    script.blockSize = 64;
    // The pattern makes a packet sent twice, dropped or out of place show up as a content
    // mismatch.
    const std::string bytes = pattern(size.fileSize);
    const auto file = folder_.write("abc.bvx", bytes);
    // Operation 1 is used by every send here, and 0 by every receive.
    connect(script, 1, static_cast<double>(bytes.size()));
    const BlockOutcome outcome = client::SendFileBlocks(*remote_, file.string(), blockSize_, counting());
    EXPECT_EQ(outcome.code, 0);
    // Packets are ceil(size / 64). For example, 129 bytes go as 64 + 64 + 1, three packets, and an
    // empty file sends none.
    EXPECT_EQ(packetsSent(), size.packets);
    // An empty file produces no progress report, so an empty log counts as zero bytes.
    EXPECT_EQ(progress_.empty() ? 0 : progress_.back(), static_cast<std::int64_t>(bytes.size()));
    // This is an ASSERT so that at() below is not reached when the server holds no copy of the
    // file.
    ASSERT_TRUE(remote_->ValidFile(0));
    const auto received = server_->receivedFiles().at("abc.bvx");
    EXPECT_EQ(std::string(received.begin(), received.end()), bytes);
}

// The cases cover 0, B-1, B, 2B and 2B+1 for B = 64.
INSTANTIATE_TEST_SUITE_P(Sizes, SendBlockSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{63, 1}, SizeCase{64, 1}, SizeCase{128, 2},
                                           SizeCase{129, 3}));

class UnusableBlockSizes : public TransferBlocksTest, public ::testing::WithParamInterface<std::int32_t> {};

// A size the server sets to nothing usable fails the transfer before any packet.
TEST_P(UnusableBlockSizes, FailTheSendAndTheReceive)
{
    ReceptionScript script;
    // Each parameter is 0, a negative size or one past client::MaxBlockSize.
    script.blockSize = GetParam();
    // The server does hold the file, so the receive can fail only because of the block size.
    script.files["dados.txt"] = {'a', 'b', 'c'};
    const auto file = folder_.write("abc.bvx", pattern(100));
    connect(script, 1, 100);
    BlockOutcome outcome = client::SendFileBlocks(*remote_, file.string(), blockSize_, counting());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.reason, client::reasons::NoMemoryToSend);
    // The block size is rejected before the first packet, so the server logs no SendDataPacket.
    EXPECT_EQ(packetsSent(), 0u);

    // The fields are the download folder with its trailing slash, the requested name, an empty
    // Variant and a zero size. Later tests show the loop fills in the name and size.
    client::ReceiveRequest request{folder_.path().string() + "/", Variant("dados.txt"), Variant(), 0};
    outcome = client::ReceiveFileBlocks(*remote_, request, blockSize_, counting());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.reason, client::reasons::NoMemoryToReceive);
    // A failed receive must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "dados.txt"));
}

// The cases are zero, negative and just over the client's maximum.
INSTANTIATE_TEST_SUITE_P(Sizes, UnusableBlockSizes, ::testing::Values(0, -5, client::MaxBlockSize + 1));

// A server may give the block back in any shape; the next packet is read into a whole array
// of the server's size again, never into what the server left.
TEST_F(TransferBlocksTest, ABlockGivenBackShorterIsMadeWholeForTheNextPacket)
{
    using client::WireWriter;
    using client::testing::RawPeer;
    namespace wire = client::wire;
    const std::string bytes = pattern(200);
    const auto file = folder_.write("abc.bvx", bytes);
    std::string received;
    // RawPeer runs this handwritten server on its own socket, in place of ReceptionServer, so the
    // reply's shape can be chosen freely.
    RawPeer peer([&](platform::TcpSocket& socket) {
        RawPeer::acceptObjectAndName(socket, 5);
        RawPeer::next(socket);
        // The first request gets a plain zero result, which lets the send loop start.
        client::sendBlock(socket, WireWriter(wire::replySignature(wire::actInvoke)).int32Value(0).take());
        // Each pass serves one packet: a dispatch-id lookup, answered with id 6, and then the
        // invoke that carries the data.
        for (;;) {
            RawPeer::next(socket);
            client::sendBlock(socket, WireWriter(wire::replySignature(wire::actGetDispatchId)).int32Value(0).int32Value(6).take());
            const client::DataBlock invoke = RawPeer::next(socket);
            client::WireReader reader = invoke.reader();
            // The leading fields of the invoke are read and discarded only to reach the two
            // arguments.
            for (int field = 0; field < 3; ++field)
                reader.int32Value();
            reader.boolValue();
            reader.int32Value();
            reader.int32Value();
            const client::WireReference count = reader.argument();
            const client::WireReference block = reader.argument();
            const auto& data = block.value.bytes();
            // Only the first count bytes are taken, since the block array is allocated at the
            // server's full size even when the last packet is shorter.
            received.append(data.begin(), data.begin() + count.value.toInt32());
            // The reply returns the block by reference as a one-byte array of 0xEE. If the client
            // reused that array for the next packet, the bytes after the first packet would be
            // wrong and `received` would differ.
            client::sendBlock(socket, WireWriter(wire::replySignature(wire::actInvoke))
                                          .int32Value(0).int32Value(count.value.toInt32())
                                          .value(Variant::byteArray(0, {0xEE})).take());
        }
    });
    client::RemoteSession session;
    // The session is opened directly, without negotiation, which is why the block size is passed
    // by hand.
    session.open("127.0.0.1", peer.port(), client::wire::ServerClassId, client::wire::ServerName, {});
    MirrantServer remote(session);
    // With 200 bytes at 64 per packet, four packets go out (64, 64, 64, 8), so three of them
    // follow a shrunken reply.
    EXPECT_EQ(client::SendFileBlocks(remote, file.string(), Variant(64), counting()).code, 0);
    session.close();
    EXPECT_EQ(received, bytes);
}

TEST_F(TransferBlocksTest, CancelStopsAfterThePacketInProgress)
{
    ReceptionScript script;
    script.blockSize = 10;
    const auto file = folder_.write("abc.bvx", pattern(100));
    // At block size 10, 100 bytes would normally take ten packets.
    connect(script, 1, 100);
    cancelAfter_ = 3;
    const BlockOutcome outcome = client::SendFileBlocks(*remote_, file.string(), blockSize_, counting());
    // Code 2 means cancelled. The packet in progress when cancellation is asked for still
    // completes, so exactly three arrive.
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(packetsSent(), 3u);
    // The server does not accept the partial file as valid.
    EXPECT_FALSE(remote_->ValidFile(0));
}

TEST_F(TransferBlocksTest, ABrokenConnectionMidTransferFailsTheSend)
{
    ReceptionScript script;
    script.blockSize = 10;
    script.dropAfterPackets = 2;
    const auto file = folder_.write("abc.bvx", pattern(100));
    connect(script, 1, 100);
    const BlockOutcome outcome = client::SendFileBlocks(*remote_, file.string(), blockSize_, counting());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.reason, client::reasons::SendingFailed);
    // Only the two packets that went through were reported; the failed third one adds no progress.
    EXPECT_EQ(progress_.size(), 2u);
}

TEST_F(TransferBlocksTest, AFileThatCannotBeOpenedRaisesAfterTheAnnouncement)
{
    // The default script is enough, because the failure is local.
    connect({}, 1, 100);
    EXPECT_THROW(client::SendFileBlocks(*remote_, (folder_ / "sumiu.bvx").string(), blockSize_, counting()),
                 client::EFileOpenError);
    // The last logged call is SendFile, so the transfer was announced to the server before the
    // missing local file raised the exception.
    EXPECT_EQ(server_->callNames().back(), "SendFile");
}

// Block size 16: downloads of 0, 15, 16, 32 and 33 bytes, one under a new name.
TEST_F(TransferBlocksTest, DownloadsLandWholeUnderTheServersName)
{
    ReceptionScript script;
    script.blockSize = 16;
    // Each file fN holds N bytes of the pattern, built by an immediately invoked lambda.
    for (const std::size_t size : {15u, 16u, 32u, 33u})
        script.files["f" + std::to_string(size)] = [&] {
            const std::string bytes = pattern(size);
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }();
    // The server answers the request for f33 under a different name, and the client must save the
    // file under that name.
    script.renames["f33"] = "novo.dat";
    // Operation 0 with size 0 sets up receiving; the sizes come from the server.
    connect(script, 0, 0);
    for (const std::size_t size : {15u, 16u, 32u, 33u}) {
        client::ReceiveRequest request{folder_.path().string() + "/", Variant("f" + std::to_string(size)), Variant(), 0};
        const BlockOutcome outcome = client::ReceiveFileBlocks(*remote_, request, blockSize_, counting());
        EXPECT_EQ(outcome.code, 0) << size;
        // The loop writes the server's size back into the request.
        EXPECT_EQ(request.fileSize, static_cast<std::int32_t>(size));
        const std::string name = request.fileName.toText();
        EXPECT_EQ(name, size == 33 ? "novo.dat" : "f" + std::to_string(size));
        EXPECT_EQ(testsupport::readFile(folder_ / name), pattern(size)) << size;
    }
    // Exact multiples end with an empty packet.
    const auto names = server_->callNames();
    // At block size 16: 15 bytes take 1 packet, 16 take 16+0 = 2, 32 take 16+16+0 = 3, and 33 take
    // 16+16+1 = 3, for 9 in all.
    EXPECT_EQ(std::count(names.begin(), names.end(), "GetDataPacket"), 1 + 2 + 3 + 3);
}

// Packets large enough to be read straight into the block, the last one shorter than the rest.
TEST_F(TransferBlocksTest, LargePacketsAndAShortLastOneLandWhole)
{
    ReceptionScript script;
    script.blockSize = 8192;
    // 25576 bytes arrive as three full 8192-byte packets and a final one of 1000.
    const std::string bytes = pattern(3 * 8192 + 1000);
    script.files["grande.dat"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    const auto file = folder_.write("abc.bvx", bytes);
    connect(script, 0, 0);
    client::ReceiveRequest request{folder_.path().string() + "/", Variant("grande.dat"), Variant(), 0};
    EXPECT_EQ(client::ReceiveFileBlocks(*remote_, request, blockSize_, counting()).code, 0);
    EXPECT_EQ(testsupport::readFile(folder_ / "grande.dat"), bytes);

    // The connection was negotiated for receiving, so a control packet announcing a send of the
    // same size is sent first, on the same connection.
    remote_->SendControlPacket(client::BuildControlPacket("BOL", "1.0", "abc.bvx", double(bytes.size()), 1, "127.0.0.9"));
    EXPECT_EQ(client::SendFileBlocks(*remote_, file.string(), blockSize_, counting()).code, 0);
    ASSERT_TRUE(remote_->ValidFile(0));
    const auto received = server_->receivedFiles().at("abc.bvx");
    EXPECT_EQ(std::string(received.begin(), received.end()), bytes);
}

TEST_F(TransferBlocksTest, NoFileOnTheServerTouchesNothing)
{
    // A local file already has the requested name.
    const auto existing = folder_.write("nada.txt", "antigo");
    connect({}, 0, 0);
    client::ReceiveRequest request{folder_.path().string() + "/", Variant("nada.txt"), Variant(), 0};
    const BlockOutcome outcome = client::ReceiveFileBlocks(*remote_, request, blockSize_, counting());
    // Code 7 comes with an empty reason, and the local file keeps its old content.
    EXPECT_EQ(outcome.code, 7);
    EXPECT_TRUE(outcome.reason.empty());
    EXPECT_EQ(testsupport::readFile(existing), "antigo");
}

class UnsafeNames : public TransferBlocksTest, public ::testing::WithParamInterface<std::string> {};

// Whatever name the server returns, nothing is written outside the download folder.
TEST_P(UnsafeNames, AreRefusedBeforeAnythingIsWritten)
{
    ReceptionScript script;
    script.files["dados.txt"] = {'x', 'y'};
    // The server answers with the parameter as the file's name.
    script.renames["dados.txt"] = GetParam();
    std::filesystem::create_directories(folder_ / "dentro");
    connect(script, 0, 0);
    client::ReceiveRequest request{(folder_ / "dentro").string() + "/", Variant("dados.txt"), Variant(), 0};
    const BlockOutcome outcome = client::ReceiveFileBlocks(*remote_, request, blockSize_, counting());
    EXPECT_EQ(outcome.code, 1);
    // Every such name fails at the start (StartFailed), before any byte is written.
    EXPECT_EQ(outcome.reason, client::reasons::StartFailed);
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "dentro"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "fora.txt"));
}

// The pair constructor is needed for the last case; a plain literal would stop at the NUL and test
// "a" instead.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeNames,
                         ::testing::Values("../fora.txt", "..", ".", "", "sub/fora.txt", "..\\fora.txt",
                                           std::string("a\0b", 3)));

TEST_F(TransferBlocksTest, AReadOnlyFileOfTheSameNameIsReplaced)
{
    ReceptionScript script;
    script.files["dados.txt"] = {'n', 'o', 'v', 'o'};
    const auto existing = folder_.write("dados.txt", "antigo e maior");
    // Leaving only owner_read removes write permission from the existing file.
    std::filesystem::permissions(existing, std::filesystem::perms::owner_read);
    connect(script, 0, 0);
    client::ReceiveRequest request{folder_.path().string() + "/", Variant("dados.txt"), Variant(), 0};
    EXPECT_EQ(client::ReceiveFileBlocks(*remote_, request, blockSize_, counting()).code, 0);
    // The result is exactly "novo", so none of the longer old content survives past the new bytes.
    EXPECT_EQ(testsupport::readFile(existing), "novo");
}

TEST_F(TransferBlocksTest, CancelOrFailureInTheLoopRemovesThePartialFile)
{
    ReceptionScript script;
    // 40 bytes at 4 per packet would take ten packets; cancelling after two reports stops the loop
    // early.
    script.blockSize = 4;
    const std::string bytes = pattern(40);
    script.files["dados.txt"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    connect(script, 0, 0);
    cancelAfter_ = 2;
    client::ReceiveRequest request{folder_.path().string() + "/", Variant("dados.txt"), Variant(), 0};
    EXPECT_EQ(client::ReceiveFileBlocks(*remote_, request, blockSize_, counting()).code, 2);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "dados.txt"));

    // From here the script makes GetDataPacket fail, on the same server and connection.
    script.failures["GetDataPacket"] = {};
    server_->setScript(script);
    // The second run is not cancelled, so the failure, not a cancel, is what ends it. progress_
    // keeps its old entries, which is harmless with cancelling off.
    cancelAfter_ = -1;
    // The request is rebuilt because the first call may have changed its name and size.
    request = {folder_.path().string() + "/", Variant("dados.txt"), Variant(), 0};
    const BlockOutcome outcome = client::ReceiveFileBlocks(*remote_, request, blockSize_, counting());
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.reason, client::reasons::ReceivingFailed);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "dados.txt"));
}

} // namespace
