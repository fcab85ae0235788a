// One submission's whole road on loopback, as the front-end runs it, timed step by step.
#include "WholeRoad.h"

#include "FormFileFixture.h"
#include "client/library/ShortString.h"
#include "frontend/DriveSelection.h"
#include "frontend/HeaderFile.h"
#include "frontend/PackageSending.h"

#include <QByteArray>
#include <QtGlobal>

#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// setStatus compares against this text exactly. A different text leaves copyBackStarted at its
// default value and spoils the copyBack and protocolRecord times.
const std::string CopyBackStatus = "Atualizando disquete. Aguarde...";

// Asks nothing of anyone; a message ends the road, and the status line marks the copy back.
class QuietWindow : public frontend::SelectionView, public frontend::SendingView {
public:
    // Keeps references to fields and codes, so both must outlive the window, as the locals of run
    // do.
    QuietWindow(frontend::PrincipalFields& fields, std::string workFolder, frontend::FileCodeLibrary& codes)
        : fields_(fields), workFolder_(std::move(workFolder)), codes_(codes)
    {
    }
    // Any error, message or information text lands here, and run throws when it is not empty.
    std::string failure;
    bool sendEnabled = false;
    Clock::time_point copyBackStarted;

    void setStatus(const std::string& text) override
    {
        if (text == CopyBackStatus)
            copyBackStarted = Clock::now();
    }
    void showError(const std::string& text, const std::string&) override { failure = text; }
    void showMessage(const std::string& text) override { failure = text; }
    void showInformation(const std::string& text) override { failure = text; }
    // Every question is answered no.
    bool confirm(const std::string&) override { return false; }
    bool openPage(const std::string&) override { return false; }
    void showRequestData() override {}
    void clearRequestData() override {}
    void selectEmptyDrive() override {}
    void enableSend(bool enabled) override { sendEnabled = enabled; }
    void enableReceipt(bool) override {}
    void runReceipt() override {}
    void endApplication() override { failure = "the program would end"; }
    // Writes the header through WriteFormHeader and always reports success.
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

} // namespace

WholeRoad::WholeRoad(const fs::path& binFolder, std::string serverAddress) : serverAddress_(std::move(serverAddress))
{
    // A random suffix gives each instance a folder of its own under the temporary directory.
    root_ = fs::temp_directory_path() / ("brevane-bench-" + std::to_string(std::random_device()()));
    // The trailing slash matters: library names and "Trabalho/" are appended by plain string
    // concatenation.
    programFolder_ = (root_ / "program").string() + "/";
    workFolder_ = programFolder_ + "Trabalho/";
    diskette_ = root_ / "diskette";
    fs::create_directories(workFolder_);
    fs::create_directories(diskette_);
    // Each copy fails if the library is missing from binFolder, since copy_file throws then.
    for (const char* library : {"MirrantClient.so", "Tirn1.so", "Tirnc.so", "impborl.so"})
        fs::copy_file(binFolder / library, programFolder_ + library);
    client_ = std::make_unique<frontend::MirrantClientDynamicInclude>(programFolder_);
    unsigned char noServerList[256];
    client::toShortString((root_ / "sem-lista.cfg").string(), noServerList, client::ShortStringMax);
    // DefineComCfgFile is called only when the loaded library is usable.
    if (client_->usable())
        client_->exports().DefineComCfgFile(noServerList);
    // The front-end always sends to the reception port; a loopback address of its own avoids a
    // demo's server.
    for (int host = 221; host < 231 && serverAddress_.empty(); ++host) {
        try {
            const std::string address = "127.0.0." + std::to_string(host);
            server_ = std::make_unique<standins::ReceptionServer>(address, frontend::PackageSending::kReceptionPort);
            serverAddress_ = address;
        } catch (const std::exception&) {
        }
    }
    if (server_)
        server_->setLogSink([this](const standins::LoggedCall& call) {
            // Guarded by the same mutex as callTimes and clearCalls.
            std::lock_guard lock(mutex_);
            callTimes_.emplace(call.name, Clock::now());
        });
    // Maps drive A to the diskette folder as a removable drive.
    qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + diskette_.string() + "/:removable"));
}

WholeRoad::~WholeRoad()
{
    server_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string WholeRoad::formOfSize(std::size_t bytes)
{
    // Seeded with the size, so the same size always gives the same form.
    std::mt19937 random(static_cast<unsigned>(bytes));
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    identify_test::Segments segments(3);
    // Writes bytes / 80 lines of 78 characters, dealt in turn to three segments. For example, 8000
    // bytes give 100 lines: 34, 33 and 33 per segment.
    for (std::size_t line = 0; line < bytes / 80; ++line) {
        std::string text(78, ' ');
        for (auto& c : text)
            c = letters[random() % letters.size()];
        segments[line % 3].push_back(std::move(text));
    }
    return identify_test::validForm({}, segments).bytes();
}

void WholeRoad::insertDiskette(const std::string& form)
{
    fs::remove_all(diskette_);
    fs::create_directories(diskette_);
    std::ofstream(formPath(), std::ios::binary) << form;
}

void WholeRoad::insertDisketteCopying(const fs::path& form)
{
    fs::remove_all(diskette_);
    fs::create_directories(diskette_);
    fs::copy_file(form, formPath());
}

std::map<std::string, Clock::time_point> WholeRoad::callTimes()
{
    std::lock_guard lock(mutex_);
    return callTimes_;
}

void WholeRoad::clearCalls()
{
    std::lock_guard lock(mutex_);
    callTimes_.clear();
}

RoadSteps WholeRoad::run()
{
    // Removing the previous sent package lets the existence check below prove that this run wrote
    // it.
    fs::remove(sentPath());
    clearCalls();
    frontend::FileCodeLibrary codes;
    codes.load(programFolder_);
    frontend::PrincipalFields fields;
    QuietWindow window(fields, workFolder_, codes);
    const frontend::BrevaneFolders folders{programFolder_, workFolder_};
    frontend::DriveSelection selection(fields, window, folders, client_->exports(), codes);
    frontend::PackageSending sending(fields, window, window, folders, *client_, codes, serverAddress_);

    const Clock::time_point start = Clock::now();
    // Selecting the drive runs the verification; enableSend records whether sending may follow.
    selection.DriveChanged("A: ");
    const Clock::time_point selected = Clock::now();
    // When send stays disabled, no package is written and the check below throws.
    if (window.sendEnabled)
        sending.btnEnviarClick();
    const Clock::time_point end = Clock::now();
    if (!window.failure.empty() || !fs::exists(sentPath()))
        throw std::runtime_error("the road stopped: " + window.failure);

    RoadSteps steps{};
    steps.verification = selected - start;
    steps.copyBack = end - window.copyBackStarted;
    const auto calls = callTimes();
    const auto at = [&](const char* name) {
        const auto found = calls.find(name);
        return found == calls.end() ? end : found->second;
    };
    if (calls.empty()) {
        // A server elsewhere: the send is one step.
        steps.transfer = window.copyBackStarted - selected;
        return steps;
    }
    // Packing runs up to CreateObject, transfer from CreateObject to Protocolate, and the protocol
    // record from Protocolate to the copy-back status; blocks is a span inside transfer.
    steps.packing = at("CreateObject") - selected;
    steps.transfer = at("Protocolate") - at("CreateObject");
    steps.protocolRecord = window.copyBackStarted - at("Protocolate");
    steps.blocks = at("ValidFile") - at("SendFile");
    return steps;
}

} // namespace bench
