// The whole road of one submission: the main window with the real MirrantClient.so, Tirn1.so and
// Tirnc.so sends the form on a diskette folder to a reception server on loopback, the sent package
// comes back to the diskette with its protocol record, and choosing the drive again offers the receipt.
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/TfBrevanePrincipal.h"

#include "CaseBound.h"
#include "ChildRun.h"
#include "FormFileFixture.h"
#include "ModalAnswerer.h"
#include "PrivateCupsd.h"
#include "ReceiptPdf.h"
#include "ReceiptWindows.h"
#include "ReceptionServer.h"
#include "TestFolder.h"
#include "TestWait.h"
#include "client/library/ShortString.h"
#include "compression/QorCompress.h"
#include "platform/Cp1252.h"
#include "report/windows/tests/PrinterChoice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/types.h>
#include <thread>

using namespace frontend;
using testsupport::ModalAnswerer;
namespace fs = std::filesystem;

namespace {

const QString kMessageWindow = "FormMensagem";
const std::string kProtocolNumber = "2026/004711-3";
constexpr int kReceptionPort = 2001;
// How long a modal window of the road may stay up unanswered: the transfer window while a small
// form goes to a loopback server, the print window while it prints, take well under a second; the
// rest is room for a slow, sanitized build.
constexpr std::chrono::seconds kWindowBound{15};

// Entries of a package, expanded into a folder of their own.
std::map<std::string, std::string> entriesOf(const fs::path& package, const fs::path& folder)
{
    fs::create_directories(folder);
    const std::vector<std::string> names = compression::qor::ListArchiveFiles(package.string());
    compression::qor::ExpandArchiveFiles(&names, package.string(), folder.string() + "/", true);
    std::map<std::string, std::string> entries;
    for (const auto& name : names)
        entries[name] = testsupport::readFile(folder / name);
    return entries;
}

// The keys and values of an ini text in Windows-1252, as UTF-8.
std::map<std::string, std::string> recordOf(const std::string& bytes)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(platform::cp1252ToUtf8(bytes));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        if (equals != std::string::npos && line.front() != '[')
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The library's own receipt footer.
const std::array<std::string, 12> kFooter = {
    "Ministério da Ciência e Tecnologia", "Tirn - Agência Nacional de Fomento", "www.tirn.gov.br", "",
    "à Pesquisa e ao Desenvolvimento", "e-mail: atendimento@tirn.gov.br", "", "", "Telefone (61) 3210-4000", "",
    "", "Fax (61) 3210-4001"};

// The send and the drive choice run to their end, answering their windows on the way, before they
// return: a window they did not show by then never comes. The texts of those that came, for the
// message of that check.
std::string windowsSeen(const ModalAnswerer& answerer)
{
    return "the windows that came: " + answerer.texts().join(" | ").toStdString();
}

// Expects the next message window to offer `button` (and, when given, to say `text`) and answers
// it with that button. Another message is not the one expected (an error instead of a question,
// say): it fails the test with its text and is closed at once, so the road goes on to its end
// instead of waiting for the answerer's watchdog.
void answerMessage(ModalAnswerer& answerer, const QString& button, const std::string& text = {})
{
    answerer.expect(kMessageWindow, [&answerer, button, text](QWidget* message) {
        const QString said = ModalAnswerer::labelTexts(*message).value(0);
        if (message->findChild<QWidget*>(button) && (text.empty() || said.toStdString() == text)) {
            ModalAnswerer::clickChild(message, button);
            return;
        }
        answerer.turnAway(message, "expected a message to answer with " + button.toStdString()
                                       + (text.empty() ? "" : " saying \"" + text + "\"") + ", saw");
    });
}

// The road's windows as the test plans them: a message comes only in its turn, and the library's
// transfer window, ended by the answerer mid-transfer, is stopped with its Cancelar.
void keepToThePlan(ModalAnswerer& answerer)
{
    answerer.onlyInTurn(kMessageWindow);
    answerer.stopWith("fMirrantClient", "btnCancelar");
}

fs::path builtFile(const std::string& name)
{
    return fs::path(qEnvironmentVariable("TIRN_BIN_DIR").toStdString()) / name;
}

// One MirrantClient.so for the whole run, freed only after the application object is gone: the
// library's round buttons leave a key filter with the application, which must not outlive the
// library's code.
const MirrantClientDynamicInclude& loadedClient()
{
    static testsupport::TestFolder folder;
    static const std::unique_ptr<MirrantClientDynamicInclude> client = [] {
        fs::copy_file(builtFile("MirrantClient.so"), folder / "MirrantClient.so");
        return std::make_unique<MirrantClientDynamicInclude>(folder.path().string() + "/");
    }();
    return *client;
}

class WholeRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(workFolder_);
        fs::create_directories(diskette_);
        for (const char* library : {"Tirn1.so", "Tirnc.so", "impborl.so"})
            fs::copy_file(builtFile(library), programFolder_ + library);
        form_ = identify_test::validForm().bytes();
        root_.write("diskette/FORM.TXT", form_);
        qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + diskette_.string() + "/:removable"));
    }
    void TearDown() override
    {
        qunsetenv("BREVANE_DRIVES");
        qunsetenv("BREVANE_RECEPTION_HOST");
    }

    // The client library the windows use, sending to the reception server's address unless this
    // server list file names servers of its own.
    const MirrantClientDynamicInclude& clientFor(const std::string& receptionAddress, const fs::path& serverList)
    {
        qputenv("BREVANE_RECEPTION_HOST", QByteArray::fromStdString(receptionAddress));
        const MirrantClientDynamicInclude& client = loadedClient();
        unsigned char list[256];
        client::toShortString(serverList.string(), list, client::ShortStringMax);
        client.exports().DefineComCfgFile(list);
        return client;
    }

    // Opens the main window pointed at the reception server's address, chooses drive A, sends,
    // declines the receipt (or, given a file, asks for it and prints it on the "PDF" printer into
    // that file), and chooses drive A again; the questions asked are returned.
    QStringList sendThroughTheWindow(const std::string& receptionAddress, const std::string& receipt = {})
    {
        // The library's own server list would take precedence over the address the window sets.
        const MirrantClientDynamicInclude& client = clientFor(receptionAddress, root_ / "sem-lista.cfg");
        EXPECT_TRUE(client.usable());

        TfBrevanePrincipal window({programFolder_, workFolder_}, client);
        window.show();
        QCoreApplication::processEvents();
        auto* drives = window.findChild<QComboBox*>("cbxDrive");
        auto* send = window.findChild<QWidget*>("btnEnviar");
        EXPECT_EQ(drives->itemText(1), "A: ");

        ModalAnswerer answerer(kWindowBound);
        keepToThePlan(answerer);
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        EXPECT_TRUE(send->isEnabled()) << "the form was not accepted: " << answerer.texts().join(" | ").toStdString();
        if (receipt.empty()) {
            answerMessage(answerer, "btn_No");
        } else {
            answerMessage(answerer, "btn_Yes");
            client::testing::PrintFromPreview(answerer, receipt);
        }
        ModalAnswerer::clickChild(&window, "btnEnviar");
        EXPECT_EQ(answerer.pending(), 0) << windowsSeen(answerer);
        EXPECT_EQ(window.focusWidget(), drives) << "after the send the next key would go to "
                                                << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "nothing");

        answerMessage(answerer, "btn_No");
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        EXPECT_EQ(answerer.pending(), 0) << windowsSeen(answerer);
        EXPECT_FALSE(send->isEnabled());
        EXPECT_TRUE(fs::is_empty(workFolder_));
        return answerer.texts();
    }

    // The package back on the diskette holds the header, the form and the server's protocol.
    void expectSentPackageOnTheDiskette()
    {
        const auto entries = entriesOf(diskette_ / "FORM.bvx", root_ / "expanded");
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries.at("FORM.TXT"), form_);
        EXPECT_NE(entries.at("header.cfg").find("Nome Arquivo=FORM.bvx"), std::string::npos);
        EXPECT_NE(entries.at("protocolo.rec").find(kProtocolNumber), std::string::npos) << entries.at("protocolo.rec");
    }

    testsupport::TestFolder root_;
    std::string programFolder_ = (root_ / "program").string() + "/";
    std::string workFolder_ = programFolder_ + "Trabalho/";
    fs::path diskette_ = root_ / "diskette";
    std::string form_;
};

// Starts the reception-server program on one of a few loopback addresses at the fixed port, keeping
// what it receives in `received` (a folder of the test's, so a server the test kills leaves nothing
// behind), with these options besides; the address it listens on, or empty.
std::string startReceptionServer(QProcess& process, const fs::path& received, const QStringList& options = {})
{
    const QString program = qEnvironmentVariable("TIRN_BIN_DIR") + "/reception-server";
    for (int host = 201; host < 211; ++host) {
        const std::string address = "127.0.0." + std::to_string(host);
        process.start(program, QStringList{"--listen", QString::fromStdString(address + ":" + std::to_string(kReceptionPort)),
                                           "--protocol", QString::fromStdString("3=" + kProtocolNumber),
                                           "--work-folder", QString::fromStdString(received.string())}
                                   + options);
        if (!process.waitForStarted(5000))
            return {};
        QByteArray output;
        for (int tries = 0; tries < 100 && process.state() == QProcess::Running; ++tries) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
            if (output.contains("Escutando em"))
                return address;
        }
        process.kill();
        process.waitForFinished(5000);
    }
    return {};
}

} // namespace

TEST_F(WholeRoadTest, FormGoesToTheReceptionServerProgramAndComesBackProtocolled)
{
    QProcess server;
    const std::string address = startReceptionServer(server, root_ / "recebidos");
    ASSERT_FALSE(address.empty()) << "the reception server did not start";

    const QStringList questions = sendThroughTheWindow(address);
    ASSERT_EQ(questions.size(), 2) << questions.join(" | ").toStdString();
    EXPECT_TRUE(questions[0].contains("O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?"));
    EXPECT_TRUE(questions[1].contains("Este formulário já foi enviado para o Tirn. Deseja visualizar o recibo de envio?"));
    expectSentPackageOnTheDiskette();

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    const QString log = QString::fromUtf8(server.readAllStandardOutput());
    for (const char* call : {"SendFile FORM.bvx", "SendDataPacket", "ValidFile válido", "Protocolate"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(call))) << call << " missing from:\n" << log.toStdString();
}

// The proof of submission: after the send the applicant asks for the receipt, which opens in its
// preview and is printed on the "PDF" printer: every text of it, with what the protocol record on
// the diskette holds, at its place on one A4 portrait page.
TEST_F(WholeRoadTest, TheReceiptIsPrintedToThePdfPrinter)
{
    // No printer queue of this machine is asked for: the "PDF" printer is the only one.
    qputenv("CUPS_SERVER", QByteArray::fromStdString((root_ / "no-cups.sock").string()));
    QProcess server;
    const std::string address = startReceptionServer(server, root_ / "recebidos");
    ASSERT_FALSE(address.empty()) << "the reception server did not start";
    const std::string receipt = client::testing::ReceiptArtifact("whole-road");

    sendThroughTheWindow(address, receipt);
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    qunsetenv("CUPS_SERVER");

    const auto record = recordOf(entriesOf(diskette_ / "FORM.bvx", root_ / "expanded").at("protocolo.rec"));
    const std::string end = record.at("Final Transmissão");
    client::testing::ReceiptExpectation expected;
    expected.protocolNumber = kProtocolNumber;
    expected.applicantName = record.at("Nome Solicitante");
    expected.applicantId = record.at("Identificação Solicitante");
    expected.form = record.at("Nome Solicitação") + " (" + record.at("Versão Solicitação") + ")";
    expected.paragraph = client::testing::ReceiptParagraph("o Tirn", end.substr(0, 10), end.substr(11, 8), kProtocolNumber);
    expected.notice = "O arquivo FORM.bvx foi recebido pelo guiche '" + address + "'.";
    expected.footer = kFooter;
    EXPECT_EQ(record.at("Endereço Host"), address);
    for (const char* filled : {"Nome Solicitante", "Identificação Solicitante", "Nome Solicitação"})
        EXPECT_FALSE(record.at(filled).empty()) << filled;

    const client::testing::PdfInfo info = client::testing::ReadPdfInfo(receipt);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NE(info.pageSize.find("(A4)"), std::string::npos) << info.pageSize;
    EXPECT_LT(info.widthPoints, info.heightPoints) << "not portrait";
    client::testing::ExpectReceipt(client::testing::PdfWords(receipt), expected);
}

namespace {

// Run only by ThePrintWindowChoosesThePrinterAndEveryCopyIsOneJob, in a process of its own: the
// library's printer device lives as long as the process, and here it lists the queue of the
// test's own cupsd beside the "PDF" printer.
class ReceiptPrintingChild : public WholeRoadTest {
protected:
    // Chooses drive A again, answers "Sim" to seeing the receipt, and does `inPreview` in its
    // preview, which is closed afterwards.
    void viewReceipt(QComboBox& drives, ModalAnswerer& answerer, const std::function<void(QWidget*)>& inPreview)
    {
        answerMessage(answerer, "btn_Yes");
        answerer.expect(client::testing::ReceiptPreviewWindow(), [inPreview](QWidget* preview) {
            // The windows the preview opens are modal too: they are answered once this has returned.
            QTimer::singleShot(0, preview, [preview, inPreview] {
                inPreview(preview);
                preview->close();
            });
        });
        drives.setCurrentIndex(1);
        emit drives.activated(1);
        EXPECT_EQ(answerer.pending(), 0) << windowsSeen(answerer);
    }

    // The print window: its printer label, then two copies and Ok; `beforeOk` acts first.
    static void printTwoCopies(ModalAnswerer& answerer, const QString& printer, std::function<void(QWidget*)> beforeOk = {})
    {
        answerer.expect(client::testing::ReceiptPrintWindow(), [printer, beforeOk](QWidget* print) {
            QTimer::singleShot(0, print, [print, printer, beforeOk] {
                if (beforeOk)
                    beforeOk(print);
                EXPECT_TRUE(print->findChild<QLabel*>("PrinterLabel")->text().startsWith(printer + " on "))
                    << print->findChild<QLabel*>("PrinterLabel")->text().toStdString();
                print->findChild<QLineEdit*>("CopiesED")->setText("2");
                ModalAnswerer::clickChild(print, "OKBB");
            });
        });
    }

    static std::string status(QWidget* preview) { return preview->findChild<QLabel*>("StatusPanel0")->text().toStdString(); }
};

// The words of one page of a printed receipt, without their places on the page.
std::vector<std::string> wordsOfPage(const std::vector<client::testing::PdfWord>& words, int page)
{
    std::vector<std::string> texts;
    for (const auto& word : words)
        if (word.page == page)
            texts.push_back(word.text);
    return texts;
}

} // namespace

namespace client::testing {

// A word of a printed receipt as a failure lists it: its text and its page.
static void PrintTo(const PdfWord& word, std::ostream* out)
{
    *out << '"' << word.text << "\" on page " << word.page;
}

} // namespace client::testing

TEST_F(ReceiptPrintingChild, ThePrintWindowChoosesThePrinterAndEveryCopyIsOneJob)
{
    testsupport::PrivateCupsd cupsd;
    // Before anything asks libcups, which settles on its server at the first question.
    qputenv("CUPS_SERVER", cupsd.socket().toUtf8());
    ASSERT_TRUE(cupsd.waitUntilServing()) << cupsd.errorLog();
    QProcess server;
    const std::string address = startReceptionServer(server, root_ / "recebidos");
    ASSERT_FALSE(address.empty()) << "the reception server did not start";
    const MirrantClientDynamicInclude& client = clientFor(address, root_ / "sem-lista.cfg");

    TfBrevanePrincipal window({programFolder_, workFolder_}, client);
    window.show();
    QCoreApplication::processEvents();
    auto* drives = window.findChild<QComboBox*>("cbxDrive");
    ModalAnswerer answerer(kWindowBound);
    keepToThePlan(answerer);
    drives->setCurrentIndex(1);
    emit drives->activated(1);
    answerMessage(answerer, "btn_No");
    ModalAnswerer::clickChild(&window, "btnEnviar");
    ASSERT_EQ(answerer.pending(), 0) << windowsSeen(answerer);
    ASSERT_TRUE(fs::exists(diskette_ / "FORM.bvx")) << "the form did not come back sent; " << windowsSeen(answerer);

    fs::create_directories(root_ / "recibos");
    const std::string saved = (root_ / "recibos" / "Recibo.pdf").string();
    {
        // The queue comes first in the list, and the server names no default: the user chooses "PDF".
        SCOPED_TRACE("Impressora chooses the PDF printer: two copies, not saved: one question, and the status says so");
        viewReceipt(*drives, answerer, [&](QWidget* preview) {
            printTwoCopies(answerer, "PDF", [](QWidget* print) { ModalAnswerer::clickChild(print, "SetupBB"); });
            answerer.expect("PrinterSetupForm", [](QWidget* printers) { report::testing::ChoosePrinter(*printers, "PDF"); });
            answerer.expect(client::testing::ReceiptSaveWindow(), [&](QWidget* save) {
                auto* dialog = static_cast<QFileDialog*>(save);
                dialog->setDirectory(QString::fromStdString((root_ / "recibos").string()));
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("Recibo");
                static_cast<QDialog*>(dialog)->reject();
            });
            ModalAnswerer::clickChild(preview, "SBPrint");
            EXPECT_EQ(status(preview), "O PDF não foi salvo.");
        });
        EXPECT_TRUE(fs::is_empty(root_ / "recibos"));
    }
    {
        SCOPED_TRACE("two copies on the PDF printer, still chosen, saved: one file holding both");
        viewReceipt(*drives, answerer, [&](QWidget* preview) {
            printTwoCopies(answerer, "PDF");
            answerer.expect(client::testing::ReceiptSaveWindow(),
                            [&](QWidget* save) { client::testing::SaveReceiptAs(save, saved); });
            ModalAnswerer::clickChild(preview, "SBPrint");
            EXPECT_EQ(status(preview), "O PDF foi salvo em " + saved + ".");
        });
        EXPECT_EQ(client::testing::ReadPdfInfo(saved).pages, 2);
        const auto words = client::testing::PdfWords(saved);
        const auto first = wordsOfPage(words, 1);
        EXPECT_THAT(first, ::testing::Contains(kProtocolNumber));
        EXPECT_EQ(wordsOfPage(words, 2), first);
    }
    {
        SCOPED_TRACE("Impressora chooses the queue: one job there with two copies");
        viewReceipt(*drives, answerer, [&](QWidget* preview) {
            printTwoCopies(answerer, "capture", [](QWidget* print) { ModalAnswerer::clickChild(print, "SetupBB"); });
            answerer.expect("PrinterSetupForm", [](QWidget* printers) { report::testing::ChoosePrinter(*printers, "capture"); });
            ModalAnswerer::clickChild(preview, "SBPrint");
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return !cupsd.capturedJobs().empty(); }, std::chrono::seconds(30)))
            << cupsd.errorLog();
        const auto jobs = cupsd.capturedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].title(), "Recibo");
        EXPECT_EQ(jobs[0].copies(), "2");
        // The queue has no driver: it takes the receipt on the A4 the receipt asks for.
        EXPECT_NE((" " + jobs[0].options() + " ").find(" media=A4 "), std::string::npos) << jobs[0].options();
        const client::testing::PdfInfo info = client::testing::ReadPdfInfo(jobs[0].data.string());
        EXPECT_EQ(info.pages, 1);
        EXPECT_TRUE(info.pageSize.ends_with("(A4)")) << info.pageSize;
        const auto words = client::testing::PdfWords(jobs[0].data.string());
        EXPECT_THAT(words, ::testing::Contains(::testing::Field(&client::testing::PdfWord::text, kProtocolNumber)));
    }
    EXPECT_EQ(answerer.pending(), 0);
    server.terminate();
    server.waitForFinished(10000);
    qunsetenv("CUPS_SERVER");
}

// The receipt road with a printer queue beside the "PDF" printer, in a process of its own.
TEST_F(WholeRoadTest, ThePrintWindowChoosesThePrinterAndEveryCopyIsOneJob)
{
    ASSERT_TRUE(testsupport::PrivateCupsd::Installed()) << "cupsd is not installed (scripts/install-deps.sh installs it)";
    testsupport::expectChildPasses("ReceiptPrintingChild.ThePrintWindowChoosesThePrinterAndEveryCopyIsOneJob");
}

TEST_F(WholeRoadTest, ServerHoldsTheBytesThatWereSent)
{
    standins::ReceptionScript script;
    script.protocolFields[3] = kProtocolNumber;
    // Packets small enough for the package to cross from one to the next several times.
    script.blockSize = 100;
    std::unique_ptr<standins::ReceptionServer> server;
    std::string address;
    for (int host = 211; host < 221 && !server; ++host) {
        address = "127.0.0." + std::to_string(host);
        try {
            server = std::make_unique<standins::ReceptionServer>(address, kReceptionPort, script);
        } catch (const std::exception&) {
        }
    }
    ASSERT_TRUE(server) << "no loopback address was free at the reception port";

    sendThroughTheWindow(address);
    expectSentPackageOnTheDiskette();
    const auto received = server->receivedFiles();
    ASSERT_EQ(received.count("FORM.bvx"), 1u);
    const auto& bytes = received.at("FORM.bvx");
    const auto blockSize = static_cast<std::size_t>(script.blockSize);
    ASSERT_GT(bytes.size(), 3 * blockSize) << "the package fits in too few packets to cross from one to the next";
    const auto packets = server->callNames();
    EXPECT_EQ(static_cast<std::size_t>(std::count(packets.begin(), packets.end(), "SendDataPacket")),
              (bytes.size() + blockSize - 1) / blockSize);
    std::ofstream(root_ / "received.bvx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto sent = entriesOf(diskette_ / "FORM.bvx", root_ / "sent");
    sent.erase("protocolo.rec");
    EXPECT_EQ(entriesOf(root_ / "received.bvx", root_ / "received"), sent);
}

namespace {

const std::string kTransferFailed = "Ocorreu um erro no envio do formulário, devido a uma falha durante a transmissão.";
const std::string kSendingFailed = "Erro ao enviar o arquivo para o Tirn. Problemas no envio dos dados.";

// The fault table: the road broken at each place it can break, with what the applicant is told and
// the form file on the diskette afterwards, which must be exactly as it was.
class FaultTableTest : public WholeRoadTest {
protected:
    void SetUp() override
    {
        WholeRoadTest::SetUp();
        // Long enough to take many packets of a small size.
        form_ = identify_test::bulkyForm();
        root_.write("diskette/FORM.TXT", form_);
    }

    // Opens the main window, chooses drive A and sends through the client with this server list
    // file; expects these messages to follow, each answered with OK. The road's windows may each
    // stay up unanswered for `bound`, what its slowest step takes.
    void send(const std::string& receptionAddress, const fs::path& serverList, const std::vector<std::string>& messages,
              std::chrono::milliseconds bound = kWindowBound)
    {
        const MirrantClientDynamicInclude& client = clientFor(receptionAddress, serverList);

        TfBrevanePrincipal window({programFolder_, workFolder_}, client);
        window.show();
        QCoreApplication::processEvents();
        auto* drives = window.findChild<QComboBox*>("cbxDrive");
        ModalAnswerer answerer(bound);
        keepToThePlan(answerer);
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        EXPECT_TRUE(window.findChild<QWidget*>("btnEnviar")->isEnabled())
            << "the form was not accepted: " << answerer.texts().join(" | ").toStdString();
        for (const std::string& message : messages)
            answerMessage(answerer, "btn_OK", message);
        ModalAnswerer::clickChild(&window, "btnEnviar");
        EXPECT_EQ(answerer.pending(), 0) << windowsSeen(answerer);
    }

    // A server that does `act` to itself once a second data packet reached it, and is slow enough
    // (small packets, a pause before each reply) for that to be mid-transfer. A client that stopped
    // after its first packet never gets it to act.
    std::string startServerThatActsMidTransfer(QProcess& server, const std::function<void()>& act)
    {
        const std::string address = startReceptionServer(server, root_ / "recebidos", {"--block-size", "256", "--delay", "20"});
        QObject::connect(&server, &QProcess::readyReadStandardOutput, &server,
                         [&server, act, log = QByteArray(), acted = false]() mutable {
                             log += server.readAllStandardOutput();
                             if (!acted && log.count("SendDataPacket") >= 2) {
                                 acted = true;
                                 act();
                             }
                         });
        return address;
    }

    // The form file is on the diskette as it was, alone.
    void expectTheFormAloneAsItWas(const fs::path& diskette)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(diskette))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"FORM.TXT"});
        EXPECT_EQ(testsupport::readFile(diskette / "FORM.TXT"), form_);
    }

    // What the applicant is told when the copy back of a sent package failed.
    std::vector<std::string> packageKeptMessages() const
    {
        return {"Erro ao copiar o arquivo " + workFolder_ + "FORM.bvx",
                "Ocorreu um erro ao copiar o arquivo enviado para o disquete. O formulário enviado, com o seu "
                "protocolo, foi guardado em \"" + keptPackage() + "\"."};
    }

    std::string keptPackage() const { return workFolder_ + "Enviados/FORM.bvx"; }

    // A sent package whose copy back failed: kept in the work folder, protocolled.
    void expectTheSentPackageKept()
    {
        const auto entries = entriesOf(keptPackage(), root_ / "kept");
        EXPECT_EQ(entries.count("protocolo.rec"), 1u);
        EXPECT_EQ(entries.count("FORM.TXT") ? entries.at("FORM.TXT") : "", form_);
    }

    fs::path missingServerList() const { return root_ / "sem-lista.cfg"; }
};

// The server list file of the client: these servers at the reception port (the encoding of the
// server-list collection, written out by hand).
std::string serverListOf(const std::vector<std::string>& addresses)
{
    std::string bytes = "\x0e";
    for (const std::string& address : addresses) {
        bytes += '\x01';
        bytes += static_cast<char>(12) + std::string("ComputerName") + '\x06' + static_cast<char>(address.size()) + address;
        bytes += static_cast<char>(4) + std::string("Port") + '\x03' + static_cast<char>(kReceptionPort & 0xFF)
                 + static_cast<char>(kReceptionPort >> 8);
        bytes += '\0';
    }
    return bytes + '\0';
}

std::string secondsOf(std::chrono::steady_clock::duration time)
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << std::chrono::duration<double>(time).count() << " s";
    return text.str();
}

// The time from a server's stop to the end of the send. While the client waits for a reply it
// holds the windows' thread, so a send that outlasts `limit` is reported from a thread of its own,
// before the case's bound ends the program.
class StallWatch {
public:
    explicit StallWatch(std::chrono::seconds limit) : limit_(limit), watcher_([this] { watch(); }) {}
    ~StallWatch()
    {
        sendEnded();
        watcher_.join();
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    void serverStopped()
    {
        const std::lock_guard hold(mutex_);
        stopped_ = std::chrono::steady_clock::now();
        changed_.notify_all();
    }
    // The time since the server stopped; none when it never did.
    std::optional<std::chrono::steady_clock::duration> sendEnded()
    {
        const std::lock_guard hold(mutex_);
        if (!ended_)
            ended_ = std::chrono::steady_clock::now();
        changed_.notify_all();
        if (!stopped_)
            return std::nullopt;
        return *ended_ - *stopped_;
    }

private:
    void watch()
    {
        std::unique_lock hold(mutex_);
        changed_.wait(hold, [this] { return stopped_ || ended_; });
        if (!ended_ && !changed_.wait_until(hold, *stopped_ + limit_, [this] { return ended_.has_value(); }))
            ADD_FAILURE() << "the send has not ended " << secondsOf(std::chrono::steady_clock::now() - *stopped_)
                          << " after the server stopped";
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> stopped_;
    std::optional<std::chrono::steady_clock::time_point> ended_;
    std::thread watcher_;
};

} // namespace

TEST_F(FaultTableTest, ServerKilledMidTransfer)
{
    QProcess server;
    const std::string address = startServerThatActsMidTransfer(server, [&server] { server.kill(); });
    ASSERT_FALSE(address.empty()) << "the reception server did not start";
    send(address, missingServerList(), {kSendingFailed, kTransferFailed});
    // The client sees the connection end as the kernel closes it, before this process is told of
    // the server's death, which its event loop handles in its own time.
    EXPECT_TRUE(testsupport::waitUntil([&server] { return server.state() == QProcess::NotRunning; },
                                       std::chrono::seconds(5)))
        << "the server was not killed mid-transfer";
    expectTheFormAloneAsItWas(diskette_);
    EXPECT_TRUE(fs::is_empty(workFolder_));
}

TEST_F(FaultTableTest, ServerStoppedMidTransferTimesOut)
{
    // The reply never comes: a minute after its last request the client gives up and the send
    // ends, the transfer window up all that time; a little more is room for a slow, sanitized build.
    constexpr std::chrono::seconds kReplyTimeout{60};
    constexpr std::chrono::seconds kLatestEnd = kReplyTimeout + kWindowBound;
    testsupport::boundThisCase(2 * kReplyTimeout);
    StallWatch watch(kLatestEnd);
    QProcess server;
    const std::string address = startServerThatActsMidTransfer(server, [&server, &watch] {
        ::kill(static_cast<pid_t>(server.processId()), SIGSTOP);
        watch.serverStopped();
    });
    ASSERT_FALSE(address.empty()) << "the reception server did not start";
    send(address, missingServerList(), {kSendingFailed, kTransferFailed}, kLatestEnd);
    const auto took = watch.sendEnded();
    server.kill();
    server.waitForFinished(10000);
    ASSERT_TRUE(took) << "the send ended before the server was stopped";
    EXPECT_TRUE(*took >= kReplyTimeout && *took <= kLatestEnd)
        << "the send ended " << secondsOf(*took) << " after the server stopped; the client waits "
        << secondsOf(kReplyTimeout) << " for a reply";
    expectTheFormAloneAsItWas(diskette_);
    EXPECT_TRUE(fs::is_empty(workFolder_));
}

TEST_F(FaultTableTest, AllListedServersDown)
{
    // Nothing listens on these addresses: each refuses at once, is disabled, and the next is tried.
    const fs::path list = root_.write("ravlink-Tirn.cfg", serverListOf({"127.0.0.241", "127.0.0.242", "127.0.0.243"}));
    // The library tells why; the window adds nothing.
    send("127.0.0.244", list, {"Ocorreu um erro no estabelecimento da conexão com o computador do Tirn."});
    expectTheFormAloneAsItWas(diskette_);
    EXPECT_TRUE(fs::is_empty(workFolder_));
}

// Run again inside a private mount namespace: a diskette with no room for the package, and a
// diskette made read-only while the package travels.
TEST_F(FaultTableTest, DisketteFullOrMadeReadOnly)
{
    if (const char* full = std::getenv("TIRN_FULL_DISKETTE")) {
        const fs::path bound = std::getenv("TIRN_BOUND_DISKETTE");
        {
            SCOPED_TRACE("the diskette is full at the copy back");
            fs::copy_file(diskette_ / "FORM.TXT", fs::path(full) / "FORM.TXT");
            qputenv("BREVANE_DRIVES", QByteArray::fromStdString(std::string("A=") + full + "/:removable"));
            QProcess server;
            const std::string address = startReceptionServer(server, root_ / "recebidos");
            ASSERT_FALSE(address.empty()) << "the reception server did not start";
            send(address, missingServerList(), packageKeptMessages());
            expectTheSentPackageKept();
            expectTheFormAloneAsItWas(full);
            server.kill();
            server.waitForFinished(10000);
        }
        fs::remove_all(workFolder_ + "Enviados");
        {
            SCOPED_TRACE("the diskette is made read-only during the transfer");
            fs::copy_file(diskette_ / "FORM.TXT", bound / "FORM.TXT");
            qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + bound.string() + "/:removable"));
            QProcess server;
            const std::string address = startServerThatActsMidTransfer(server, [&bound] {
                QProcess::execute("mount", {"-o", "remount,bind,ro", QString::fromStdString(bound.string())});
            });
            ASSERT_FALSE(address.empty()) << "the reception server did not start";
            send(address, missingServerList(), packageKeptMessages());
            expectTheSentPackageKept();
            expectTheFormAloneAsItWas(bound);
            server.kill();
            server.waitForFinished(10000);
        }
        return;
    }
    const std::string full = (root_ / "cheio").string(), bound = (root_ / "protegido").string();
    fs::create_directories(full);
    fs::create_directories(bound);
    // Room for the form and the write-protection test, not for the package.
    const std::string size = std::to_string((form_.size() + 4095) / 4096 * 4 + 4);
    const std::string script = "mount -t tmpfs -o size=" + size + "k tmpfs '" + full + "' && mount --bind '" + bound
        + "' '" + bound + "' || exit 77; echo MOUNTED; TIRN_FULL_DISKETTE='" + full + "' TIRN_BOUND_DISKETTE='" + bound
        + "' exec \"$0\" --gtest_filter=FaultTableTest.DisketteFullOrMadeReadOnly";
    testsupport::expectMountedRunPasses(script, "root and unshare");
}
