// FtpClient against a real FTP server on loopback: the file arrives byte for byte, each failing
// step is named, and an abort stops the transfer leaving nothing behind.
#include "platform/FtpClient.h"

#include "FtpServerProcess.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

namespace platform {

// Declared in platform so googletest finds it by argument lookup when printing a failure. A value
// outside the named ones prints as its number.
static void PrintTo(FtpFailure failure, std::ostream* out)
{
    switch (failure) {
    case FtpFailure::InvalidHost: *out << "InvalidHost"; return;
    case FtpFailure::ConnectionFailed: *out << "ConnectionFailed"; return;
    case FtpFailure::ChangeFolder: *out << "ChangeFolder"; return;
    case FtpFailure::Download: *out << "Download"; return;
    case FtpFailure::Other: *out << "Other"; return;
    }
    *out << "FtpFailure " << static_cast<int>(failure);
}

} // namespace platform

namespace {

// Bytes an ASCII-mode transfer would change: every value, line ends and zeros among them.
std::string installerBytes(std::size_t size)
{
    // The fixed seed serves the same bytes on every run. The explicit count of 6 is needed because
    // the literal holds a NUL, which would otherwise end it early.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    bytes.replace(0, 6, "\r\n\n\r\0\x1a", 6);
    return bytes;
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server serves the served_ folder. Port 0 means it did not start, and the fatal
        // failure in SetUp keeps the test body from running.
        server_ = std::make_unique<testsupport::FtpServerProcess>(served_.path().string());
        if (server_->port() == 0)
            GTEST_FAIL() << "the FTP server did not start: " << server_->log();
    }
    // Every request asks for the same local path in target_, whatever the remote file name, so the
    // checks below know where to look.
    platform::FtpRequest request(const std::string& fileName = "InstalaWS2.exe") const
    {
        platform::FtpRequest r;
        r.host = "ftp.tirn.test";
        r.port = server_->port();
        r.password = "brevane@tirn.test";
        r.folders = {"pub", "ambrel", "suporte"};
        r.fileName = fileName;
        r.localPath = (target_ / "InstalaWS2.exe").string();
        return r;
    }

    // Members are destroyed in reverse order. server_ goes first, before the folders it serves are
    // removed, and names_ is the last to go.
    testsupport::LoopbackHostNames names_{"ftp.tirn.test"};
    testsupport::TestFolder served_;
    testsupport::TestFolder target_;
    std::unique_ptr<testsupport::FtpServerProcess> server_;
};

} // namespace

TEST_F(FtpClientTest, FetchesTheFileByteForByteThroughEachFolder)
{
    // 3 MiB plus 17 bytes, 3145745 in all.
    const std::string bytes = installerBytes(3 * 1024 * 1024 + 17);
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", bytes);

    std::int64_t lastReceived = -1, lastTotal = -1;
    bool receivedNeverFell = true;
    platform::FtpClient client;
    // Across all calls received must never fall, and the last call must report the full size as
    // both received and total.
    client.download(request(), [&](std::int64_t received, std::int64_t total) {
        receivedNeverFell = receivedNeverFell && received >= lastReceived;
        lastReceived = received;
        lastTotal = total;
    });

    EXPECT_EQ(testsupport::readFile(target_ / "InstalaWS2.exe"), bytes);
    EXPECT_TRUE(receivedNeverFell);
    EXPECT_EQ(lastReceived, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(bytes.size()));
    // The host name is looked up exactly once.
    EXPECT_EQ(names_.asked, std::vector<std::string>{"ftp.tirn.test"});
}

TEST_F(FtpClientTest, EachFailingStepIsNamedAndLeavesNoFile)
{
    // A different file sits in the right folder and the wanted file sits on another path. The
    // missing-file case must therefore fail at Download, and the missing-folder case at
    // ChangeFolder.
    served_.write("pub/ambrel/suporte/Outro.exe", "x");
    served_.write("pub/outra/suporte/InstalaWS2.exe", "x");
    struct Case {
        const char* what;
        platform::FtpRequest request;
        platform::FtpFailure failure;
    };
    auto missingFolder = request();
    missingFolder.folders = {"pub", "ambrel", "nada"};
    auto refused = request();
    // A loopback port with nothing listening, so the connection is refused. The reserved
    // ".invalid" name never resolves.
    refused.port = testsupport::unusedLoopbackPort();
    auto unknownHost = request();
    unknownHost.host = "nowhere.invalid";
    const std::vector<Case> cases = {
        {"missing file", request(), platform::FtpFailure::Download},
        {"missing folder", missingFolder, platform::FtpFailure::ChangeFolder},
        {"refused connection", refused, platform::FtpFailure::ConnectionFailed},
        {"unknown host", unknownHost, platform::FtpFailure::InvalidHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FtpClient client;
        try {
            client.download(c.request, {});
            ADD_FAILURE() << "the download succeeded";
        } catch (const platform::FtpError& error) {
            EXPECT_EQ(error.failure(), c.failure) << error.what();
            EXPECT_STRNE(error.what(), "");
        }
        // No case leaves a local file, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(c.request.localPath));
    }
    // The unknown name still went through the test's name lookup, so InvalidHost comes from that
    // lookup failing.
    EXPECT_EQ(names_.asked.back(), "nowhere.invalid");
}

TEST_F(FtpClientTest, AbortDuringTheTransferStopsItAndRemovesThePart)
{
    // 16 MiB keeps the transfer running when the first progress report arrives.
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", installerBytes(16 * 1024 * 1024));
    platform::FtpClient client;
    std::int64_t receivedAtAbort = 0;
    EXPECT_THROW(client.download(request(),
                                 [&](std::int64_t received, std::int64_t) {
                                     if (received > 0 && receivedAtAbort == 0) {
                                         receivedAtAbort = received;
                                         // abort() is called from inside the progress report, and
                                         // download then ends with FtpAborted instead of
                                         // returning.
                                         client.abort();
                                     }
                                 }),
                 platform::FtpAborted);
    EXPECT_GT(receivedAtAbort, 0);
    EXPECT_FALSE(std::filesystem::exists(request().localPath));

    // The same client fetches again afterwards.
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", "small");
    // The same client, after an abort, downloads normally again.
    client.download(request(), {});
    EXPECT_EQ(testsupport::readFile(target_ / "InstalaWS2.exe"), "small");
}

TEST_F(FtpClientTest, AFailureInsideTheProgressReportEndsTheDownloadWithIt)
{
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", installerBytes(4 * 1024 * 1024));
    platform::FtpClient client;
    try {
        // The exception thrown inside the report leaves download unchanged, with its own type and
        // text, and the partly written file is removed.
        client.download(request(), [](std::int64_t received, std::int64_t) {
            if (received > 0)
                throw std::runtime_error("janela fechada");
        });
        ADD_FAILURE() << "the download succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "janela fechada");
    }
    EXPECT_FALSE(std::filesystem::exists(request().localPath));
}
