// Every outcome of choosing a drive, over real diskette folders, real Tirn1.so and Tirnc.so, and a
// scripted MirrantClient.so.
#include "frontend/DriveSelection.h"
#include "frontend/HeaderFile.h"

#include "DriveFixture.h"
#include "FormFileFixture.h"
#include "NamedPipe.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace frontend;
using frontend::testing::DriveFixture;

namespace {

// The message shared by every case where the diskette's file cannot be identified or verified: a
// damaged checksum, bytes that are not a form, a missing checksum library, raw bytes under a
// package name, and an archive with no header; each of these expects kInvalidDetails right after
// it.
const std::string kInvalid =
    "error: O arquivo contido no disquete não é válido para ser enviado através do Brevane.";
// Compared byte for byte with what the window shows, so the CRLF breaks and the item letters must
// stay exactly as written here.
const std::string kInvalidDetails =
    "details: Este problema é devido a um dos seguintes motivos: \r\n"
    "a) o arquivo não possui um formato reconhecido pelo Brevane;\r\n"
    "b) o conteúdo do arquivo foi alterado; ou\r\n"
    "b) o disquete original foi retirado do drive e substituído por outro.";
// Expected whenever more than one entry remains after the ignored system folders are left out,
// whether those entries are files or folders.
const std::string kMoreThanOne =
    "error: Existe mais do que um arquivo no disquete. Não será possível utilizá-lo para enviar o formulário.";

// gtest builds this class anew for each TEST_F, so every test starts from its own program folder,
// diskette, view and fields; the loops inside a test reuse one fixture and reset what they change.
class DriveSelectionTest : public DriveFixture, public ::testing::Test {};

// The default header gives the form whose applicant, title "... (203)", version 203 and request
// type 101 are what ValidFormFileIsIdentifiedVerifiedAndCoded expects.
std::string formBytes(const identify_test::FormHeader& header = {})
{
    return identify_test::validForm(header).bytes();
}

// The code Tirnc.so gives a file: its CRC-32 and its size.
std::string fileCodeOf(const std::string& bytes)
{
    // 8 uppercase hex digits of the CRC, a dash, then the size padded to 10 digits; for example,
    // CRC 0x0A1B2C3D over 4096 bytes gives "0A1B2C3D-0000004096", 19 characters, which fit the
    // buffer with its terminator.
    char code[32];
    std::snprintf(code, sizeof code, "%08X-%010u", identify_test::crc(bytes), unsigned(bytes.size()));
    return code;
}

// Changes only the identification and type code, which are what steer the drive step into the
// old-curriculum or obsolete-form answers below.
identify_test::FormHeader formOfType(const std::string& identification, const std::string& type)
{
    identify_test::FormHeader header;
    header.identification = identification;
    header.typeCode = type;
    return header;
}

} // namespace

// Both flags are set to true first, so the test proves that the empty item turns them off; a
// single blank status and no drive reset show that it stops before looking at any drive.
TEST_F(DriveSelectionTest, EmptyItemClearsTheWindowAndDoesNothingElse)
{
    view.sendEnabled = true;
    view.requestDataShown = true;
    select("");
    EXPECT_TRUE(view.shown.empty());
    EXPECT_FALSE(view.sendEnabled);
    EXPECT_FALSE(view.requestDataShown);
    EXPECT_EQ(view.statuses, std::vector<std::string>{""});
    EXPECT_EQ(view.emptyDriveSelections, 0);
}

TEST_F(DriveSelectionTest, DiskettesThatHoldNoSingleFormAreTurnedAway)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string message;
    };
    // The system folders that Linux or Windows leave on a medium, and anything inside them, do not
    // count as files. Two files share a base name as one choice only when one of them is the
    // package, so form.txt beside form.doc still counts as two.
    const Case cases[] = {
        {"empty", {}, "error: Não existe nenhum arquivo no disquete."},
        {"only what Linux leaves there",
         {"lost+found/", ".Trash-0/files/x", ".Trash-1000/", "System Volume Information/IndexerVolumeGuid"},
         "error: Não existe nenhum arquivo no disquete."},
        {"three files", {"a.txt", "b.txt", "c.txt"}, kMoreThanOne},
        {"two unrelated files", {"a.txt", "b.txt"}, kMoreThanOne},
        {"two files of one base name, no package", {"form.txt", "form.doc"}, kMoreThanOne},
        {"a folder beside a file", {"form.txt", "dados/x"}, kMoreThanOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture persists through the loop, so each case must start from an empty diskette.
        resetDiskette();
        // Every file holds just "x": only the number and names of the entries matter here, since
        // no case gets as far as reading a form.
        for (const std::string& file : c.files)
            putOnDiskette(file, "x");
        select("A: ");
        EXPECT_EQ(view.shown, std::vector<std::string>{c.message});
        EXPECT_FALSE(view.sendEnabled);
        EXPECT_EQ(view.emptyDriveSelections, 1);
        EXPECT_EQ(view.statuses.back(), "");
    }
}

// Opening a FIFO for reading blocks until a writer comes, so returnsInTime fails if select ever
// opens it. The pipe is named FORM.bvx on purpose: were it taken as a file, it would be chosen
// over FORM.TXT as the package, and the path check below would fail.
TEST_F(DriveSelectionTest, NamedPipesAreNoFilesAndNeverWaitedOn)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> shown;
        bool sendEnabled;
    };
    const Case cases[] = {
        {"a pipe alone", {}, {"error: Não existe nenhum arquivo no disquete."}, false},
        {"a pipe beside the form", {"FORM.TXT"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDiskette();
        for (const std::string& file : c.files)
            putOnDiskette(file, formBytes());
        const testsupport::NamedPipe pipe(diskette / "FORM.bvx");
        ASSERT_TRUE(pipe.made());
        EXPECT_TRUE(pipe.returnsInTime([&] { select("A: "); }));
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_EQ(view.sendEnabled, c.sendEnabled);
        if (c.sendEnabled) {
            EXPECT_EQ(fields.FormPath, diskette.string() + "/FORM.TXT");
        }
    }
}

// Drive B of the fixture has no diskette. The first status shows that the check has begun before
// the request to insert a disk appears.
TEST_F(DriveSelectionTest, DriveWithoutDiskAsksForIt)
{
    select("B: ");
    EXPECT_EQ(view.shown, std::vector<std::string>{
                              "error: Insira o disquete com o formulário no drive B e repita esta operação."});
    EXPECT_EQ(view.statuses.front(), "Verificando disquete. Aguarde...");
    EXPECT_EQ(view.emptyDriveSelections, 1);
}

TEST_F(DriveSelectionTest, ValidFormFileIsIdentifiedVerifiedAndCoded)
{
    const std::string bytes = formBytes();
    // These system folders sit beside the form to show that they do not break the rule of a single
    // file.
    putOnDiskette("lost+found/", "");
    putOnDiskette(".Trash-1000/", "");
    putOnDiskette("FORM.TXT", bytes);
    select("A: ");
    EXPECT_EQ(view.shown, std::vector<std::string>{});
    EXPECT_TRUE(view.sendEnabled);
    EXPECT_TRUE(view.requestDataShown);
    EXPECT_EQ(fields.FormPath, diskette.string() + "/FORM.TXT");
    // The package path lies in the work folder and takes the form's base name with .bvx, so for a
    // raw form it is a file still to be built there, not one on the diskette.
    EXPECT_EQ(fields.PackagePath, workFolder + "FORM.bvx");
    EXPECT_FALSE(fields.FormIsPackage);
    EXPECT_EQ(fields.ApplicantName, "Maria Aparecida da Silva");
    EXPECT_EQ(fields.ApplicantId, "123.456.789-09");
    EXPECT_EQ(fields.FormTitle, "Estudo das bacias do Brevane (203)");
    EXPECT_EQ(fields.FormVersion, "203");
    EXPECT_EQ(fields.RequestType, "101");
    // For a raw form, the code covers the form's own bytes.
    EXPECT_EQ(fields.FileCode, fileCodeOf(bytes));
    EXPECT_EQ(view.statuses, (std::vector<std::string>{"Verificando disquete. Aguarde...",
                                                       "Verificando arquivo. Aguarde...",
                                                       "Validando arquivo. Aguarde...", ""}));
    // A raw form never asks the client library whether it was sent; only packages do.
    EXPECT_EQ(clientCalls(), "");
}

// Each case prepares the diskette and libraries, and gives one answer for each confirmation the
// view will ask, in order. Every case must end with sending disabled, one drive reset and a blank
// status.
TEST_F(DriveSelectionTest, RawFilesThatAreNotAcceptedEndInTheirOwnMessage)
{
    const std::string curriculumQuestion =
        "confirm: O Tirn tem um novo sistema de currículos, a Plataforma Ambrel, que não aceita mais "
        "currículos feitos com o programa de currículo anterior. Os dados desses currículos podem ser "
        "importados para a Plataforma Ambrel. Deseja fazer o download do novo sistema a partir da "
        "página Web do Tirn agora?";
    const std::string obsoleteQuestion =
        "confirm: O Tirn tem um novo sistema para enviar as solicitações/indicações de doutorado/mestrado. "
        "Deseja fazer o download da última versão disponível a partir da página Web do Tirn agora?";
    const std::string formsPageWords =
        "dos Formulários Eletrônicos de Solicitação/Indicação de Doutorado/Mestrado";
    struct Case {
        const char* name;
        std::function<void(DriveSelectionTest&)> prepare;
        std::vector<bool> answers;
        std::vector<std::string> shown;
        bool ended = false;
    };
    const std::vector<Case> cases = {
        {"a damaged checksum",
         [](DriveSelectionTest& t) {
             std::string bytes = formBytes();
             // Swapping one word for another of the same length keeps the layout intact but
             // changes the content, so the form's stored checksum no longer matches.
             bytes.replace(bytes.find("Estudo"), 6, "Estado");
             t.putOnDiskette("FORM.TXT", bytes);
         },
         {}, {kInvalid, kInvalidDetails}},
        {"not a form at all", [](DriveSelectionTest& t) { t.putOnDiskette("FORM.TXT", "hello\r\n"); }, {},
         {kInvalid, kInvalidDetails}},
        {"no checksum library beside Tirn1",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("FORM.TXT", formBytes());
             // Without impborl.so the verification only fails, and the result is the ordinary
             // invalid-file message; it is not a library error and does not end the program,
             // unlike the Tirn1.so case below.
             t.removeLibrary("impborl.so");
         },
         {}, {kInvalid, kInvalidDetails}},
        {"a raw file named as a package never reaches Tirn1",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("FORM.bvx", formBytes());
             // Tirn1.so is gone, so if these raw bytes under a .bvx name were handed to it, the
             // missing-library message and the end of the program would follow. The plain invalid
             // message shows that the file is tried only as a package.
             t.removeLibrary("Tirn1.so");
         },
         {}, {kInvalid, kInvalidDetails}},
        {"old curriculum, applicant goes to the page",
         [](DriveSelectionTest& t) { t.putOnDiskette("CV.TXT", formBytes(formOfType("FETIRN203", "090"))); },
         {true}, {curriculumQuestion, "page: http://ambrel.tirn.br/"}},
        {"old curriculum, applicant declines",
         [](DriveSelectionTest& t) { t.putOnDiskette("CV.TXT", formBytes(formOfType("FETIRN203", "090"))); },
         {false}, {curriculumQuestion}},
        {"obsolete form without a browser",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("OLD.TXT", formBytes(formOfType("FETIRN1", "010")));
             t.view.browserWorks = false;
         },
         {true},
         {obsoleteQuestion, "page: http://www.tirn.br/formularios/",
          "error: Não foi possível abrir a página com as informações " + formsPageWords
              + ". Verifique se você possui um navegador WWW instalado em seu computador."}},
        {"Tirn1 missing ends the program",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("FORM.TXT", formBytes());
             // The same removal with a .TXT name: now the library is needed, and its absence ends
             // the program (ended is true).
             t.removeLibrary("Tirn1.so");
         },
         {},
         {"error: A biblioteca " + programFolder + "Tirn1.so não foi encontrada. Instale a biblioteca e repita "
          "esta operação."},
         true},
        {"Tirn1 without its exports",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("FORM.TXT", formBytes());
             // A loadable shared object that lacks Tirn1.so's exports, so the outcome is the load
             // error rather than the file-not-found one.
             t.replaceLibrary("Tirn1.so", std::filesystem::path(FAKE_MIRRANT_COMPLETE) / "MirrantClient.so");
         },
         {},
         {"error: Erro ao carregar o arquivo Tirn1.so. Reinstale este arquivo e repita esta operação "
          "novamente."}},
        {"Tirnc without its export",
         [](DriveSelectionTest& t) {
             t.putOnDiskette("FORM.TXT", formBytes());
             // Replaces the fixture's code library with one loaded from a folder that does not
             // exist, so the Tirnc.so export is missing when the form is coded.
             t.codeLibrary = std::make_unique<FileCodeLibrary>();
             // load takes a folder with its trailing separator, like programFolder, which the
             // expected message joins directly to "Tirn1.so".
             t.codeLibrary->load((t.root / "nowhere").string() + "/");
         },
         {},
         {"error: Erro ao carregar o arquivo Tirnc.so. Reinstale este arquivo e repita esta operação "
          "novamente."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDiskette();
        // Earlier cases remove, replace or unload libraries, so each case restores them all first;
        // prepare runs afterwards so it can undo them again.
        restoreLibraries();
        codeLibrary = std::make_unique<FileCodeLibrary>();
        codeLibrary->load(programFolder);
        c.prepare(*this);
        view.answers.assign(c.answers.begin(), c.answers.end());
        select("A: ");
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_FALSE(view.sendEnabled);
        EXPECT_FALSE(view.requestDataShown);
        EXPECT_EQ(view.ended, c.ended);
        EXPECT_EQ(view.emptyDriveSelections, 1);
        EXPECT_EQ(view.statuses.back(), "");
        // A page-opening status must appear exactly when a "page: " line was shown, and never
        // otherwise; both directions are checked.
        const bool pageOpened = std::ranges::any_of(c.shown, [](const std::string& s) { return s.starts_with("page: "); });
        const bool pageStatus = std::ranges::any_of(view.statuses, [](const std::string& s) {
            return s.starts_with("Abrindo a página ") && s.ends_with(". Aguarde...");
        });
        EXPECT_EQ(pageStatus, pageOpened);
    }
}

namespace {

// Writes a real header with the front end's own writer in a temporary folder and returns its
// bytes, so packages carry exactly the header the program makes. With the host facts and code
// callback fixed, the bytes repeat from run to run.
std::string headerBytes(const std::string& applicantName, const std::string& applicantId,
                        const std::string& formName, const std::string& formVersion)
{
    testsupport::TestFolder folder;
    const HostFacts host{[] { return std::string("12/12/2026 13:45:07"); }, [] { return std::string(); },
                         [] { return std::string("estacao"); }, [] { return std::string("SO Indefinido"); },
                         [] { return std::string("Processador"); }};
    // The title is built as name + " (" + version + ")"; for example, "Bolsa de Doutorado" and
    // "203" give "Bolsa de Doutorado (203)", which the package tests read back.
    const FormIdentity identity{"101", formName + " (" + formVersion + ")", formVersion, applicantId, applicantName};
    WriteHeaderFile((folder / "header.cfg").string(),
                    headerKeys(identity, "FORM.bvx", [] { return std::string("code"); }, host));
    return testsupport::readFile(folder / "header.cfg");
}

// A package as the front-end builds it: a header for the applicant, then the form file.
std::vector<DriveFixture::Entry> packageEntries(const std::string& formName)
{
    // The header comes first: damageFirstEntryData spoils the first entry, so the header-damage
    // case depends on this order.
    return {{"header.cfg", headerBytes("Maria Aparecida da Silva", "123.456.789-09", "Bolsa de Doutorado", "203")},
            {formName, formBytes()}};
}

} // namespace

TEST_F(DriveSelectionTest, PackageNotSentYetIsReadBackAndCoded)
{
    const auto package = putPackageOnDiskette("FORM.bvx", packageEntries("FORM.TXT"));
    // 4 is none of the results that stop a package (3, 16, 19, 20 and 21 in
    // PackageOutcomesAfterAskingTheClientLibrary), so the package goes on to be used.
    scriptClient("FileSent=4");
    select("A: ");
    EXPECT_EQ(view.shown, std::vector<std::string>{});
    EXPECT_TRUE(view.sendEnabled);
    EXPECT_TRUE(view.requestDataShown);
    EXPECT_TRUE(fields.FormIsPackage);
    EXPECT_EQ(fields.FormPath, package.string());
    EXPECT_EQ(fields.PackagePath, package.string());
    EXPECT_EQ(fields.ApplicantName, "Maria Aparecida da Silva");
    EXPECT_EQ(fields.ApplicantId, "123.456.789-09");
    // The title comes from the package's header, not from the form inside it, whose own title
    // differs.
    EXPECT_EQ(fields.FormTitle, "Bolsa de Doutorado (203)");
    // For a package, the code covers the whole package file as it lies on the diskette.
    EXPECT_EQ(fields.FileCode, fileCodeOf(testsupport::readFile(package)));
    EXPECT_EQ(clientCalls(), "FileSent " + package.string() + "\n");
    // Whatever is taken out of the package to read it is gone from the work folder by the end.
    EXPECT_TRUE(std::filesystem::is_empty(workFolder));
}

// A form and a package with the same base name count as one choice, and the package wins.
TEST_F(DriveSelectionTest, FormBesideItsPackageChoosesThePackage)
{
    putOnDiskette("FORM.TXT", formBytes());
    const auto package = putPackageOnDiskette("FORM.bvx", packageEntries("FORM.TXT"));
    scriptClient("FileSent=4");
    select("A: ");
    EXPECT_EQ(view.shown, std::vector<std::string>{});
    EXPECT_EQ(fields.FormPath, package.string());
    EXPECT_TRUE(view.sendEnabled);
}

TEST_F(DriveSelectionTest, PackageOutcomesAfterAskingTheClientLibrary)
{
    const std::string receiptQuestion =
        "confirm: Este formulário já foi enviado para o Tirn. Deseja visualizar o recibo de envio?";
    struct Case {
        const char* script;
        std::vector<bool> answers;
        std::vector<std::string> shown;
        bool receipt;
        int resets;
    };
    // FileSent=3 means already sent: the view asks about the receipt, and only a yes enables and
    // runs the receipt and keeps the drive unreset. The other results stop the package silently,
    // with one reset.
    const Case cases[] = {
        {"FileSent=3", {true}, {receiptQuestion}, true, 0},
        {"FileSent=3", {false}, {receiptQuestion}, false, 1},
        {"FileSent=16", {}, {}, false, 1},
        {"FileSent=19", {}, {}, false, 1},
        {"FileSent=20", {}, {}, false, 1},
        {"FileSent=21", {}, {}, false, 1},
    };
    for (const Case& c : cases) {
        // The trace names the script and, when one is given, the answer, so two cases with the
        // same script can be told apart.
        SCOPED_TRACE(std::string(c.script) + (c.answers.empty() ? "" : c.answers.front() ? " yes" : " no"));
        resetDiskette();
        putPackageOnDiskette("FORM.bvx", packageEntries("FORM.TXT"));
        scriptClient(c.script);
        view.answers.assign(c.answers.begin(), c.answers.end());
        select("A: ");
        EXPECT_EQ(view.shown, c.shown);
        EXPECT_FALSE(view.sendEnabled);
        EXPECT_EQ(view.receiptEnabled, c.receipt);
        EXPECT_EQ(view.receiptRuns, c.receipt ? 1 : 0);
        EXPECT_EQ(view.emptyDriveSelections, c.resets);
        // The request data stay on view only when no reset happened, which here is the receipt
        // case alone.
        EXPECT_EQ(view.requestDataShown, c.resets == 0);
    }
}

TEST_F(DriveSelectionTest, PackagesThatCannotBeUsedAreReported)
{
    {
        SCOPED_TRACE("an archive without a header");
        // No header entry: the archive fails as an invalid file before the client library is
        // asked.
        putPackageOnDiskette("FORM.bvx", {{"FORM.TXT", formBytes()}});
        select("A: ");
        EXPECT_EQ(view.shown, (std::vector<std::string>{kInvalid, kInvalidDetails}));
        EXPECT_EQ(clientCalls(), "");
    }
    {
        SCOPED_TRACE("a header whose data are damaged");
        resetDiskette();
        const auto package = putPackageOnDiskette("FORM.bvx", packageEntries("FORM.TXT"));
        // The header's record stays readable while its data do not, which gives the extraction
        // error naming the package in quotes rather than the invalid-file message.
        damageFirstEntryData(package);
        select("A: ");
        EXPECT_EQ(view.shown, std::vector<std::string>{"error: Erro ao extrair o arquivo de header de \""
                                                       + package.string() + "\"."});
        EXPECT_FALSE(view.sendEnabled);
        EXPECT_EQ(view.emptyDriveSelections, 1);
        EXPECT_TRUE(std::filesystem::is_empty(workFolder));
    }
}
