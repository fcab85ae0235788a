// The stand-in reception server's own housekeeping: uploads on disk, the bounded call log.
#include "ReceptionServer.h"
#include "TestFolder.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/SocketConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

// Sorted, so that folderHolds can compare a listing with an expected list whatever order the
// directory yields its entries in.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits, with a deadline, until the folder holds these files.
bool folderHolds(const std::string& folder, const std::vector<std::string>& names)
{
    // The listing is polled every 5 ms rather than read once, since the server may still be
    // removing a file after the client's call has returned; the 10 s deadline turns a file that
    // never goes into a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (filesIn(folder) != names) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ReceptionServerTest : public ::testing::Test {
protected:
    // Port 0 lets the server take any free port, read back through port(); an empty work folder
    // has the server make one of its own. The connection is opened here, so every remote() call
    // needs start first.
    void start(ReceptionScript script = {}, std::string workFolder = {})
    {
        server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0, std::move(script), std::move(workFolder));
        client::SetConnectionServer(connection_, "127.0.0.1", server_->port());
        connection_.Open();
    }

    // A new MirrantServer over the one open connection on each call.
    client::MirrantServer remote() { return client::MirrantServer(connection_.AppServer()); }

    // Announces an upload of the bytes and sends them in packets of 1000.
    void upload(const std::string& name, const Bytes& bytes)
    {
        remote().SendControlPacket(client::BuildControlPacket("Bolsa", "2.1", name, double(bytes.size()), 1, "127.0.0.9"));
        remote().SendFile(name);
        // One 1000-byte block is reused for every packet: 25500 bytes go as 26 packets, the last
        // with n = 500, so only the count tells the server how much of the block is new, the rest
        // holding bytes of the packet before.
        Variant block = Variant::byteArray(1, Bytes(1000));
        for (std::size_t at = 0; at < bytes.size(); at += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, bytes.size() - at);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, block.bytes().begin());
            Variant count(static_cast<std::int32_t>(n));
            remote().SendDataPacket(block, count);
        }
    }

    std::unique_ptr<ReceptionServer> server_;
    client::TSocketConnection connection_;
};

// Deterministic bytes whose values shift every 253 bytes, so a packet lost, repeated or put out of
// order changes what the server receives.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 253);
    return bytes;
}

} // namespace

TEST_F(ReceptionServerTest, UploadsGoToTheWorkFolderAndOnlyValidOnesStay)
{
    start();
    const std::string folder = server_->workFolder();
    // 25500 is not a multiple of 1000, so the last packet is a partial one.
    const Bytes bytes = pattern(25500);
    upload("A.LZH", bytes);
    EXPECT_TRUE(remote().ValidFile(0));
    EXPECT_EQ(server_->receivedFiles().at("A.LZH"), bytes);
    // Only the count and size of the file on disk are checked, not the name the server gave it.
    const std::vector<std::string> kept = filesIn(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::file_size(fs::path(folder) / kept[0]), bytes.size());

    // An upload the client leaves unfinished goes with its connection.
    upload("B.LZH", pattern(2000));
    // B's data is in the folder, but with no ValidFile call its upload is left unfinished.
    EXPECT_EQ(filesIn(folder).size(), 2u);
    connection_.Close();
    EXPECT_TRUE(folderHolds(folder, kept));
    EXPECT_EQ(server_->receivedFiles().size(), 1u);

    // The server made the folder, so it takes it away.
    server_.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ReceptionServerTest, AGivenWorkFolderKeepsWhatWasReceived)
{
    // The test owns this folder; the server only writes into it and leaves it and its files
    // behind.
    testsupport::TestFolder given;
    start({}, given.path().string());
    upload("A.LZH", pattern(3000));
    EXPECT_TRUE(remote().ValidFile(0));
    connection_.Close();
    server_.reset();
    const std::vector<std::string> left = filesIn(given.path().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::file_size(given.path() / left[0]), 3000u);
}

TEST_F(ReceptionServerTest, WithoutKeepingUploadsOnlyTheirSizeCounts)
{
    ReceptionScript script;
    // With uploads not kept, receivedFiles stays empty, yet A is still valid: its size is what
    // counts.
    script.keepUploads = false;
    start(script);
    upload("A.LZH", pattern(3000));
    EXPECT_TRUE(remote().ValidFile(0));
    EXPECT_TRUE(server_->receivedFiles().empty());
    upload("B.LZH", pattern(3000));
    // Naming B again after its 3000 bytes, with no data after it, makes ValidFile(0) report false.
    remote().SendFile("B.LZH");
    EXPECT_FALSE(remote().ValidFile(0));
}

TEST_F(ReceptionServerTest, TheCallLogKeepsTheLatestCalls)
{
    start();
    // CreateObject is call 1, the loop makes calls − 2 AcceptingConnections and SendFile is the
    // last, so LogLimit + 10 calls in all: the 10 oldest, CreateObject among them, drop out and
    // the log starts with an AcceptingConnections.
    const std::size_t calls = ReceptionServer::LogLimit + 10;
    Variant busy;
    // CreateObject was the first call; the rest are AcceptingConnections but the last.
    for (std::size_t i = 2; i < calls; ++i)
        remote().AcceptingConnections(busy);
    remote().SendFile("LAST.LZH");
    const std::vector<standins::LoggedCall> log = server_->calls();
    ASSERT_EQ(log.size(), ReceptionServer::LogLimit);
    EXPECT_EQ(log.front().name, "AcceptingConnections");
    EXPECT_EQ(log.back().name, "SendFile");
    EXPECT_EQ(log.back().detail, "LAST.LZH");
}
