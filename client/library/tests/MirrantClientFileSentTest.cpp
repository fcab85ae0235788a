// FileSent and PrintComReceipt on real packages written by the archive routines: the sent state, the
// receipt previewed and printed to the "PDF" printer, from outside and from the open transfer window.
#include "client/MirrantClient.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"
#include "client/receipt/ReceiptLayout.h"
#include "client/window/TfMirrantClient.h"

#include "ErrorMessage.h"
#include "ModalAnswerer.h"
#include "ReceiptPdf.h"
#include "ReceiptWindows.h"
#include "TestFolder.h"
#include "compression/QorCompress.h"
#include "foundation/GeneralUtilities.h"
#include "foundation/qorButton.h"
#include "platform/ExceptionHook.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace client;
using platform::Variant;

namespace {

// A protocol record as the library writes it: Windows-1252 ini text with CRLF lines.
const std::string Record =
    "[Documento]\r\n"
    "Nome Arquivo=PEDIDO.bvx\r\n"
    "Tamanho Arquivo=2048\r\n"
    "Endere\xE7o Host=127.0.0.2\r\n"
    "N\xFAmero Protocolo=2026/000123\r\n"
    "Final Transmiss\xE3o=05/03/1999 14:07:31\r\n"
    "Nome Solicita\xE7\xE3o=Bolsa de Pesquisa\r\n"
    "Vers\xE3o Solicita\xE7\xE3o=1.0\r\n"
    "Mensagem Solicita\xE7\xE3o=Envie os anexos<CRLF>pelo correio\r\n"
    "[Usu\xE1rio]\r\n"
    "Identifica\xE7\xE3o Solicitante=123.456.789-09\r\n"
    "Nome Solicitante=Jo\xE3o da Silva\r\n";

// Runs call, which must open no window: one that opens fails the test with its texts and is closed at
// once, instead of waiting for an answer that nobody gives.
template <typename Call>
auto withoutWindows(Call call)
{
    testsupport::ModalAnswerer none;
    return call();
}

class MirrantClientFileSentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeLibraryState(libraryState());
        hadWorkFolder = std::filesystem::exists(foundation::WorkFolder());
    }
    void TearDown() override
    {
        InitializeLibraryState(libraryState());
        // The work folder lies beside every test program: leave it as it was found.
        std::error_code ignored;
        if (!hadWorkFolder)
            std::filesystem::remove(foundation::WorkFolder(), ignored);
    }

    static LibraryState& state() { return libraryState(); }

    // A package of a header, a form file and, when given, a protocol record (stored last).
    std::string package(const std::string& name, const std::string& record)
    {
        const auto dir = folder.path() / (name + ".files");
        std::vector<std::string> files = {folder.write(name + ".files/header.cfg", "[Documento]\r\n").string(),
                                          folder.write(name + ".files/PEDIDO.TXT", "FETIRN2\r\n").string()};
        if (!record.empty())
            files.push_back(folder.write(name + ".files/protocolo.rec", record).string());
        const std::string path = (folder.path() / name).string();
        compression::qor::CreateArchiveFromFiles(files, dir.string(), path, true);
        return path;
    }

    testsupport::TestFolder folder;
    bool hadWorkFolder = false;
};

} // namespace

namespace {

// The receipt of the package holding Record, as it must read.
client::testing::ReceiptExpectation recordReceipt()
{
    client::testing::ReceiptExpectation e;
    e.protocolNumber = "2026/000123";
    e.applicantName = "João da Silva";
    e.applicantId = "123.456.789-09";
    e.form = "Bolsa de Pesquisa (1.0)";
    e.paragraph = client::testing::ReceiptParagraph("o Tirn", "05/03/1999", "14:07:31", "2026/000123");
    e.notice = "O arquivo PEDIDO.bvx foi recebido pelo guiche '127.0.0.2'.";
    // The default footer, four rows of three: the agency's lines, with 4, 7, 8, 10 and 11 empty.
    e.footer = {"Ministério da Ciência e Tecnologia", "Tirn - Agência Nacional de Fomento", "www.tirn.gov.br", "",
                "à Pesquisa e ao Desenvolvimento", "e-mail: atendimento@tirn.gov.br", "", "",
                "Telefone (61) 3210-4000", "", "", "Fax (61) 3210-4001"};
    return e;
}

void expectPrintedReceipt(const std::string& file)
{
    ASSERT_TRUE(std::filesystem::exists(file)) << "the receipt was not saved";
    const client::testing::PdfInfo info = client::testing::ReadPdfInfo(file);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NE(info.pageSize.find("(A4)"), std::string::npos) << info.pageSize;
    client::testing::ExpectReceipt(client::testing::PdfWords(file), recordReceipt());
}

} // namespace

TEST_F(MirrantClientFileSentTest, APackageWithoutRecordIsNotSent)
{
    const std::string pedido = package("PEDIDO.bvx", "");
    state().protocolData.put(1, Variant("antes"));
    EXPECT_EQ(withoutWindows([&] { return FileSent(pedido); }), MIRRANT_NOT_SENT);
    EXPECT_FALSE(state().fileHasProtocol);
    EXPECT_TRUE(state().fileSentAsked);
    EXPECT_EQ(state().protocolData.get(1).toText(), "antes");
}

TEST_F(MirrantClientFileSentTest, ASentPackageLoadsItsProtocolData)
{
    const std::string pedido = package("PEDIDO.bvx", Record);
    state().protocolData.put(9, Variant("nove"));
    state().protocolData.put(14, Variant("mensagem de outro formulário"));
    EXPECT_EQ(withoutWindows([&] { return FileSent(pedido); }), MIRRANT_ALREADY_SENT);
    EXPECT_TRUE(state().fileHasProtocol);
    EXPECT_TRUE(state().fileSentAsked);
    const char* const expected[] = {"PEDIDO.bvx", "127.0.0.2", "2026/000123", "05/03/1999 14:07:31",
                                    "Bolsa de Pesquisa", "1.0", "123.456.789-09", "João da Silva"};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(state().protocolData.get(i).toText(), expected[i - 1]) << i;
    EXPECT_EQ(state().protocolData.get(9).toText(), "nove");
    EXPECT_TRUE(state().protocolData.get(14).isEmpty());
    EXPECT_FALSE(std::filesystem::exists(foundation::WorkFolder() + "protocolo.rec"));
}

TEST_F(MirrantClientFileSentTest, DamagedPackagesAreReportedWithTheirCodes)
{
    // The record's coded bytes end the file: spoiling them spoils only the record.
    const std::string damaged = package("DANIFICADO.bvx", Record + std::string(4000, 'x'));
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-40, std::ios::end);
        file.write("\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA", 16);
    }
    std::uint8_t result = 0;
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = FileSent(damaged); }),
              "Erro ao extrair o arquivo de protocolo durante a verificação de reenvio do arquivo. "
              "Esta operação será cancelada.");
    EXPECT_EQ(result, MIRRANT_PROTOCOL_EXTRACTION_FAILED);
    EXPECT_FALSE(state().fileSentAsked);

    // Long enough to be read as an archive, which it is not.
    const std::string garbage = folder.write("LIXO.bvx", std::string(100, 'z')).string();
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = FileSent(garbage); }),
              "Erro ao procurar o arquivo de protocolo durante a verificação de reenvio do arquivo. "
              "Esta operação será cancelada.");
    EXPECT_EQ(result, MIRRANT_PROTOCOL_SEARCH_FAILED);
    EXPECT_FALSE(state().fileSentAsked);
}

TEST_F(MirrantClientFileSentTest, TheReceiptAsksOnlyOnceWhichPackageWasSent)
{
    // A printer of its own: the previous case may have left one that fails.
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    const std::string notSent = package("NOVO.bvx", "");
    const std::string sent = package("PEDIDO.bvx", Record);

    // The question was answered for another package: the receipt does not ask again.
    EXPECT_EQ(withoutWindows([&] { return FileSent(notSent); }), MIRRANT_NOT_SENT);
    withoutWindows([&] { PrintComReceipt(sent); });
    EXPECT_TRUE(state().protocolData.get(1).isEmpty());

    // Not asked yet: the receipt asks, loads the protocol data of the sent package and shows them.
    InitializeLibraryState(state());
    testsupport::ModalAnswerer answerer;
    answerer.refuse(QStringLiteral("FormMensagem"));
    client::testing::ClosePreview(answerer);
    PrintComReceipt(sent);
    EXPECT_TRUE(state().fileSentAsked);
    EXPECT_TRUE(state().fileHasProtocol);
    EXPECT_EQ(state().protocolData.get(3).toText(), "2026/000123");
}

TEST_F(MirrantClientFileSentTest, TheReceiptNeedsAnInstalledPrinter)
{
    auto system = std::make_shared<report::testing::FakePrintSystem>();
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    EXPECT_EQ(testsupport::errorMessageOf([] { PrintComReceipt(""); }),
              "Erro ao acessar a defini\u00e7\u00e3o da impressora ativa. Voc\u00ea deve instalar uma "
              "impressora antes de gerar o recibo de envio dos dados.");

    EXPECT_EQ(state().fMirrantClient, nullptr);

    // A package that was never sent asks nothing of the printers; any window fails the test.
    testsupport::ModalAnswerer none;
    PrintComReceipt(package("NOVO.bvx", ""));
}

// Called from outside, the receipt of a sent package opens in its preview from a transfer window
// made for it and never shown; printed on the "PDF" printer it is saved where the user says.
TEST_F(MirrantClientFileSentTest, TheReceiptOfASentPackageIsPreviewedAndPrinted)
{
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    const std::string sent = package("PEDIDO.bvx", Record);
    const std::string file = client::testing::ReceiptArtifact("PrintComReceipt");
    testsupport::ModalAnswerer answerer;
    answerer.refuse(QStringLiteral("FormMensagem"));
    QString caption;
    QSize size;
    bool hiddenWindow = false, exportOffered = true, minimizable = true;
    client::testing::PrintFromPreview(answerer, file, [&](QWidget* preview) {
        caption = preview->windowTitle();
        size = preview->size();
        minimizable = preview->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
        exportOffered = preview->findChild<QWidget*>("SBExport")->isEnabled();
        hiddenWindow = state().fMirrantClient != nullptr && !state().fMirrantClient->isVisible();
    });
    PrintComReceipt(sent);
    EXPECT_EQ(answerer.pending(), 0);
    // The in-house preview as the receipt sets it up: its caption and size, no minimize icon, no export.
    EXPECT_EQ(caption, QStringLiteral("Visualização do Recibo"));
    EXPECT_EQ(size, QSize(688, 512));
    EXPECT_FALSE(minimizable);
    EXPECT_FALSE(exportOffered);
    EXPECT_TRUE(hiddenWindow) << "no transfer window made for the receipt";
    EXPECT_EQ(state().fMirrantClient, nullptr);
    EXPECT_EQ(client::testing::OpenWindow("fMirrantClient"), nullptr);
    expectPrintedReceipt(file);
}

// From the open transfer window (its receipt button), the window says what it is doing until the
// preview is closed, and its receipt button is disabled until the receipt is made.
TEST_F(MirrantClientFileSentTest, TheOpenTransferWindowShowsItsReceipt)
{
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    const std::string sent = package("PEDIDO.bvx", Record);
    EXPECT_EQ(withoutWindows([&] { return FileSent(sent); }), MIRRANT_ALREADY_SENT);
    TfMirrantClient window;
    state().fMirrantClient = &window;
    auto* recibo = window.findChild<foundation::TqorButton*>("btnRecibo");
    recibo->SetEnabled(true);
    const std::string file = client::testing::ReceiptArtifact("PrintComReceipt-from-the-window");
    testsupport::ModalAnswerer answerer;
    answerer.refuse(QStringLiteral("FormMensagem"));
    QString statusWhileMade, statusWhileOpen;
    bool enabledWhileMade = true;
    report::TReportSystem& rptRecibo = window.Receipt().rptRecibo;
    rptRecibo.OnBeforePrint = [&, layout = rptRecibo.OnBeforePrint](report::TReportComponent& sender) {
        statusWhileMade = window.StatusText();
        enabledWhileMade = recibo->Enabled();
        layout(sender);
    };
    client::testing::PrintFromPreview(answerer, file, [&](QWidget*) { statusWhileOpen = window.StatusText(); });
    PrintComReceipt("");
    state().fMirrantClient = nullptr;
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(statusWhileMade, QStringLiteral("Visualizando recibo. Aguarde..."));
    EXPECT_FALSE(enabledWhileMade);
    EXPECT_EQ(statusWhileOpen, QStringLiteral("Visualizando recibo. Aguarde..."));
    EXPECT_EQ(window.StatusText(), QString());
    EXPECT_TRUE(recibo->Enabled());
    expectPrintedReceipt(file);
}

// A receipt that cannot be made is reported with the failure's own message.
TEST_F(MirrantClientFileSentTest, AReceiptThatCannotBeMadeIsReported)
{
    auto system = std::make_shared<report::testing::FakePrintSystem>();
    system->add("Laser", "Laser driver", {"LPT1:"}).contextFails = true;
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    EXPECT_EQ(testsupport::errorMessageOf([&] { PrintComReceipt(package("PEDIDO.bvx", Record)); }),
              "Invalid Printer - Laser on LPT1: (Laser driver)");
    EXPECT_EQ(state().fMirrantClient, nullptr);
}

namespace {

// A colour or size code in the form message whose argument is no number.
struct BrokenCode {
    const char* code;
    const char* message;
};

void PrintTo(const BrokenCode& broken, std::ostream* out)
{
    *out << broken.message;
}

class BrokenFormatCode : public MirrantClientFileSentTest, public ::testing::WithParamInterface<BrokenCode> {};

} // namespace

// The form message comes from the reception server's messages after a send. A code in it that
// cannot be read ends the receipt with the conversion's own message, as any receipt that cannot be
// made, and the program goes on.
TEST_P(BrokenFormatCode, EndsTheReceiptWithItsMessage)
{
    auto system = std::make_shared<report::testing::FakePrintSystem>();
    system->add("Laser", "Laser driver", {"LPT1:"});
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    const std::string sent = package("PEDIDO.bvx", Record);
    ASSERT_EQ(withoutWindows([&] { return FileSent(sent); }), MIRRANT_ALREADY_SENT);
    state().protocolData.put(pdFormMessage, Variant(std::string("Envie os anexos ") + GetParam().code + "pelo correio"));
    EXPECT_EQ(testsupport::errorMessageOf([] { PrintComReceipt(""); }), GetParam().message);
    EXPECT_EQ(state().fMirrantClient, nullptr);
    EXPECT_TRUE(std::filesystem::exists(sent));
}

INSTANTIATE_TEST_SUITE_P(Codes, BrokenFormatCode, ::testing::Values(
    BrokenCode{"\x01" "Cazul\x04", "'azul' is not a valid integer value"},
    BrokenCode{"\x01" "B1\x02" "Zgrande\x04", "'grande' is not a valid floating point value"}));
