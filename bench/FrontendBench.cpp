// The whole road of one submission on loopback (choose the drive, identify, pack, send through
// MirrantClient.so to the stand-in reception server, copy back), against a plain TCP copy.
#include "FormFileFixture.h"
#include "PlainTcpCopy.h"
#include "RatioReporter.h"
#include "ReceptionServer.h"
#include "client/ShortString.h"
#include "frontend/DriveSelection.h"
#include "frontend/HeaderFile.h"
#include "frontend/PackageSending.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr int PackageSizes[]{64 << 10, 1 << 20, 8 << 20};
constexpr int TransferBlock = 32 << 10;
// Random letters and digits pack to about this share of their size.
constexpr double PackedShare = 0.76;

// The steps' messages end the measurement; nothing is asked of anyone.
class QuietWindow : public frontend::SelectionView, public frontend::SendingView {
public:
    QuietWindow(frontend::PrincipalFields& fields, std::string workFolder, frontend::FileCodeLibrary& codes)
        : fields_(fields), workFolder_(std::move(workFolder)), codes_(codes)
    {
    }
    std::string failure;
    bool sendEnabled = false;

    void setStatus(const std::string&) override {}
    void showError(const std::string& text, const std::string&) override { failure = text; }
    void showMessage(const std::string& text) override { failure = text; }
    void showInformation(const std::string& text) override { failure = text; }
    bool confirm(const std::string&) override { return false; }
    bool openPage(const std::string&) override { return false; }
    void showRequestData() override {}
    void clearRequestData() override {}
    void selectEmptyDrive() override {}
    void enableSend(bool enabled) override { sendEnabled = enabled; }
    void enableReceipt(bool) override {}
    void runReceipt() override {}
    void endApplication() override { failure = "the program would end"; }
    bool writeHeaderFile() override
    {
        frontend::WriteFormHeader(fields_, workFolder_, codes_);
        return true;
    }

private:
    frontend::PrincipalFields& fields_;
    std::string workFolder_;
    frontend::FileCodeLibrary& codes_;
};

// A valid form of random lines whose package comes to about `packageSize` bytes.
std::string formOfPackageSize(int packageSize)
{
    std::mt19937 random(packageSize);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const auto lines = static_cast<std::size_t>(packageSize / PackedShare / 80);
    identify_test::Segments segments(3);
    for (std::size_t line = 0; line < lines; ++line) {
        std::string text(78, ' ');
        for (auto& c : text)
            c = letters[random() % letters.size()];
        segments[line % 3].push_back(std::move(text));
    }
    return identify_test::validForm({}, segments).bytes();
}

// Program folder, diskette and reception server shared by every run.
struct Road {
    fs::path root;
    std::string programFolder, workFolder;
    fs::path diskette;
    std::unique_ptr<frontend::MirrantClientDynamicInclude> client;
    std::unique_ptr<standins::ReceptionServer> server;
    std::string serverAddress;
};

Road& road()
{
    static Road road;
    return road;
}

void prepareRoad(const fs::path& binFolder)
{
    Road& r = road();
    r.root = fs::temp_directory_path() / ("brevane-bench-" + std::to_string(std::random_device()()));
    r.programFolder = (r.root / "program").string() + "/";
    r.workFolder = r.programFolder + "Trabalho/";
    r.diskette = r.root / "diskette";
    fs::create_directories(r.workFolder);
    fs::create_directories(r.diskette);
    for (const char* library : {"MirrantClient.so", "Tirn1.so", "Tirnc.so", "impborl.so"})
        fs::copy_file(binFolder / library, r.programFolder + library);
    r.client = std::make_unique<frontend::MirrantClientDynamicInclude>(r.programFolder);
    unsigned char noServerList[256];
    client::toShortString((r.root / "sem-lista.cfg").string(), noServerList, client::ShortStringMax);
    if (r.client->usable())
        r.client->exports().DefineComCfgFile(noServerList);
    // The window always sends to the reception port; a loopback address of its own avoids a demo's server.
    for (int host = 221; host < 231 && !r.server; ++host) {
        r.serverAddress = "127.0.0." + std::to_string(host);
        try {
            r.server = std::make_unique<standins::ReceptionServer>(r.serverAddress, frontend::PackageSending::kReceptionPort);
        } catch (const std::exception&) {
        }
    }
    qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + r.diskette.string() + "/:removable"));
}

void wholeRoad(benchmark::State& state)
{
    Road& r = road();
    if (!r.client->usable() || !r.server) {
        state.SkipWithError("MirrantClient.so or the reception server is not available");
        return;
    }
    fs::remove_all(r.diskette);
    fs::create_directories(r.diskette);
    std::ofstream(r.diskette / "FORM.TXT", std::ios::binary) << formOfPackageSize(static_cast<int>(state.range(0)));
    frontend::FileCodeLibrary codes;
    codes.load(r.programFolder);
    frontend::PrincipalFields fields;
    QuietWindow window(fields, r.workFolder, codes);
    const frontend::BrevaneFolders folders{r.programFolder, r.workFolder};
    frontend::DriveSelection selection(fields, window, folders, r.client->exports(), codes);
    frontend::PackageSending sending(fields, window, window, folders, *r.client, codes, r.serverAddress);
    const fs::path sent = r.diskette / "FORM.bvx";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(sent);
        state.ResumeTiming();
        selection.DriveChanged("A: ");
        if (window.sendEnabled)
            sending.btnEnviarClick();
        if (!window.failure.empty() || !fs::exists(sent)) {
            state.SkipWithError(("the road stopped: " + window.failure).c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(sent)));
    state.counters["package_bytes"] = static_cast<double>(fs::file_size(sent));
}

std::string nameOf(const char* what, int size)
{
    return std::string(what) + "/" + std::to_string(size >> 10) + "KiB/" + std::to_string(size) + "/real_time";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library outlives the application object, as in the program itself.
    prepareRoad(fs::path(argv[0]).parent_path().parent_path() / "bin");
    {
        QApplication application(argc, argv);
        benchmark::RegisterBenchmark((std::string("plain_tcp_copy/") + std::to_string(TransferBlock >> 10) + "KiB").c_str(),
                                     bench::plainTcpCopy)
            ->Arg(TransferBlock)
            ->UseRealTime();
        for (const int size : PackageSizes)
            benchmark::RegisterBenchmark((std::string("whole_road/") + std::to_string(size >> 10) + "KiB").c_str(),
                                         wholeRoad)
                ->Arg(size)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const auto plain = reporter.times.find(nameOf("plain_tcp_copy", TransferBlock));
        for (const int size : PackageSizes) {
            const auto whole = reporter.times.find(nameOf("whole_road", size));
            if (plain == reporter.times.end() || whole == reporter.times.end())
                continue;
            // Plain copy: nanoseconds per 32 KiB block; the road: milliseconds per package of about `size`.
            const double plainMsPerMiB = plain->second * ((1 << 20) / TransferBlock) / 1e6;
            const double roadMsPerMiB = whole->second / (static_cast<double>(size) / (1 << 20));
            std::printf("ratio: the whole road of a %d KiB package takes %.1f ms per MiB, a plain TCP copy %.3f ms "
                        "per MiB: %.4f of its speed\n",
                        size >> 10, roadMsPerMiB, plainMsPerMiB, plainMsPerMiB / roadMsPerMiB);
        }
        benchmark::Shutdown();
    }
    road().server.reset();
    std::error_code ignored;
    fs::remove_all(road().root, ignored);
    return 0;
}
