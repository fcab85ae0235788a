// The transfer window end to end: SendFile, GetFile and GetFormStatus against stand-in servers on loopback.
#include "DownloadClientInfo.h"
#include "PackageSteps.h"
#include "ReceiptWindows.h"
#include "ReceptionServer.h"
#include "client/MirrantClient.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"
#include "client/transport/ServerList.h"
#include "client/window/TfMirrantClient.h"

#include "ModalAnswerer.h"
#include "TestFolder.h"
#include "foundation/GeneralUtilities.h"
#include "foundation/qorButton.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"
#include "platform/ExceptionHook.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using client::libraryState;
using client::testing::downloadClientInfo;
using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;
using testsupport::ModalAnswerer;

namespace standins {

// A call of the server's log as a failure lists it: the method and its arguments in short.
static void PrintTo(const LoggedCall& call, std::ostream* out)
{
    *out << call.name << "(" << call.detail << ")";
}

} // namespace standins

namespace {

// Object name that the answerer rules and transferWindow() use to find the transfer window among
// the top-level widgets.
constexpr const char* Window = "fMirrantClient";

// Returns the first visible top-level widget with the transfer window's object name, or null. A
// hidden window of that name is skipped, so one that is already closed counts as none. The cast
// relies on that object name being used only by TfMirrantClient.
client::TfMirrantClient* transferWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(Window) && widget->isVisible())
            return static_cast<client::TfMirrantClient*>(widget);
    return nullptr;
}

// What a check on the transfer window sees when none is open: said in place of the text it reads.
const QString NoTransferWindow = QStringLiteral("(no transfer window open)");

// Gives the open window's status line, or the NoTransferWindow marker, so an expectation on it
// fails with a readable value instead of dereferencing null.
QString transferStatus()
{
    auto* window = transferWindow();
    return window ? window->StatusText() : NoTransferWindow;
}

// The label of that name must exist in the transfer window; only the missing window is covered by
// the marker.
QString transferLabel(const char* name)
{
    auto* window = transferWindow();
    return window ? window->findChild<QLabel*>(QString::fromLatin1(name))->text() : NoTransferWindow;
}

// Asks the open transfer window to close as soon as control returns to the event loop.
void closeTransferWindowSoon()
{
    // A zero-delay single shot runs after the current handler (a message's click, say) has
    // returned to the event loop. The window is looked up again when the timer fires, so nothing
    // happens if it has already gone.
    QTimer::singleShot(0, [] {
        if (auto* window = transferWindow())
            window->close();
    });
}

// A window without a btnCancelar button counts as one whose cancel is disabled.
bool cancelEnabled(QWidget* window)
{
    auto* cancel = window->findChild<foundation::TqorButton*>(QStringLiteral("btnCancelar"));
    return cancel != nullptr && cancel->Enabled();
}

// Presses Cancelar as soon as a transfer is under way.
void cancelOnceEnabled(QWidget* window)
{
    // Called on every pass of the transfer-window hook; until Cancelar is enabled it does nothing,
    // so the click lands only once data is moving.
    if (cancelEnabled(window))
        ModalAnswerer::clickChild(window, QStringLiteral("btnCancelar"));
}

// Appends the low `bytes` bytes of value, least significant first, dropping any higher ones:
// 0x1234 with bytes 2 gives 0x34 then 0x12, and with bytes 1 only 0x34.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads the whole file as bytes, the form in which the server reports what it received.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file)
{
    const std::string text = testsupport::readFile(file);
    return {text.begin(), text.end()};
}

// Counts exact matches, used on the server's log of call names.
std::size_t countOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// Each test starts from freshly initialised library state with its configuration file in a
// temporary folder. Every transfer window passes through onTransferWindow_, and each message
// window is answered by an expectation queued with answer().
class TfMirrantClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the library's shared state so servers, files and protocol data defined by an
        // earlier test do not reach this one.
        client::InitializeLibraryState(libraryState());
        // The server list file lives in the test folder; it exists only once a test writes it.
        client::DefineComCfgFile((folder_ / "ravlink-Tirn.cfg").string());
        // The lambda reads onTransferWindow_ when the window is seen, not when it is registered,
        // so a test may set the hook after SetUp.
        answerer_.always(QString::fromLatin1(Window), [this](QWidget* window) {
            if (onTransferWindow_)
                onTransferWindow_(window);
        });
        answerer_.stopWith(QString::fromLatin1(Window), QStringLiteral("btnCancelar"));
        answerer_.onlyInTurn(QStringLiteral("FormMensagem"));
    }
    // Resets the state again so what this test defined does not leak into the next one.
    void TearDown() override { client::InitializeLibraryState(libraryState()); }

    // One stand-in on 127.0.0.1 that the library reaches directly.
    ReceptionServer& fixedServer(const ReceptionScript& script = {})
    {
        // Port 0 lets the server take a free port, read back through port(). The servers are held
        // by unique_ptr, so the references handed out stay valid as the vector grows, and they
        // live until the fixture ends.
        servers_.push_back(std::make_unique<ReceptionServer>("127.0.0.1", 0, script));
        // True makes this server fixed: the library uses it and neither reads nor writes the
        // server list, as AFixedServerIgnoresTheListAndNeverFailsOver checks.
        client::DefineComServer("127.0.0.1", servers_.back()->port(), true);
        return *servers_.back();
    }

    // A fixed server that takes long enough over a large package for the test to step in.
    ReceptionServer& slowServer()
    {
        // Small blocks and a delay spread a larger package over many packets, leaving time for a
        // hook to press Cancelar or close the window mid-transfer.
        ReceptionScript script;
        script.blockSize = 100;
        script.delay = std::chrono::milliseconds(5);
        return fixedServer(script);
    }

    // Stand-ins on 127.0.0.1, .2, .3 ... named in the server list file.
    void listedServers(const std::vector<ReceptionScript>& scripts)
    {
        // Server i gets address 127.0.0.(i+1): three scripts give .1, .2 and .3. Each entry names
        // the real port of its server. servers_[i] matches entry i only when servers_ was empty
        // beforehand.
        client::ServerList list;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const std::string address = "127.0.0." + std::to_string(i + 1);
            servers_.push_back(std::make_unique<ReceptionServer>(address, 0, scripts[i]));
            list.items.push_back({address, servers_.back()->port(), true});
        }
        writeServerList(list);
    }

    // Serialises the list with toBytes and writes it under the file name the library was given in
    // SetUp.
    void writeServerList(const client::ServerList& list)
    {
        const auto bytes = list.toBytes();
        folder_.write("ravlink-Tirn.cfg", std::string(bytes.begin(), bytes.end()));
    }

    // A valid package "abc.bvx" whose header names the form "Bolsa de Iniciação" 1.0.
    std::string package(std::size_t filler = 3000)
    {
        // The header comes from the complete header, so it passes the library's header check; only
        // the form file varies.
        const auto header = folder_.write("conteudo/header.cfg", package_steps::headerBytes(package_steps::completeHeader()));
        // The filler follows i * 31 + 7 taken modulo 256, so two builds with the same size give
        // the same bytes.
        std::string form(filler, '\0');
        for (std::size_t i = 0; i < filler; ++i)
            form[i] = static_cast<char>(i * 31 + 7);
        const auto formFile = folder_.write("conteudo/PEDIDO.TXT", form);
        // The package is always abc.bvx in the test folder, the name under which the server files
        // what it received.
        const auto path = folder_ / "abc.bvx";
        package_steps::makePackage({header, formFile}, path);
        return path.string();
    }

    // The next message window: its text is kept and the button clicked. A message without that
    // button is not the one expected (an error instead of a question, say): it fails the test and
    // is closed at once, so the send goes on to its end instead of waiting for the watchdog.
    void answer(const char* button = "btn_OK", std::function<void()> then = {})
    {
        // The expectation takes the next message window only. Title and text are recorded before
        // the button check, so even an unexpected message appears in messages_ and titles_.
        answerer_.expect(QStringLiteral("FormMensagem"), [this, button, then](QWidget* window) {
            titles_.push_back(window->windowTitle().toStdString());
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("Message")))
                messages_.push_back(label->text().toStdString());
            // turnAway fails the test and closes the message, so the run still reaches its end.
            if (!window->findChild<QWidget*>(QString::fromLatin1(button))) {
                answerer_.turnAway(window, std::string("expected a message to answer with ") + button + ", saw");
                return;
            }
            // `then` runs after the click, for example to read the status line or to close the
            // transfer window that stays open behind the message.
            ModalAnswerer::clickChild(window, QString::fromLatin1(button));
            if (then)
                then();
        });
    }
    // A message after which the window stays open: the test closes it.
    void answerThenClose() { answer("btn_OK", closeTransferWindowSoon); }

    // Empty when no message was seen, so a comparison with an expected text fails with a readable
    // value instead of throwing.
    std::string lastMessage() const { return messages_.empty() ? "" : messages_.back(); }

    // Temporary folder that holds the packages, the server list and, for one test, the working
    // folder.
    testsupport::TestFolder folder_;
    ModalAnswerer answerer_;
    // Per-test hook called each time the answerer sees the transfer window; empty means nothing is
    // done.
    std::function<void(QWidget*)> onTransferWindow_;
    // Every server a test starts, in order, kept alive until the fixture is destroyed.
    std::vector<std::unique_ptr<ReceptionServer>> servers_;
    // Message texts and titles in the order shown; the same index refers to the same window.
    std::vector<std::string> messages_;
    std::vector<std::string> titles_;
};

// ---- send --------------------------------------------------------------------------------------

TEST_F(TfMirrantClientTest, ASuccessfulSendRecordsTheServersProtocolInThePackage)
{
    // The package goes in several packets.
    constexpr std::size_t block = 100;
    // With 100-byte blocks the package needs several SendDataPacket calls, which the count below
    // checks.
    ReceptionScript script;
    script.blockSize = block;
    script.protocolFields[3] = "2026/004711";
    ReceptionServer& server = fixedServer(script);
    const std::string pedido = package();
    const auto sent = bytesOf(pedido);
    // More than 300 bytes means at least four packets.
    ASSERT_GT(sent.size(), 3 * block);

    // The second argument is CloseWhenDone: with true the window closes itself at the end, so no
    // receipt preview is answered here.
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_OK);

    EXPECT_TRUE(messages_.empty()) << lastMessage();
    // The server holds exactly the package's bytes as they were before the protocol record was
    // added.
    EXPECT_EQ(server.receivedFiles().at("abc.bvx"), sent);
    const auto names = server.callNames();
    // Ceiling division: a package of 3456 bytes gives (3456 + 99) / 100 = 35 packets.
    EXPECT_EQ(countOf(names, "SendDataPacket"), (sent.size() + block - 1) / block);
    EXPECT_EQ(countOf(names, "Protocolate"), 1u);
    const auto entries = package_steps::entriesOf(pedido);
    // A successful send adds the protocol record to the package as the entry protocolo.rec.
    EXPECT_THAT(entries, ::testing::Contains("protocolo.rec"));
    EXPECT_EQ(client::GetComLastConnectionInfo().host, "127.0.0.1");
    EXPECT_EQ(client::GetComLastConnectionInfo().port, server.port());

    // A fresh 14-element array, so the values read below can only have come from FileSent reading
    // the package's record.
    libraryState().protocolData = Variant::array(1, 14, platform::varVariant);
    EXPECT_EQ(client::FileSent(pedido), MIRRANT_ALREADY_SENT);
    // Element 3 holds the protocol number the server returned and element 2 holds the host that
    // was reached.
    EXPECT_EQ(libraryState().protocolData.get(3).toText(), "2026/004711");
    EXPECT_EQ(libraryState().protocolData.get(2).toText(), "127.0.0.1");

    // A second send only offers the receipt.
    server.clearLog();
    // No to the already-sent question, so no receipt opens.
    answer("btn_No");
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_ALREADY_SENT);
    EXPECT_EQ(lastMessage(), "Este arquivo já foi enviado através do Mirrant. Deseja visualizar o recibo de envio?");
    // No AcceptingConnections call: an already-sent package never reaches the server.
    EXPECT_EQ(countOf(server.callNames(), "AcceptingConnections"), 0u);
}

// One connection outcome: a name for the test, a change to the server script, the expected result
// code, message text and title, and whether the window stays open after the message so the test
// must close it.
struct ConnectCase {
    const char* name;
    std::function<void(ReceptionScript&)> script;
    std::uint8_t result;
    const char* message;
    const char* title;
    bool staysOpen;
};

// A failure names the case only; its std::function member cannot be printed.
void PrintTo(const ConnectCase& c, std::ostream* out)
{
    *out << c.name;
}

class SendConnectOutcomes : public TfMirrantClientTest, public ::testing::WithParamInterface<ConnectCase> {};

// Every case ends before any data packet, and the package keeps only its header and form entries.
TEST_P(SendConnectOutcomes, GiveTheirResultAndMessage)
{
    const ConnectCase& c = GetParam();
    ReceptionScript script;
    c.script(script);
    ReceptionServer& server = fixedServer(script);
    const std::string pedido = package();
    std::string statusLine;
    // When the window stays open its status line must show the same text as the message; it is
    // read inside the click, while the window is still up, and the window is then closed.
    if (c.staysOpen) {
        answer("btn_OK", [&statusLine] {
            statusLine = transferStatus().toStdString();
            closeTransferWindowSoon();
        });
    } else {
        answer();
    }
    EXPECT_EQ(client::SendFile(pedido, true), c.result);
    if (c.staysOpen) {
        EXPECT_EQ(statusLine, c.message);
    }
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(titles_.empty() ? "" : titles_.back(), c.title);
    EXPECT_EQ(countOf(server.callNames(), "SendDataPacket"), 0u);
    EXPECT_EQ(package_steps::entriesOf(pedido).size(), 2u);
}

// The test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Codes, SendConnectOutcomes,
    ::testing::Values(
        ConnectCase{"NotAccepting", [](ReceptionScript& s) { s.accepting = false; }, 9,
                    "O servidor de arquivos não está aceitando conexões no momento.", "Aviso", false},
        ConnectCase{"Busy", [](ReceptionScript& s) { s.busy = true; }, 30,
                    "O servidor de arquivos está muito congestionado no momento. Você pode executar esta operação "
                    "mais tarde.",
                    "Aviso", true},
        ConnectCase{"NotReceiving", [](ReceptionScript& s) { s.defaultStatus = 1; }, 6,
                    "O computador do Tirn não está recebendo arquivos no momento.", "Aviso", false},
        ConnectCase{"NotSendingEither", [](ReceptionScript& s) { s.defaultStatus = 2; }, 6,
                    "O computador do Tirn não está recebendo arquivos no momento.", "Aviso", false},
        ConnectCase{"FormNotReceived", [](ReceptionScript& s) { s.defaultStatus = 7; }, 15,
                    "O formulário Bolsa de Iniciação (1.0) não está sendo recebido. Para maiores informações entre "
                    "em contato com o Tirn.",
                    "Aviso", false},
        ConnectCase{"FormNotReceivedAgain", [](ReceptionScript& s) { s.defaultStatus = 11; }, 31,
                    "O formulário Bolsa de Iniciação (1.0) não está sendo recebido. Para maiores informações entre "
                    "em contato com o Tirn.",
                    "Aviso", true},
        ConnectCase{"FormCheckFailed", [](ReceptionScript& s) { s.defaultStatus = 12; }, 33,
                    "Erro ao verificar a disponibilidade do formulário Bolsa de Iniciação (1.0).", "Aviso", true},
        ConnectCase{"ControlPacketRefused", [](ReceptionScript& s) { s.failures["SendControlPacket"] = {}; }, 8,
                    "Ocorreu um erro no estabelecimento da conexão com o computador do Tirn.", "Erro", false},
        ConnectCase{"ReplicationFails", [](ReceptionScript& s) { s.failures["ReplicateClientCfgFile"] = {}; }, 23,
                    "Erro ao enviar o arquivo para o Tirn. Problemas ao atualizar o arquivo de configuração do "
                    "cliente.",
                    "Erro", false},
        ConnectCase{"StartRefused", [](ReceptionScript& s) { s.failures["SendFile"] = {}; }, 1,
                    "Erro ao enviar o arquivo para o Tirn. Problemas no início da transmissão.", "Erro", false},
        ConnectCase{"ZeroBlockSize", [](ReceptionScript& s) { s.blockSize = 0; }, 1,
                    "Erro ao enviar o arquivo para o Tirn. Não existe memória suficiente para enviar o arquivo.",
                    "Erro", false}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });

// Without CloseWhenDone the receipt's preview opens from the window as soon as the package is
// protocolled; the window stays open afterwards, its receipt button ready for another look.
TEST_F(TfMirrantClientTest, WithoutCloseWhenDoneTheReceiptOpensAndTheWindowStaysOpen)
{
    // The receipt's report goes to the PDF printer device.
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    ReceptionScript script;
    script.protocolFields[3] = "2026/004711";
    fixedServer(script);
    QString statusInPreview, caption;
    bool previewClosed = false;
    bool receiptReady = false;
    QElapsedTimer sinceClosed;
    // Once the preview is closed, the window clears its status line and offers the receipt again
    // (it is closed after 10 s in any case).
    onTransferWindow_ = [&](QWidget* window) {
        if (!previewClosed)
            return;
        auto* recibo = window->findChild<foundation::TqorButton*>(QStringLiteral("btnRecibo"));
        receiptReady = recibo->Enabled() && static_cast<client::TfMirrantClient*>(window)->StatusText().isEmpty();
        if (receiptReady || sinceClosed.elapsed() > 10000)
            QTimer::singleShot(0, window, [window] { window->close(); });
    };
    // No message window may appear in this run.
    answerer_.refuse(QStringLiteral("FormMensagem"));
    // Title and status line are read while the preview is open; closing is deferred to the next
    // turn of the loop, and the clock starts at that moment.
    answerer_.expect(client::testing::ReceiptPreviewWindow(), [&](QWidget* preview) {
        caption = preview->windowTitle();
        statusInPreview = transferStatus();
        QTimer::singleShot(0, preview, [&, preview] {
            preview->close();
            previewClosed = true;
            sinceClosed.start();
        });
    });
    EXPECT_EQ(client::SendFile(package(), false), MIRRANT_OK);
    EXPECT_EQ(caption, QStringLiteral("Visualização do Recibo"));
    EXPECT_EQ(statusInPreview, QStringLiteral("Visualizando recibo. Aguarde..."));
    EXPECT_TRUE(receiptReady);
}

// "Yes" to the already-sent question opens the receipt from the window, which then stays open with
// its result 3. A failure that leaves one of the receipt's windows is the receipt's: it is shown with
// its own message, and neither ends the window nor changes its result.
TEST_F(TfMirrantClientTest, AnAlreadySentPackageShowsItsReceiptOnYes)
{
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    fixedServer();
    const std::string pedido = package();
    // The first send, with CloseWhenDone, leaves a protocolled package that the second send finds.
    ASSERT_EQ(client::SendFile(pedido, true), MIRRANT_OK);

    bool previewClosed = false;
    onTransferWindow_ = [&](QWidget* window) {
        if (previewClosed)
            QTimer::singleShot(0, window, [window] { window->close(); });
    };
    answer("btn_Yes");
    // The exception is thrown from a timer through runGuarded, the path a failure inside the
    // receipt's window takes; it comes back as the "Erro" message answered next.
    answerer_.expect(client::testing::ReceiptPreviewWindow(), [](QWidget* preview) {
        QTimer::singleShot(0, preview, [] {
            platform::runGuarded([] { throw std::runtime_error("A janela do recibo falhou"); });
        });
    });
    // After OK the preview, if still open, is closed on the next turn, and the flag lets the
    // transfer window close on its next pass through the hook.
    answer("btn_OK", [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* preview = client::testing::OpenWindow(client::testing::ReceiptPreviewWindow()))
                preview->close();
            previewClosed = true;
        });
    });
    // The receipt's failure leaves the window's result at already-sent.
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_ALREADY_SENT);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "Este arquivo já foi enviado através do Mirrant. Deseja visualizar o recibo de envio?");
    EXPECT_EQ(messages_[1], "A janela do recibo falhou");
    EXPECT_EQ(titles_[1], "Erro");
}

// Progress is painted at a pace, not per block, but the window ends on the final values.
TEST_F(TfMirrantClientTest, AfterManySmallBlocksTheWindowShowsTheWholeFileMoved)
{
    // 64-byte blocks spread the package over many packets, more than the window paints one by one.
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    ReceptionScript script;
    script.blockSize = 64;
    fixedServer(script);
    const std::string pedido = package(20000);
    // The file size as decimal text, the number the window must show twice.
    const auto size = std::to_string(std::filesystem::file_size(pedido));
    QString bytes, percent;
    bool previewClosed = false;
    onTransferWindow_ = [&](QWidget* window) {
        if (previewClosed)
            QTimer::singleShot(0, window, [window] { window->close(); });
    };
    answerer_.refuse(QStringLiteral("FormMensagem"));
    // The receipt opens once the send is done: the window shows its last values then.
    answerer_.expect(client::testing::ReceiptPreviewWindow(), [&](QWidget* preview) {
        bytes = transferLabel("lblBytesEnviados");
        percent = transferLabel("lblPercentual");
        QTimer::singleShot(0, preview, [&, preview] {
            preview->close();
            previewClosed = true;
        });
    });
    EXPECT_EQ(client::SendFile(pedido, false), MIRRANT_OK);
    // A package of 20480 bytes, for example, must read "20480 de 20480".
    EXPECT_EQ(bytes.toStdString(), size + " de " + size);
    EXPECT_EQ(percent, QStringLiteral("100 %"));
}

TEST_F(TfMirrantClientTest, TheWindowShowsItsComponentsUnderTheirNames)
{
    // Built but not shown, so the window is in its initial state.
    client::TfMirrantClient window;
    EXPECT_EQ(window.size(), QSize(366, 316));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Mirrant - Recepção e Envio de Formulários"));
    const std::vector<std::pair<const char*, const char*>> labels = {
        {"lblSistema", "Mirrant"},          {"lblModulo", "Módulo Cliente"},
        {"lblVersao", "versão 1.2"},        {"lblBytesEnviados", "0 de 0 bytes"},
        {"lblVelocidade", "(0,0 bits/segundo)"}, {"lblTempoRestante", "00:00:00"},
        {"lblPercentual", "0 %"}};
    for (const auto& [name, text] : labels) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    for (const char* name : {"sttNomeSolicitante", "sttIDSolicitante", "sttDocumento", "imgLogo", "pnlSuperior",
                             "pnlInferior", "grbSolicitante", "grbTransferencia", "pbaEvolucao", "sbaTransferencia",
                             "StepBar", "timVelocidade"})
        EXPECT_NE(window.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // Cancelar and Recibo start disabled, Fechar and Ajuda enabled, every button with radius 30.
    const std::vector<std::tuple<const char*, const char*, bool>> buttons = {
        {"btnCancelar", "&Cancelar", false}, {"btnRecibo", "&Recibo", false},
        {"btnFechar", "&Fechar", true},      {"btnAjuda", "&Ajuda", true}};
    for (const auto& [name, caption, enabled] : buttons) {
        auto* button = window.findChild<foundation::TqorButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->Text(), QString::fromLatin1(caption));
        EXPECT_EQ(button->Enabled(), enabled) << name;
        EXPECT_EQ(button->RaioBotao(), 30);
    }
    EXPECT_TRUE(window.findChild<foundation::TqorButton*>(QStringLiteral("btnRecibo"))->Default());
    // The speed timer ticks every 1000 ms but is stopped until a transfer starts.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("timVelocidade"));
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
}

// A 24-bit bitmap file of one colour, bottom-up rows padded to four bytes, written out by hand.
std::string oneColourBitmap(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // Each row is rounded up to a multiple of four bytes: width 3 gives 9 bytes, padded to 12.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 bytes of headers (14 for the file, 40 for the image) before the pixels: a 3 x 2 image
    // gives 54 + 12 * 2 = 78.
    const int size = 54 + row * height;
    const auto le = appendLittleEndian;
    std::string bmp = "BM";
    // File size, then a reserved zero, then the offset of the pixels.
    le(bmp, size, 4);
    le(bmp, 0, 4);
    le(bmp, 54, 4);
    // Image header size, width, height (positive, so rows run bottom-up), one plane and 24 bits
    // per pixel.
    le(bmp, 40, 4);
    le(bmp, width, 4);
    le(bmp, height, 4);
    le(bmp, 1, 2);
    le(bmp, 24, 2);
    // Compression, image size, the two resolutions and the two colour counts, all zero.
    for (int field = 0; field < 6; ++field)
        le(bmp, 0, 4);
    for (int y = 0; y < height; ++y) {
        std::string pixels;
        for (int x = 0; x < width; ++x)
            pixels += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
        // Each row is padded with zeros up to its rounded length.
        bmp += pixels + std::string(row - pixels.size(), '\0');
    }
    return bmp;
}

TEST_F(TfMirrantClientTest, AnotherInstitutionsLogoIsReadFromTheWorkingFolder)
{
    // The logo file is named by the word after the institution name's first blank and looked up
    // relative to the working folder; without it there is no picture, and Tirn keeps its own.
    folder_.write("logoTelaFapex.bmp", oneColourBitmap(3, 2, 10, 200, 30));
    // Restores the previous working folder in its destructor, so later tests are not left in the
    // test folder even when an assertion returns early.
    struct WorkingFolder {
        const std::filesystem::path previous = std::filesystem::current_path();
        explicit WorkingFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
        ~WorkingFolder() { std::filesystem::current_path(previous); }
    } inFolder(folder_.path());
    // A logo of 0 x 0 means no picture; a colour of 0 skips the pixel check.
    struct Row {
        const char* institution;
        QSize logo; // 0 x 0: no picture
        QRgb colour;
    } rows[] = {
        {"a Fapex", QSize(3, 2), qRgb(10, 200, 30)},
        {"a Capes", QSize(0, 0), 0},
        {"o Tirn", QSize(214, 53), 0},
    };
    // For "a Fapex" the file logoTelaFapex.bmp exists and is shown at 3 x 2 with its colour; for
    // "a Capes" there is no file and no picture; for "o Tirn" the built-in 214 x 53 logo is used.
    for (const Row& row : rows) {
        client::DefineComInstitutionName(row.institution);
        client::TfMirrantClient window;
        window.Operation = client::TfMirrantClient::opFormStatus;
        window.show();
        auto* image = window.findChild<QLabel*>(QStringLiteral("imgLogo"));
        ASSERT_NE(image, nullptr);
        const QPixmap logo = image->pixmap();
        EXPECT_EQ(logo.size(), row.logo) << row.institution;
        if (row.colour != 0 && !logo.isNull()) {
            EXPECT_EQ(logo.toImage().pixel(2, 1), row.colour) << row.institution;
        }
    }
}

TEST_F(TfMirrantClientTest, AServerThatIsNotListeningIsAConnectionFailure)
{
    // The port comes from a temporary listener on a free port, so nothing is listening on it when
    // the library connects.
    const int port = platform::TcpListener::listenOn("127.0.0.1", 0).port();
    client::DefineComServer("127.0.0.1", port, true);
    answer();
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_CONNECTION_FAILED);
    EXPECT_EQ(lastMessage(), "Ocorreu um erro no estabelecimento da conexão com o computador do Tirn.");
}

TEST_F(TfMirrantClientTest, AnOldNetworkSupportStopsBeforeConnecting)
{
    ReceptionServer& server = fixedServer();
    // The network support version is set to 1.1 in the registry, which the library must refuse
    // before opening any connection.
    ASSERT_TRUE(platform::registryWrite("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters",
                                        "Winsock_Registry_Version", "1.1"));
    answer();
    const auto result = client::SendFile(package(), true);
    // The value is put back to 2.2 right after the send, before the checks, so a failing
    // expectation does not leave it behind.
    platform::registryWrite("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters", "Winsock_Registry_Version",
                            "2.2");
    EXPECT_EQ(result, MIRRANT_NETWORK_SUPPORT_MISSING);
    EXPECT_EQ(lastMessage(), "Você deve instalar o suporte de rede adequado (Winsock2) para utilizar o módulo de "
                             "envio/recepção de formulários.");
    EXPECT_TRUE(server.callNames().empty());
}

TEST_F(TfMirrantClientTest, FailoverReachesTheThirdServer)
{
    // Status 1 makes a server refuse to receive; the first two refuse and the third, with a
    // default script, accepts.
    ReceptionScript refusing;
    refusing.defaultStatus = 1;
    listedServers({refusing, refusing, {}});
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_OK);
    EXPECT_TRUE(messages_.empty()) << lastMessage();
    EXPECT_EQ(client::GetComLastConnectionInfo().host, "127.0.0.3");
    EXPECT_EQ(servers_[2]->receivedFiles().count("abc.bvx"), 1u);
    // Neither refusing server kept any file.
    EXPECT_EQ(servers_[0]->receivedFiles().size() + servers_[1]->receivedFiles().size(), 0u);
}

TEST_F(TfMirrantClientTest, WhenEveryListedServerRefusesTheSendIsRefused)
{
    ReceptionScript refusing;
    refusing.defaultStatus = 1;
    listedServers({refusing, refusing, refusing});
    answer();
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_SERVER_NOT_RECEIVING);
    EXPECT_EQ(lastMessage(), "O computador do Tirn não está recebendo arquivos no momento.");
    // Each server is asked its status exactly once: no server is retried.
    for (const auto& server : servers_)
        EXPECT_EQ(countOf(server->callNames(), "CheckServerStatus"), 1u);
}

TEST_F(TfMirrantClientTest, AnUnreadableListLeavesTheExplicitServer)
{
    // Text that does not parse as a server list.
    folder_.write("ravlink-Tirn.cfg", "isto n\xE3o \xE9 uma lista");
    ReceptionServer& server = fixedServer();
    // False leaves the server unfixed, so the library reads the list; the list being unreadable,
    // it falls back to this server.
    client::DefineComServer("127.0.0.1", server.port(), false);
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_OK);
    EXPECT_EQ(server.receivedFiles().count("abc.bvx"), 1u);
}

TEST_F(TfMirrantClientTest, AFixedServerIgnoresTheListAndNeverFailsOver)
{
    ReceptionScript refusing;
    refusing.defaultStatus = 1;
    // Two healthy listed servers that the fixed, refusing server must keep out of use.
    listedServers({{}, {}});
    const auto listBytes = testsupport::readFile(folder_ / "ravlink-Tirn.cfg");
    ReceptionServer& fixed = fixedServer(refusing);
    answer();
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_SERVER_NOT_RECEIVING);
    EXPECT_EQ(countOf(fixed.callNames(), "AcceptingConnections"), 1u);
    EXPECT_TRUE(servers_[0]->callNames().empty());
    EXPECT_TRUE(servers_[1]->callNames().empty());
    // The list file is left byte for byte as written: a fixed server is not replicated into it.
    EXPECT_EQ(testsupport::readFile(folder_ / "ravlink-Tirn.cfg"), listBytes);
}

TEST_F(TfMirrantClientTest, ReplicationStoresTheServersListOnlyWhenItSendsOne)
{
    client::ServerList offered;
    offered.items = {{"10.1.1.1", 211, true}, {"10.1.1.2", 3000, false}};
    ReceptionScript script;
    // The server offers this list as its replication, which the library must write to the list
    // file.
    script.replication = offered.toBytes();
    listedServers({script});
    const auto before = testsupport::readFile(folder_ / "ravlink-Tirn.cfg");
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_OK);
    EXPECT_EQ(bytesOf(folder_ / "ravlink-Tirn.cfg"), offered.toBytes());

    // A server that offers nothing leaves the file as it was.
    std::filesystem::remove(folder_ / "abc.bvx");
    // Destroys the first servers; the new list, written by listedServers, is the file that must
    // stay unchanged.
    servers_.clear();
    listedServers({{}});
    const auto unchanged = testsupport::readFile(folder_ / "ravlink-Tirn.cfg");
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_OK);
    EXPECT_EQ(testsupport::readFile(folder_ / "ravlink-Tirn.cfg"), unchanged);
    // The file written for the second server differs from the first list, so an unchanged file is
    // not a coincidence.
    EXPECT_NE(unchanged, before);
}

TEST_F(TfMirrantClientTest, CancelMidTransferSendsNoMoreAndProtocolsNothing)
{
    ReceptionServer& server = slowServer();
    const std::string pedido = package(20000);
    onTransferWindow_ = cancelOnceEnabled;
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_CANCELLED);
    const auto names = server.callNames();
    EXPECT_GE(countOf(names, "SendDataPacket"), 1u);
    // Fewer than 150 packets: the transfer stopped well before the end.
    EXPECT_LT(countOf(names, "SendDataPacket"), 150u);
    EXPECT_EQ(countOf(names, "ValidFile"), 0u);
    // Without validation or protocol the package still reads as not sent.
    EXPECT_EQ(client::FileSent(pedido), MIRRANT_NOT_SENT);
}

TEST_F(TfMirrantClientTest, LeavingTheWindowMidTransferStopsItAsCancelDoes)
{
    ReceptionServer& server = slowServer();
    const std::string pedido = package(20000);
    bool asked = false;
    // The flag makes the window close only once; the confirmation question is answered Yes by the
    // expectation below.
    onTransferWindow_ = [&asked](QWidget* window) {
        if (!asked && cancelEnabled(window)) {
            asked = true;
            // Outside the answerer's own timer, which must stay free to answer the question.
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
    };
    answer("btn_Yes");
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_CANCELLED);
    EXPECT_EQ(lastMessage(), "Você deseja encerrar a transmissão?");
    EXPECT_EQ(titles_.back(), "Confirmação");
    EXPECT_EQ(countOf(server.callNames(), "ValidFile"), 0u);
    EXPECT_EQ(client::FileSent(pedido), MIRRANT_NOT_SENT);
}

TEST_F(TfMirrantClientTest, ARefusedValidationKeepsThePackageUnprotocolled)
{
    ReceptionScript script;
    // The server answers the validation with a refusal.
    script.validFile = false;
    ReceptionServer& server = fixedServer(script);
    const std::string pedido = package();
    answerThenClose();
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_VALIDATION_FAILED);
    EXPECT_EQ(lastMessage(), "Erro na validação do arquivo enviado.");
    EXPECT_EQ(countOf(server.callNames(), "Protocolate"), 0u);
    EXPECT_EQ(client::FileSent(pedido), MIRRANT_NOT_SENT);
}

TEST_F(TfMirrantClientTest, AFailingValidationCallIsATransferFailure)
{
    ReceptionScript script;
    // The ValidFile call itself fails rather than answering.
    script.failures["ValidFile"] = {};
    fixedServer(script);
    answerThenClose();
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_TRANSFER_FAILED);
    EXPECT_EQ(lastMessage(), "Erro ao enviar o arquivo para o Tirn. Problemas no envio dos dados.");
}

// Parameter 0 makes the Protocolate call fail, 1 makes it answer with a single value, and 2 with
// an array of 13 elements instead of 14.
class RemoteProtocolFailures : public TfMirrantClientTest, public ::testing::WithParamInterface<int> {};

// A failing call, an answer that is no array, and an array of other bounds.
TEST_P(RemoteProtocolFailures, LeaveNoRecordAndGiveTwelve)
{
    ReceptionScript script;
    if (GetParam() == 0)
        script.failures["Protocolate"] = {};
    else if (GetParam() == 1)
        script.protocolData = Variant("2026/1");
    else
        script.protocolData = Variant::array(1, 13, platform::varVariant);
    fixedServer(script);
    const std::string pedido = package();
    // A value already in the state must survive the failed protocol, showing that nothing was
    // recorded.
    libraryState().protocolData.put(3, Variant("anterior"));
    answerThenClose();
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_REMOTE_PROTOCOL_FAILED);
    EXPECT_EQ(lastMessage(), "Erro ao protocolar remotamente o envio do arquivo.");
    EXPECT_EQ(package_steps::entriesOf(pedido).size(), 2u);
    EXPECT_EQ(libraryState().protocolData.get(3).toText(), "anterior");
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteProtocolFailures, ::testing::Values(0, 1, 2));

TEST_F(TfMirrantClientTest, APackageThatCannotTakeTheRecordFailsTheLocalProtocol)
{
    ReceptionScript script;
    // A delay per answer keeps the local protocol step on screen long enough for the hook to see
    // it.
    script.delay = std::chrono::milliseconds(20);
    fixedServer(script);
    const std::string pedido = package();
    // Moving the package away during the local protocol step leaves nothing to write the record
    // into.
    onTransferWindow_ = [&pedido](QWidget* window) {
        const QString status = static_cast<client::TfMirrantClient*>(window)->StatusText();
        if (status == QStringLiteral("Protocolando localmente o envio do arquivo. Aguarde...")
            && std::filesystem::exists(pedido))
            std::filesystem::rename(pedido, pedido + ".movido");
    };
    answerThenClose();
    EXPECT_EQ(client::SendFile(pedido, true), MIRRANT_LOCAL_PROTOCOL_FAILED);
    EXPECT_EQ(lastMessage(),
              "Erro ao protocolar a transmissão do arquivo \"abc.bvx\". O arquivo transmitido não foi encontrado!");
}

// The timer speaks once a second: "??:??:??" while nothing moves, then speed and time left.
TEST_F(TfMirrantClientTest, TheTimerShowsSpeedAndTimeLeftFromTheByteCounts)
{
    ReceptionScript script;
    // The connection takes longer than a second; seven packets follow at this pace.
    script.blockSize = 500;
    script.delay = std::chrono::milliseconds(250);
    fixedServer(script);
    std::set<QString> remaining;
    std::set<QString> speeds;
    // Every label text seen on any pass of the hook is kept, so each expected form only has to
    // appear once.
    onTransferWindow_ = [&](QWidget* window) {
        remaining.insert(window->findChild<QLabel*>(QStringLiteral("lblTempoRestante"))->text());
        speeds.insert(window->findChild<QLabel*>(QStringLiteral("lblVelocidade"))->text());
    };
    EXPECT_EQ(client::SendFile(package(), true), MIRRANT_OK);
    EXPECT_TRUE(remaining.count(QStringLiteral("??:??:??")));
    // The speed is shown in Kbits with a decimal comma.
    EXPECT_TRUE(std::any_of(speeds.begin(), speeds.end(), [](const QString& speed) {
        return speed.endsWith(QStringLiteral(" Kbits/segundo)")) && speed.contains(QLatin1Char(','));
    }));
    // Some time left in hh:mm:ss form, neither unknown nor zero.
    EXPECT_TRUE(std::any_of(remaining.begin(), remaining.end(), [](const QString& time) {
        return time.size() == 8 && time != QStringLiteral("??:??:??") && time != QStringLiteral("00:00:00");
    }));
}

// Records each help request as "file#topic" and reports success without opening anything.
class RecordingShell : public platform::Shell {
public:
    bool showHelp(const std::string& file, const std::string& topic) override
    {
        calls.push_back(file + "#" + topic);
        return true;
    }
    std::vector<std::string> calls;
};

TEST_F(TfMirrantClientTest, HelpOpensTheLibrarysHelpFileWhenItExists)
{
    // The shell is replaced for the test and reset to null at the end.
    RecordingShell shell;
    platform::setShell(&shell);
    const std::string help = folder_.write("MirrantClient.hlp", "ajuda").string();
    client::DefineComHelpFile(help);
    {
        client::TfMirrantClient window;
        window.show();
        // F1 and the Ajuda button each open the help file: two calls from this window.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &f1);
        ModalAnswerer::clickChild(&window, QStringLiteral("btnAjuda"));
    }
    // A help file that does not exist opens nothing, so the second window adds no call.
    client::DefineComHelpFile((folder_ / "ausente.hlp").string());
    {
        client::TfMirrantClient window;
        window.show();
        ModalAnswerer::clickChild(&window, QStringLiteral("btnAjuda"));
    }
    platform::setShell(nullptr);
    EXPECT_EQ(shell.calls, std::vector<std::string>(2, help + "#Contents"));
}

TEST_F(TfMirrantClientTest, AnInvalidHeaderStopsBeforeConnecting)
{
    ReceptionServer& server = fixedServer();
    const auto header = folder_.write("conteudo/header.cfg",
                                      package_steps::headerBytes(package_steps::without("Nome Solicitante")));
    const auto form = folder_.write("conteudo/PEDIDO.TXT", "FETIRN2\r\n");
    package_steps::makePackage({header, form}, folder_ / "abc.bvx");
    EXPECT_EQ(client::SendFile((folder_ / "abc.bvx").string(), true), MIRRANT_HEADER_INVALID);
    // The header is refused without any message and before any server is asked.
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(server.callNames().empty());
}

// One entry of a package written out by hand: its name, the size and byte sum of its data, its
// method (0 stored, 4 LH5) and its data as coded.
struct HandEntry {
    // Name of the entry as stored in the package.
    std::string name;
    std::uint32_t size;
    // Sum of the decoded bytes, compared after extraction.
    std::uint32_t checksum;
    std::uint8_t method;
    std::string coded;
};

// A stored entry's data needs no coding; its checksum is the byte sum: "FETIRN2\r\n" gives 70 + 69
// + 84 + 73 + 82 + 78 + 50 + 13 + 10 = 529.
HandEntry storedEntry(const std::string& name, const std::string& data)
{
    std::uint32_t sum = 0;
    for (const char c : data)
        sum += static_cast<std::uint8_t>(c);
    return {name, static_cast<std::uint32_t>(data.size()), sum, 0, data};
}

// The package file's bytes: the archive header, then each entry's record, name and coded data.
std::string handPackage(const std::vector<HandEntry>& entries)
{
    // The archive header records the decoded size of all the entries together.
    std::uint32_t total = 0;
    for (const HandEntry& entry : entries)
        total += entry.size;
    std::string bytes = "ARCH\x1A" "LH5";
    appendLittleEndian(bytes, total, 4);
    appendLittleEndian(bytes, 1, 1);          // the one archive type
    appendLittleEndian(bytes, 0, 4);          // reserved
    appendLittleEndian(bytes, 0, 4);          // not locked
    // Each entry is a fixed record (name length, timestamp, attribute, decoded and coded sizes,
    // method, checksum, lock), then its name and its coded data.
    for (const HandEntry& entry : entries) {
        appendLittleEndian(bytes, static_cast<std::uint32_t>(entry.name.size()), 2);
        appendLittleEndian(bytes, 0x5A654000, 4); // 5 March 2025, 08:00:00
        appendLittleEndian(bytes, 0x20, 2);       // archive attribute
        appendLittleEndian(bytes, entry.size, 4);
        appendLittleEndian(bytes, static_cast<std::uint32_t>(entry.coded.size()), 4);
        appendLittleEndian(bytes, entry.method, 1);
        appendLittleEndian(bytes, entry.checksum, 4);
        appendLittleEndian(bytes, 0, 4);          // not locked
        bytes += entry.name + entry.coded;
    }
    return bytes;
}

// LH5 streams, bit fields most significant bit first. One block of one code (16 bits, 1), whose
// tables each hold a single symbol with a zero-bit code: code-length classes (5 bits, 0; the
// symbol, 5 bits, 0), characters (9 bits, 0; 'A', 9 bits), distances (4 bits, 0; 0, 4 bits). It
// decodes to "A", whose byte sum is 65.
const std::string Lh5LetterA("\x00\x01\x00\x00\x04\x10\x00", 7);
// The block, then 20 code-length classes announced where there are 19.
const std::string Lh5BadTable("\x00\x01\xA0", 3);
// A block of 65535 codes, then the stream ends before its first table: read on as zero bits, it
// would give thirteen zero bytes, which match a byte sum of 0.
const std::string Lh5CutShort("\xFF\xFF", 2);

// The message an undecodable header gives, as the library writes it.
const char* const HeaderNotExtracted = "Erro ao extrair o arquivo de header durante validação do arquivo a ser "
                                       "enviado. Esta operação será cancelada..";

// One damaged package: a name for the test, the entry that goes beside the stored form, the
// expected result code and the message, empty when none.
struct CorruptPackage {
    const char* name;
    HandEntry coded; // beside the form file "PEDIDO.TXT", stored
    std::uint8_t result;
    const char* message; // empty when none is shown
};

void PrintTo(const CorruptPackage& c, std::ostream* out)
{
    *out << c.name;
}

class CorruptPackages : public TfMirrantClientTest, public ::testing::WithParamInterface<CorruptPackage> {};

// Damaged coded data in a package stop the send with the extraction's result and message, before
// any server is asked, and leave the package as it was. The same package with a sound stream gets
// as far as the header's check.
TEST_P(CorruptPackages, StopTheSendBeforeAnyServerIsAsked)
{
    const CorruptPackage& c = GetParam();
    ReceptionServer& server = fixedServer();
    // The form, stored, is always first; the case's entry follows it.
    const std::string bytes = handPackage({storedEntry("PEDIDO.TXT", "FETIRN2\r\n"), c.coded});
    const std::string pedido = folder_.write("abc.bvx", bytes).string();
    // An empty message means no message window may appear, so none is answered.
    const std::vector<std::string> shown = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    if (!shown.empty())
        answer();
    EXPECT_EQ(client::SendFile(pedido, true), c.result);
    EXPECT_EQ(messages_, shown);
    EXPECT_EQ(titles_, std::vector<std::string>(shown.size(), "Erro"));
    // The transfer window is never opened for these packages.
    EXPECT_EQ(transferWindow(), nullptr);
    EXPECT_TRUE(server.callNames().empty());
    // The package on disk is unchanged.
    EXPECT_EQ(testsupport::readFile(pedido), bytes);
}

// SoundStream decodes to "A" with sum 65 and fails only as a header. WrongChecksum declares 66 for
// the same stream. BadRecordTable sits under the protocol record's name, so it fails the re-send
// check.
INSTANTIATE_TEST_SUITE_P(
    Lh5, CorruptPackages,
    ::testing::Values(
        // Its "A" is read as the header, and refused as one without a message.
        CorruptPackage{"SoundStream", {"header.cfg", 1, 65, 4, Lh5LetterA}, MIRRANT_HEADER_INVALID, ""},
        CorruptPackage{"BadTable", {"header.cfg", 13, 0, 4, Lh5BadTable}, MIRRANT_HEADER_EXTRACTION_FAILED,
                       HeaderNotExtracted},
        CorruptPackage{"CutShort", {"header.cfg", 13, 0, 4, Lh5CutShort}, MIRRANT_HEADER_EXTRACTION_FAILED,
                       HeaderNotExtracted},
        CorruptPackage{"WrongChecksum", {"header.cfg", 1, 66, 4, Lh5LetterA}, MIRRANT_HEADER_EXTRACTION_FAILED,
                       HeaderNotExtracted},
        CorruptPackage{"BadRecordTable", {"protocolo.rec", 13, 0, 4, Lh5BadTable}, MIRRANT_PROTOCOL_EXTRACTION_FAILED,
                       "Erro ao extrair o arquivo de protocolo durante a verificação de reenvio do arquivo. Esta "
                       "operação será cancelada."}),
    [](const ::testing::TestParamInfo<CorruptPackage>& info) { return std::string(info.param.name); });

// ---- receive -----------------------------------------------------------------------------------

class TfMirrantClientReceiveTest : public TfMirrantClientTest {
protected:
    // Downloads land in the program's folder, outside the temporary folder, so each name handed to
    // downloaded() is removed here.
    void TearDown() override
    {
        for (const auto& name : created_)
            std::filesystem::remove(foundation::ExeFolder() + name);
        TfMirrantClientTest::TearDown();
    }


    // Serves one file of `size` bytes patterned (i * 13 + 5) mod 256, in 512-byte blocks: 3000
    // bytes go in 6 packets.
    ReceptionScript serving(const std::string& name, std::size_t size)
    {
        ReceptionScript script;
        script.blockSize = 512;
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
        script.files[name] = bytes;
        return script;
    }

    // Registers the name for removal in TearDown and returns its path in the program's folder.
    std::string downloaded(const std::string& name)
    {
        created_.push_back(name);
        return foundation::ExeFolder() + name;
    }

    std::vector<std::string> created_;
};

TEST_F(TfMirrantClientReceiveTest, ARenamedFileIsWrittenProtocolledAndErasedUnderItsNewName)
{
    ReceptionScript script = serving("pedido.txt", 5000);
    // The server renames the file as it sends it; the client must write, protocol and erase it
    // under the new name.
    script.renames["pedido.txt"] = "transferencia-e2e.dat";
    ReceptionServer& server = fixedServer(script);
    const std::string target = downloaded("transferencia-e2e.dat");
    // Registered only for removal, in case the old name is left behind.
    downloaded("pedido.txt");

    EXPECT_EQ(client::GetFile("pedido.txt", downloadClientInfo(Variant(true))), MIRRANT_OK);

    EXPECT_TRUE(messages_.empty()) << lastMessage();
    EXPECT_EQ(bytesOf(target), script.files["pedido.txt"]);
    EXPECT_FALSE(std::filesystem::exists(foundation::ExeFolder() + "pedido.txt"));
    const auto calls = server.calls();
    const auto erase = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "EraseFile"; });
    ASSERT_TRUE(erase != calls.end()) << "no EraseFile among " << ::testing::PrintToString(calls);
    // The erase names the file by its new name.
    EXPECT_EQ(erase->detail, "transferencia-e2e.dat");
    EXPECT_EQ(countOf(server.callNames(), "Protocolate"), 1u);
}

TEST_F(TfMirrantClientReceiveTest, WithoutTheErasureFlagTheServerKeepsItsCopy)
{
    // Boolean false, the text "True" and the integer 1 all leave the server's copy; only the
    // boolean true in other tests asks for an erase.
    for (const Variant& flag : {Variant(false), Variant("True"), Variant(std::int32_t{1})}) {
        // A new server for each flag, so each count covers one download.
        ReceptionServer& server = fixedServer(serving("dados-e2e.txt", 10));
        downloaded("dados-e2e.txt");
        EXPECT_EQ(client::GetFile("dados-e2e.txt", downloadClientInfo(flag)), MIRRANT_OK);
        EXPECT_EQ(countOf(server.callNames(), "EraseFile"), 0u);
    }
}

// An element that has no text form is an unexpected failure of the road, reported as such.
TEST_F(TfMirrantClientReceiveTest, AnUnexpectedFailureIsReportedAndEndsTheRoad)
{
    ReceptionServer& server = fixedServer(serving("dados-e2e.txt", 10));
    Variant info = downloadClientInfo(Variant(true));
    // Element 11 becomes an array, which has no text form.
    info.put(11, Variant::array(1, 2, platform::varVariant));
    answer();
    EXPECT_EQ(client::GetFile("dados-e2e.txt", info), MIRRANT_UNEXPECTED_FAILURE);
    EXPECT_EQ(lastMessage(), "Ocorreu um erro durante a comunicação com o computador do Tirn. A busca dos dados "
                             "será abortada.");
    // The failure comes before any contact with the server.
    EXPECT_TRUE(server.callNames().empty());
}

// Once the last packet is in, another file takes the download's place before its size check.
TEST_F(TfMirrantClientReceiveTest, ASizeThatDiffersFromTheAnnouncedOneIsAValidationFailure)
{
    ReceptionScript script = serving("medida-e2e.dat", 700);
    script.delay = std::chrono::milliseconds(20);
    ReceptionServer& server = fixedServer(script);
    const std::string target = downloaded("medida-e2e.dat");
    const std::string moved = downloaded("medida-e2e.dat.antigo");
    // Once the label shows all 700 bytes, the download is moved aside and a short file is put in
    // its place before the size check.
    onTransferWindow_ = [&](QWidget* window) {
        if (window->findChild<QLabel*>(QStringLiteral("lblBytesEnviados"))->text() == QStringLiteral("700 de 700")
            && !std::filesystem::exists(moved)) {
            std::filesystem::rename(target, moved);
            std::ofstream(target) << "curto";
        }
    };
    answerThenClose();
    EXPECT_EQ(client::GetFile("medida-e2e.dat", downloadClientInfo(Variant(true))), MIRRANT_VALIDATION_FAILED);
    EXPECT_EQ(lastMessage(), "Erro na validação do arquivo recebido.");
    // The short file stays; a failed validation does not remove it.
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(countOf(server.callNames(), "Protocolate"), 0u);
    EXPECT_EQ(countOf(server.callNames(), "EraseFile"), 0u);
}

TEST_F(TfMirrantClientReceiveTest, CancelErasesTheServersCopyAndTheLocalPart)
{
    // 100000 bytes in 100-byte blocks with a delay leaves time to press Cancelar mid-download.
    ReceptionScript script = serving("grande-e2e.dat", 100000);
    script.blockSize = 100;
    script.delay = std::chrono::milliseconds(5);
    ReceptionServer& server = fixedServer(script);
    const std::string target = downloaded("grande-e2e.dat");
    onTransferWindow_ = cancelOnceEnabled;
    EXPECT_EQ(client::GetFile("grande-e2e.dat", downloadClientInfo(Variant(true))), MIRRANT_CANCELLED);
    // A cancelled download removes the partial local file and asks the server to erase its copy.
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(countOf(server.callNames(), "EraseFile"), 1u);
    EXPECT_EQ(countOf(server.callNames(), "Protocolate"), 0u);
}

// One download failure: the change to the script, the expected result, the message (empty when
// none), whether the window stays open after it, and whether the file is left on disk.
struct ReceiveFailure {
    const char* name;
    std::function<void(ReceptionScript&)> script;
    std::uint8_t result;
    const char* message;   // empty: none
    bool staysOpen;
    bool fileLeft;
};

void PrintTo(const ReceiveFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class ReceiveFailures : public TfMirrantClientReceiveTest, public ::testing::WithParamInterface<ReceiveFailure> {};

TEST_P(ReceiveFailures, GiveTheirResult)
{
    const ReceiveFailure& c = GetParam();
    ReceptionScript script = serving("falha-e2e.dat", 3000);
    c.script(script);
    fixedServer(script);
    const std::string target = downloaded("falha-e2e.dat");
    // With no message expected, none is answered; an unexpected one is not handled here.
    if (*c.message != '\0') {
        if (c.staysOpen)
            answerThenClose();
        else
            answer();
    }
    EXPECT_EQ(client::GetFile("falha-e2e.dat", downloadClientInfo(Variant(true))), c.result);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(std::filesystem::exists(target), c.fileLeft);
    // No case may write outside the program's folder, whatever name the server gives.
    EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "fora-e2e.dat"));
}

// Only the protocol failure keeps the window open and leaves the downloaded file; the rest end
// with no file.
INSTANTIATE_TEST_SUITE_P(
    Server, ReceiveFailures,
    ::testing::Values(
        ReceiveFailure{"NoFile", [](ReceptionScript& s) { s.files.clear(); }, 7, "", false, false},
        ReceiveFailure{"NotSending", [](ReceptionScript& s) { s.defaultStatus = 2; }, 5,
                       "O computador do Tirn não está enviando arquivos no momento.", false, false},
        ReceiveFailure{"FormNotSent", [](ReceptionScript& s) { s.defaultStatus = 8; }, 15,
                       "O formulário Bolsa de Iniciação (1.0) não está sendo enviado. Para maiores informações "
                       "entre em contato com o Tirn.",
                       false, false},
        ReceiveFailure{"StartFails", [](ReceptionScript& s) { s.failures["GetFile"] = {}; }, 1,
                       "Erro ao receber o arquivo do Tirn. Problemas no início da transmissão.", false, false},
        ReceiveFailure{"DataFails", [](ReceptionScript& s) { s.failures["GetDataPacket"] = {}; }, 1,
                       "Erro ao receber o arquivo do Tirn. Problemas na recepção dos dados.", false, false},
        ReceiveFailure{"ConnectionDrops", [](ReceptionScript& s) { s.dropAfterPackets = 2; s.dropMidReply = true; },
                       1, "Erro ao receber o arquivo do Tirn. Problemas na recepção dos dados.", false, false},
        ReceiveFailure{"ProtocolFails", [](ReceptionScript& s) { s.failures["Protocolate"] = {}; }, 12,
                       "Erro ao protocolar remotamente o envio do arquivo.", true, true},
        ReceiveFailure{"ReplicationFails", [](ReceptionScript& s) { s.failures["ReplicateClientCfgFile"] = {}; }, 23,
                       "Erro ao receber o arquivo do Tirn. Problemas ao atualizar o arquivo de configuração do "
                       "cliente.",
                       false, false},
        ReceiveFailure{"NameOutsideTheFolder",
                       [](ReceptionScript& s) { s.renames["falha-e2e.dat"] = "../fora-e2e.dat"; }, 1,
                       "Erro ao receber o arquivo do Tirn. Problemas no início da transmissão.", false, false}),
    [](const ::testing::TestParamInfo<ReceiveFailure>& info) { return std::string(info.param.name); });

// ---- form status -------------------------------------------------------------------------------

struct StatusCase {
    // One form-status outcome: the result code and the status written back, where 99 means left
    // untouched.
    const char* name;
    std::function<void(ReceptionScript&)> script;
    std::uint8_t result;
    std::uint8_t status;   // 99: left as it was
    const char* message;
    bool packetSent;       // the server accepted the connection, so the control packet was sent
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormStatusCodes : public TfMirrantClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(FormStatusCodes, AnswerWithoutShowingTheWindow)
{
    const StatusCase& c = GetParam();
    ReceptionScript script;
    // Status 3 is what the server reports when nothing changes the script.
    script.formStatus = 3;
    c.script(script);
    ReceptionServer& server = fixedServer(script);
    if (*c.message != '\0')
        answer();
    // Set to 99 beforehand so a status left untouched can be told from one written.
    std::uint8_t status = 99;
    EXPECT_EQ(client::GetFormStatus("BOL", "1.0", status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lastMessage(), c.message);
    const auto calls = server.calls();
    // When the server accepted the connection, its control packet must name the form's code.
    const auto packet = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.name == "SendControlPacket"; });
    ASSERT_EQ(packet != calls.end(), c.packetSent);
    if (c.packetSent) {
        EXPECT_NE(packet->detail.find("BOL"), std::string::npos) << packet->detail;
    }
}

// Status 10 gives form status 4 with result 0; an unknown status 1 also gives result 0 and leaves
// the status at 99.
INSTANTIATE_TEST_SUITE_P(
    Codes, FormStatusCodes,
    ::testing::Values(
        StatusCase{"Answered", [](ReceptionScript&) {}, 0, 3, "", true},
        StatusCase{"NotAvailable", [](ReceptionScript& s) { s.defaultStatus = 10; }, 0, 4, "", true},
        StatusCase{"UnknownStatus", [](ReceptionScript& s) { s.defaultStatus = 1; }, 0, 99, "", true},
        StatusCase{"CheckFails", [](ReceptionScript& s) { s.failures["CheckFormStatus"] = {}; }, 32, 99,
                   "Erro ao verificar a disponibilidade do formulário BOL (1.0).", true},
        StatusCase{"ServerCheckFails", [](ReceptionScript& s) { s.defaultStatus = 12; }, 32, 99,
                   "Erro ao verificar a disponibilidade do formulário BOL (1.0).", true},
        StatusCase{"NotAccepting", [](ReceptionScript& s) { s.accepting = false; }, 9, 99,
                   "O servidor de arquivos não está aceitando conexões no momento.", false},
        StatusCase{"Busy", [](ReceptionScript& s) { s.busy = true; }, 30, 99,
                   "O servidor de arquivos está muito congestionado no momento. Você pode executar esta operação "
                   "mais tarde.", false}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

} // namespace
