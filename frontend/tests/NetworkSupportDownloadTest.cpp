// The network-support download against a real FTP server on loopback: the installer arrives and
// starts, each failing step is named with the address to fetch it by hand, and leaving stops it.
#include "frontend/NetworkSupportDownload.h"

#include "FtpServerProcess.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace frontend;
namespace fs = std::filesystem;

namespace {

const std::string kAddress = "ftp://ftp.tirn.test/pub/ambrel/suporte/InstalaWS2.exe";

// Builds the text that RecordingDownloadView records for a failed step, with its "error: " prefix
// and the manual download address at the end.
std::string failure(const std::string& step)
{
    return "error: Ocorreu um erro durante " + step + ". Você também poderá obter esta atualização no endereço "
        + kAddress;
}

class RecordingDownloadView : public DownloadView {
public:
    std::vector<std::string> shown;
    std::vector<std::string> statuses;
    std::vector<std::string> started;
    bool shellWorks = true;
    bool drivesDisabled = false;
    int closes = 0;
    std::function<void(const std::string&)> onStatus;

    void setStatus(const std::string& text) override
    {
        // Equal consecutive statuses are stored once, so repeated progress texts collapse and a
        // case can check which status came just before the last one.
        if (statuses.empty() || statuses.back() != text)
            statuses.push_back(text);
        // Runs during the download, so a case can act in the middle of a transfer, as the abort
        // case does.
        if (onStatus)
            onStatus(text);
    }
    void showError(const std::string& text) override { shown.push_back("error: " + text); }
    void disableDrives() override { drivesDisabled = true; }
    bool startInstaller(const std::string& path) override
    {
        started.push_back(path);
        // When set to false, this reports that the installer could not be started.
        return shellWorks;
    }
    void closeWindow() override { ++closes; }
};

class NetworkSupportDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<testsupport::FtpServerProcess>(served_.path().string());
        // A port of 0 means the server never started; its log goes into the failure message.
        if (server_->port() == 0)
            GTEST_FAIL() << "the FTP server did not start: " << server_->log();
        site_ = {"ftp.tirn.test", server_->port(), "brevane@tirn.test", kAddress};
        fs::create_directories(workFolder());
    }

    std::string workFolder() const { return (work_ / "Trabalho").string() + "/"; }
    std::string installer() const { return workFolder() + "InstalaWS2.exe"; }
    // Makes a new download object for each run, all reporting to the same view_.
    void run(NetworkSupportSite site) { NetworkSupportDownload(view_, workFolder(), std::move(site)).WMDownloadNetworkSupport(); }

    // Lets ftp.tirn.test, the host in site_, be resolved during the tests.
    testsupport::LoopbackHostNames names_{"ftp.tirn.test"};
    testsupport::TestFolder served_;
    testsupport::TestFolder work_;
    std::unique_ptr<testsupport::FtpServerProcess> server_;
    NetworkSupportSite site_;
    RecordingDownloadView view_;
};

} // namespace

TEST_F(NetworkSupportDownloadTest, InstallerArrivesWholeAndStartsThenTheWindowCloses)
{
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", bytes);
    work_.write("Trabalho/InstalaWS2.exe", "an old one");

    run(site_);
    EXPECT_TRUE(view_.shown.empty()) << ::testing::PrintToString(view_.shown);
    EXPECT_EQ(testsupport::readFile(installer()), bytes);
    EXPECT_EQ(view_.started, std::vector<std::string>{installer()});
    EXPECT_TRUE(view_.drivesDisabled);
    EXPECT_EQ(view_.closes, 1);
    ASSERT_GE(view_.statuses.size(), 3u);
    EXPECT_EQ(view_.statuses.front(), "Conectando com o computador do Tirn. Aguarde...");
    EXPECT_EQ(view_.statuses.back(), "Atualizando o suporte de rede. Aguarde...");
    // The final progress text reports the full size; it comes just before the status shown while
    // the installer starts.
    EXPECT_EQ(view_.statuses[view_.statuses.size() - 2], "Recebendo atualização do suporte de rede (300000/300000). Aguarde...");
}

TEST_F(NetworkSupportDownloadTest, EachFailingStepIsNamedAndTheWindowCloses)
{
    // The support folder exists but has no installer, so only the download step fails.
    served_.write("pub/ambrel/suporte/Outro.exe", "x");
    struct Case {
        const char* what;
        NetworkSupportSite site;
        std::vector<std::string> shown;
    };
    auto refused = site_;
    // Nothing listens on this port, so the connection is refused.
    refused.port = testsupport::unusedLoopbackPort();
    auto unknown = site_;
    unknown.host = "ftp.nowhere.invalid";
    const std::vector<Case> cases = {
        {"missing file", site_, {failure("o download da atualização do suporte de rede")}},
        {"refused connection", refused, {failure("o estabelecimento da conexão com o computador do Tirn")}},
        {"unknown host", unknown,
         {failure("a localização do computador do Tirn"),
          failure("o download da atualização do suporte de rede  - Host ftp.nowhere.invalid not found")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with a clean view, because the view's lists only grow.
        view_ = {};
        run(c.site);
        EXPECT_EQ(view_.shown, c.shown);
        EXPECT_TRUE(view_.started.empty());
        EXPECT_EQ(view_.closes, 1);
        // A failed step leaves no installer file behind, not even part of one.
        EXPECT_FALSE(fs::exists(installer()));
    }

    // Without the support folder the step of finding it is the one named.
    fs::remove_all(served_.path() / "pub" / "ambrel" / "suporte");
    view_ = {};
    run(site_);
    EXPECT_EQ(view_.shown, std::vector<std::string>{failure("a localização do suporte de rede no computador do Tirn")});
}

TEST_F(NetworkSupportDownloadTest, ShellThatCannotStartTheInstallerIsReported)
{
    // Only the two bytes "MZ"; the content does not matter, because the view decides whether the
    // start succeeds.
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", "MZ");
    view_.shellWorks = false;
    run(site_);
    // This message has no download address, unlike the failures of the network steps.
    EXPECT_EQ(view_.shown, std::vector<std::string>{"error: Ocorreu um erro durante a atualização do suporte de rede."});
    EXPECT_EQ(view_.closes, 1);
}

TEST_F(NetworkSupportDownloadTest, LeavingDuringTheTransferStopsItSilently)
{
    // At 16 MiB, the transfer is still running when the first "Recebendo" status arrives.
    served_.write("pub/ambrel/suporte/InstalaWS2.exe", std::string(16 * 1024 * 1024, 'w'));
    NetworkSupportDownload download(view_, workFolder(), site_);
    // The abort is called from inside setStatus, on the same call stack as the running transfer.
    view_.onStatus = [&](const std::string& text) {
        if (text.starts_with("Recebendo"))
            download.abort();
    };
    download.WMDownloadNetworkSupport();
    EXPECT_TRUE(view_.shown.empty()) << ::testing::PrintToString(view_.shown);
    EXPECT_TRUE(view_.started.empty());
    EXPECT_EQ(view_.closes, 1);
    EXPECT_FALSE(fs::exists(installer()));
}
