// The send and receipt buttons over real diskette folders, real Tirn1.so and Tirnc.so and a scripted
// MirrantClient.so: every result of a send, the checks before it, and the diskette that cannot be
// written to (a read-only mount) or cannot take the sent package back (a full one).
#include "frontend/PackageSending.h"
#include "frontend/HeaderFile.h"

#include "ChildRun.h"
#include "DriveFixture.h"
#include "FlushFailingDiskRun.h"
#include "FormFileFixture.h"
#include "compression/QorCompress.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace frontend;
using frontend::testing::DriveFixture;
namespace fs = std::filesystem;

namespace {

const std::string kHost = "recepcao.tirn.test";

// The drive step's recorder, with the send step's information messages and header writer.
class SendingRecorder : public SendingView {
public:
    SendingRecorder(DriveFixture& fixture) : fixture_(fixture) {}
    bool headerWrites = true;

    void showInformation(const std::string& text) override { fixture_.view.shown.push_back("information: " + text); }
    bool writeHeaderFile() override
    {
        if (!headerWrites) {
            fixture_.view.shown.push_back("error: header");
            return false;
        }
        WriteFormHeader(fixture_.fields, fixture_.workFolder, *fixture_.codeLibrary);
        return true;
    }

private:
    DriveFixture& fixture_;
};

class PackageSendingTest : public DriveFixture, public ::testing::Test {
protected:
    PackageSending sending() { return PackageSending(fields, view, recorder, {programFolder, workFolder}, *client, *codeLibrary, kHost); }

    // A valid form on the diskette, chosen in the drive list.
    std::string chooseForm(const std::string& bytes = identify_test::validForm().bytes())
    {
        putOnDiskette("FORM.TXT", bytes);
        select("A: ");
        EXPECT_TRUE(view.sendEnabled) << ::testing::PrintToString(view.shown);
        view.shown.clear();
        fs::remove(root / "client-calls.log");
        return bytes;
    }

    std::vector<std::string> workFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(workFolder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    SendingRecorder recorder{*this};
};

std::string sentCalls(const std::string& package)
{
    return "DefineComServer " + kHost + "\nSendFile " + package + "\n";
}

} // namespace

TEST_F(PackageSendingTest, RawFormIsPackedSentCopiedBackAndItsReceiptShown)
{
    const std::string form = chooseForm();
    view.answers = {true};
    sending().btnEnviarClick();

    EXPECT_EQ(clientCalls(), sentCalls(workFolder + "FORM.bvx") + "PrintComReceipt " + diskette.string() + "/FORM.bvx\n");
    EXPECT_EQ(view.shown, std::vector<std::string>{
                              "confirm: O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?"});
    const std::string onDiskette = (diskette / "FORM.bvx").string();
    EXPECT_EQ(fields.PackagePath, onDiskette);
    EXPECT_EQ(compression::qor::ListArchiveFiles(onDiskette), (std::vector<std::string>{"header.cfg", "FORM.TXT"}));
    std::vector<std::string> entries = {"FORM.TXT"};
    fs::create_directories(root / "out");
    compression::qor::ExpandArchiveFiles(&entries, onDiskette, (root / "out").string() + "/", true);
    EXPECT_EQ(testsupport::readFile(root / "out" / "FORM.TXT"), form);
    EXPECT_FALSE(view.sendEnabled);
    EXPECT_TRUE(view.receiptEnabled);
    EXPECT_TRUE(workFiles().empty());
    EXPECT_TRUE(std::count(view.statuses.begin(), view.statuses.end(), "Atualizando disquete. Aguarde..."));
    EXPECT_TRUE(std::count(view.statuses.begin(), view.statuses.end(), "Visualizando recibo. Aguarde..."));
    EXPECT_EQ(view.statuses.back(), "");

    // The receipt button shows the diskette copy's receipt again.
    fs::remove(root / "client-calls.log");
    sending().btnReciboClick();
    EXPECT_EQ(clientCalls(), "PrintComReceipt " + onDiskette + "\n");
}

TEST_F(PackageSendingTest, EachFailedSendShowsItsMessageAndEmptiesTheWindow)
{
    struct Case {
        int result;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {1, {"error: Ocorreu um erro no envio do formulário, devido a uma falha durante a transmissão."}},
        {2, {"information: O envio do formulário foi cancelado."}},
        {130, {"information: O envio do formulário foi cancelado."}},  // only the low seven bits count
        {10, {"error: O arquivo com os dados do formulário não é válido para ser enviando através do Mirrant."}},
        {13, {"error: Ocorreu um erro ao protocolar localmente os dados do envio."}},
        {8, {}},
        {25, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        resetDiskette();
        chooseForm();
        scriptClient("SendFile=" + std::to_string(c.result));
        const int resetsBefore = view.emptyDriveSelections;
        sending().btnEnviarClick();
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_EQ(clientCalls(), sentCalls(workFolder + "FORM.bvx"));
        EXPECT_EQ(view.emptyDriveSelections, resetsBefore + 1);
        EXPECT_FALSE(view.receiptEnabled);
        EXPECT_FALSE(fs::exists(diskette / "FORM.bvx"));
        EXPECT_TRUE(workFiles().empty());
        scriptClient("");
    }
}

TEST_F(PackageSendingTest, ChecksBeforeSendingStopEverything)
{
    // The form file changed after the selection.
    chooseForm();
    putOnDiskette("FORM.TXT", identify_test::validForm().bytes() + "x");
    sending().btnEnviarClick();
    EXPECT_EQ(view.shown, (std::vector<std::string>{
                              "error: O arquivo contido no disquete não é válido para ser enviado através do Brevane.",
                              "details: Este problema é devido a um dos seguintes motivos: \r\n"
                              "a) o arquivo não possui um formato reconhecido pelo Brevane;\r\n"
                              "b) o conteúdo do arquivo foi alterado; ou\r\n"
                              "b) o disquete original foi retirado do drive e substituído por outro."}));
    EXPECT_EQ(clientCalls(), "");
    EXPECT_EQ(view.emptyDriveSelections, 1);

    // The header cannot be written: its own message, then the packing one.
    resetDiskette();
    chooseForm();
    recorder.headerWrites = false;
    sending().btnEnviarClick();
    EXPECT_EQ(view.shown, (std::vector<std::string>{
                              "error: header",
                              "error: Erro ao compactar os dados. O envio da solicitação será cancelado."}));
    EXPECT_EQ(clientCalls(), "");
    EXPECT_TRUE(workFiles().empty());
}

TEST_F(PackageSendingTest, PackageAlreadyOnTheDisketteIsSentFromThereAndNotCopiedBack)
{
    const std::string form = identify_test::validForm().bytes();
    putOnDiskette("FORM.TXT", form);
    select("A: ");
    SendingRecorder builder(*this);
    ASSERT_TRUE(builder.writeHeaderFile());
    const std::string header = testsupport::readFile(workFolder + "header.cfg");
    resetDiskette();
    const fs::path package = putPackageOnDiskette("FORM.bvx", {{"header.cfg", header}, {"FORM.TXT", form}});
    scriptClient("FileSent=4");
    select("A: ");
    ASSERT_TRUE(fields.FormIsPackage);
    ASSERT_TRUE(view.sendEnabled) << ::testing::PrintToString(view.shown);
    fs::remove(root / "client-calls.log");
    // In the file clock's ticks, which print as a number.
    const auto before = fs::last_write_time(package).time_since_epoch().count();

    sending().btnEnviarClick();
    EXPECT_EQ(clientCalls(), sentCalls(package.string()));
    EXPECT_EQ(fields.PackagePath, package.string());
    EXPECT_EQ(fs::last_write_time(package).time_since_epoch().count(), before);
    EXPECT_EQ(std::count(view.statuses.begin(), view.statuses.end(), "Atualizando disquete. Aguarde..."), 0);
    EXPECT_TRUE(view.receiptEnabled);
}

TEST_F(PackageSendingTest, IncompleteLibraryGivesUpTheSendAndLeavesTheWindowAlone)
{
    chooseForm();
    // Another folder: the library already loaded from the program folder would be used again.
    const std::string elsewhere = (root / "outra").string() + "/";
    fs::create_directories(elsewhere);
    fs::copy_file(fs::path(FAKE_MIRRANT_INCOMPLETE) / "MirrantClient.so", elsewhere + "MirrantClient.so");
    MirrantClientDynamicInclude incomplete(elsewhere);
    PackageSending(fields, view, recorder, {programFolder, workFolder}, incomplete, *codeLibrary, kHost).btnEnviarClick();
    EXPECT_EQ(view.shown, std::vector<std::string>{
                              "error: Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja "
                              "atualizada."});
    EXPECT_EQ(view.emptyDriveSelections, 0);
    EXPECT_FALSE(view.sendEnabled);
    EXPECT_TRUE(workFiles().empty());
}

// Run again inside a private mount namespace: drive A is a read-only mount, drive C a full one.
TEST_F(PackageSendingTest, DisketteThatCannotBeWrittenOrFilled)
{
    if (const char* readOnly = std::getenv("TIRN_READONLY_DISKETTE")) {
        const std::string full = std::getenv("TIRN_FULL_DISKETTE");
        // Write-protected after the selection: caught before anything is packed or sent.
        qputenv("BREVANE_DRIVES", QByteArray::fromStdString(std::string("A=") + readOnly + "/:removable"));
        select("A: ");
        ASSERT_TRUE(view.sendEnabled) << ::testing::PrintToString(view.shown);
        fs::remove(root / "client-calls.log");
        view.shown.clear();
        sending().btnEnviarClick();
        EXPECT_EQ(view.shown, std::vector<std::string>{
                                  "error: O disquete está protegido contra gravação. Desproteja o disquete e repita "
                                  "esta operação novamente."});
        EXPECT_EQ(clientCalls(), "");
        EXPECT_TRUE(workFiles().empty());

        // Sent, but the diskette has no room for the package: the work folder keeps it.
        view = {};
        qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + full + "/:removable"));
        select("A: ");
        ASSERT_TRUE(view.sendEnabled) << ::testing::PrintToString(view.shown);
        view.shown.clear();
        sending().btnEnviarClick();
        const std::string kept = workFolder + "Enviados/FORM.bvx";
        EXPECT_EQ(view.shown, (std::vector<std::string>{
                                  "error: Erro ao copiar o arquivo " + workFolder + "FORM.bvx",
                                  "information: Ocorreu um erro ao copiar o arquivo enviado para o disquete. O "
                                  "formulário enviado, com o seu protocolo, foi guardado em \"" + kept + "\"."}));
        EXPECT_EQ(compression::qor::ListArchiveFiles(kept), (std::vector<std::string>{"header.cfg", "FORM.TXT"}));
        EXPECT_FALSE(fs::exists(fs::path(full) / "FORM.bvx"));
        EXPECT_FALSE(view.receiptEnabled);
        EXPECT_EQ(workFiles(), std::vector<std::string>{"Enviados"});
        return;
    }
    const std::string readOnly = (root / "protegido").string(), full = (root / "cheio").string();
    fs::create_directories(readOnly);
    fs::create_directories(full);
    root.write("protegido/FORM.TXT", identify_test::validForm().bytes());
    const std::string bulky = identify_test::bulkyForm();
    root.write("bulky/FORM.TXT", bulky);
    // Room for the form and the write-protection test, not for the package.
    const std::string size = std::to_string((bulky.size() + 4095) / 4096 * 4 + 4);
    const std::string script = "mount --bind '" + readOnly + "' '" + readOnly + "' && mount -o remount,bind,ro '"
        + readOnly + "' && mount -t tmpfs -o size=" + size + "k tmpfs '" + full + "' && cp '" + root.path().string()
        + "/bulky/FORM.TXT' '" + full + "/' || exit 77; echo MOUNTED; TIRN_READONLY_DISKETTE='" + readOnly
        + "' TIRN_FULL_DISKETTE='" + full + "' exec \"$0\" --gtest_filter=PackageSendingTest.DisketteThatCannotBeWrittenOrFilled";
    testsupport::expectMountedRunPasses(script, "root and unshare");
}

// The work folder on a disk that finds out it is full only when the package is closed: the package
// is not taken for written, nothing is sent and the diskette keeps the form as it was.
TEST_F(PackageSendingTest, PackageWhoseCloseFailsIsNotSent)
{
    const std::string disk = testsupport::flushFailingDisk();
    if (disk.empty()) {
        // Room for the header file, not for the package of a bulky form.
        testsupport::expectRunOnFlushFailingDisk(root / "trabalho", 4096,
                                                 "PackageSendingTest.PackageWhoseCloseFailsIsNotSent");
        return;
    }
    workFolder = disk + "/";
    const std::string form = chooseForm(identify_test::bulkyForm());
    sending().btnEnviarClick();
    EXPECT_EQ(view.shown,
              std::vector<std::string>{"error: Erro ao compactar os dados. O envio da solicitação será cancelado."});
    EXPECT_EQ(clientCalls(), "");
    EXPECT_EQ(view.emptyDriveSelections, 1);
    EXPECT_TRUE(testsupport::readFile(diskette / "FORM.TXT") == form) << "the form on the diskette changed";
    EXPECT_FALSE(fs::exists(diskette / "FORM.bvx"));
    EXPECT_TRUE(workFiles().empty());
}
