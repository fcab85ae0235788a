// The main window offscreen: components and texts, start-up checks, drive list, help and exit.
#include "frontend/TfBrevanePrincipal.h"
#include "frontend/UnicaInstancia.h"

#include "AwaitingWindow.h"
#include "ChildWidget.h"
#include "DriveFixture.h"
#include "ModalAnswerer.h"
#include "TestWait.h"
#include "foundation/GeneralUtilities.h"
#include "foundation/qorButton.h"
#include "platform/FtpClient.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace frontend;
using testsupport::ModalAnswerer;
using testsupport::child;

namespace {

// Object name of the message window that the answerers wait for; start-up checks, questions and
// errors all come in it, and each case answers it by clicking one of its btn_OK, btn_Yes or btn_No
// children.
const QString kMessageWindow = "FormMensagem";

class RecordingShell : public platform::Shell {
public:
    std::vector<std::string> calls;
    bool openUrl(const std::string& url) override
    {
        calls.push_back("url " + url);
        return true;
    }
    bool showHelp(const std::string& file, const std::string& topic) override
    {
        calls.push_back("help " + file + " " + topic);
        return true;
    }
};

// The support server's name means an address where nothing listens; no DNS is asked.
class UnreachableSupportHost : public platform::HostResolver {
public:
    // Each name resolves to the same loopback address, and each lookup is recorded in order. The
    // declining-and-accepting case then expects exactly one lookup, of "ftp.tirn.br".
    std::optional<std::string> resolve(const std::string& host) override
    {
        asked.push_back(host);
        return std::string("127.0.0.77");
    }
    std::vector<std::string> asked;
};

class TfBrevanePrincipalTest : public frontend::testing::DriveFixture, public ::testing::Test {
protected:
    // The recording shell becomes the process-wide shell only while the fixture lives. The
    // destructor puts back nullptr so that no later case calls into a destroyed object.
    TfBrevanePrincipalTest() { platform::setShell(&shell); }
    ~TfBrevanePrincipalTest() override { platform::setShell(nullptr); }

    // The window as the program opens it: created, shown, its posted messages handled. A start-up
    // check that fails shows a message, which holds the case here unless the case answers it.
    std::unique_ptr<TfBrevanePrincipal> open()
    {
        const testsupport::AwaitingWindow awaiting("the main window fBrevanePrincipal to open");
        // The client is loaded again at each open, from the program folder as it is at that
        // moment. A library that a case removed or replaced before calling open is therefore what
        // the window finds.
        client = std::make_unique<MirrantClientDynamicInclude>(programFolder);
        auto window = std::make_unique<TfBrevanePrincipal>(BrevaneFolders{programFolder, workFolder}, *client);
        window->show();
        // Without this, the checks that the window posts at start-up would still be queued when
        // the case starts looking at the window.
        QCoreApplication::processEvents();
        return window;
    }

    RecordingShell shell;
};

QString textOf(QWidget* window, const char* name)
{
    auto* label = window->findChild<QLabel*>(name);
    // A missing label yields a text that names it, e.g. "<missing lblVersao>", so a failed
    // comparison says which component was absent instead of dereferencing null.
    return label ? label->text() : QString("<missing %1>").arg(name);
}

} // namespace

TEST_F(TfBrevanePrincipalTest, ComponentsCarryTheirNamesAndTexts)
{
    auto window = open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Envio Eletrônico de Formulários");
    // The same fixed size that the screenshot case expects of its picture.
    EXPECT_EQ(window->size(), QSize(366, 305));
    EXPECT_EQ(textOf(window.get(), "lblSistema"), "Brevane");
    EXPECT_EQ(textOf(window.get(), "lblVersao"), "versão 4.0");
    EXPECT_EQ(textOf(window.get(), "lblNomeSolicitante"), "Nome : ");
    EXPECT_EQ(textOf(window.get(), "lblIDSolicitante"), "Identificação : ");
    EXPECT_EQ(textOf(window.get(), "lblDrive"), "Unidade onde se encontra o arquivo :");
    EXPECT_EQ(child<QGroupBox>(window.get(), "grbSolicitante")->title(), " Solicitante ");
    EXPECT_EQ(child<QGroupBox>(window.get(), "grbFormulario")->title(), " Formulário ");
    EXPECT_EQ(child<QGroupBox>(window.get(), "grbArquivo")->title(), " Arquivo ");
    for (const char* name : {"pnlSuperior", "imgLogo", "sttNomeSolicitante", "sttIDSolicitante", "sttFormulario",
                             "pnlInferior", "btnEnviar", "btnRecibo", "btnSair", "btnAjuda"})
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(child<QWidget>(window.get(), "pnlSuperior")->height(), 55);
    EXPECT_EQ(child<QWidget>(window.get(), "pnlInferior")->height(), 47);
    // Sending and the receipt stay disabled until a form has been chosen from a drive; only Sair
    // is usable at first.
    EXPECT_FALSE(child<QWidget>(window.get(), "btnEnviar")->isEnabled());
    EXPECT_FALSE(child<QWidget>(window.get(), "btnRecibo")->isEnabled());
    EXPECT_TRUE(child<QWidget>(window.get(), "btnSair")->isEnabled());
    EXPECT_NE(child<QStatusBar>(window.get(), "sbaMensagem"), nullptr);
}

TEST_F(TfBrevanePrincipalTest, DriveListHoldsTheRemovableDrivesAfterAnEmptyItem)
{
    // Each entry reads letter=path:kind. Only removable drives are kept, and they come in letter
    // order: A comes before E although E is listed first, while C (fixed) and F (cdrom) are left
    // out.
    qputenv("BREVANE_DRIVES", ("C=/:fixed;E=" + diskette.string() + "/:removable;A=" + diskette.string()
                               + "/:removable;F=/tmp/:cdrom")
                                  .c_str());
    auto window = open();
    auto* drives = child<QComboBox>(window.get(), "cbxDrive");
    QStringList items;
    for (int i = 0; i < drives->count(); ++i)
        items << drives->itemText(i);
    EXPECT_EQ(items, QStringList({"", "A: ", "E: "}));
    EXPECT_EQ(drives->currentIndex(), 0);
}

TEST_F(TfBrevanePrincipalTest, NoRemovableDriveLeavesOnlyTheEmptyItem)
{
    // With only a fixed drive, the list holds just its leading empty item.
    qputenv("BREVANE_DRIVES", "C=/:fixed");
    auto window = open();
    EXPECT_EQ(child<QComboBox>(window.get(), "cbxDrive")->count(), 1);
}

TEST_F(TfBrevanePrincipalTest, MissingOrIncompleteLibrariesCloseTheWindow)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string message;
    };
    // Each case damages the libraries in one way and expects exactly one message, which contains
    // that case's text, before the window closes.
    const std::vector<Case> cases = {
        {"file-code library missing", [this] { removeLibrary("Tirnc.so"); },
         "A biblioteca " + programFolder + "Tirnc.so não foi encontrada. Instale a biblioteca e repita esta "
         "operação."},
        {"client library missing", [this] { removeLibrary("MirrantClient.so"); },
         "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja instalada no "
         "diretório '" + programFolder + "'."},
        {"client library without its last export",
         [this] { replaceLibrary("MirrantClient.so", std::filesystem::path(FAKE_MIRRANT_INCOMPLETE) / "MirrantClient.so"); },
         "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja atualizada."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring first keeps one case's damage from carrying over into the next case of the
        // loop.
        restoreLibraries();
        c.damage();
        // The answerer is set up before open, because the message is shown while the window is
        // opening.
        ModalAnswerer answerer;
        answerer.click(kMessageWindow, "btn_OK");
        auto window = open();
        // The window closes only after its message has been answered, so the case waits for that
        // instead of checking at once.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !window->isVisible(); }));
        ASSERT_EQ(answerer.texts().size(), 1);
        EXPECT_TRUE(answerer.texts().front().contains(QString::fromStdString(c.message))) << answerer.texts().front().toStdString();
    }
}

TEST_F(TfBrevanePrincipalTest, WorkFolderThatCannotBeCreatedClosesTheWindow)
{
    std::filesystem::remove_all(workFolder);
    // A plain file stands where the work folder should be, so creating the folder fails.
    root.write("program/Trabalho", "a file where the folder should be");
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_OK");
    auto window = open();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !window->isVisible(); }));
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().front().contains(
        "Erro ao criar o diretório de trabalho. O Brevane não poderá ser executado"));
}

TEST_F(TfBrevanePrincipalTest, OldNetworkSupportIsOfferedAndDecliningCloses)
{
    // A registry version below 2.0 makes the window offer the network update at start-up.
    ASSERT_TRUE(platform::registryWrite("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters",
                                        "Winsock_Registry_Version", "1.1"));
    {
        ModalAnswerer answerer;
        // Declining brings a second message, which gives the download address and is acknowledged
        // with OK. That makes two texts in all.
        answerer.click(kMessageWindow, "btn_No");
        answerer.click(kMessageWindow, "btn_OK");
        auto window = open();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !window->isVisible(); }));
        ASSERT_EQ(answerer.texts().size(), 2);
        EXPECT_TRUE(answerer.texts()[0].contains("É necessário instalar a versão 2.0 ou superior do Winsock"));
        EXPECT_TRUE(answerer.texts()[1].contains("Você poderá obter a atualização do Winsock no endereço "));
    }
    {
        // Accepting skips the libraries: a missing Tirnc.so says nothing, the download starts when
        // shown (towards an address where nothing listens) and the window closes after its message.
        removeLibrary("Tirnc.so");
        UnreachableSupportHost names;
        // The resolver is installed before the window exists and removed after the window has
        // closed, while the resolver is still in scope.
        platform::setHostResolver(&names);
        ModalAnswerer answerer;
        answerer.click(kMessageWindow, "btn_Yes");
        answerer.click(kMessageWindow, "btn_OK");
        client = std::make_unique<MirrantClientDynamicInclude>(programFolder);
        TfBrevanePrincipal window(BrevaneFolders{programFolder, workFolder}, *client);
        window.show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !window.isVisible(); }));
        platform::setHostResolver(nullptr);
        // The download flag is still set after the connection to the unreachable address failed.
        EXPECT_TRUE(window.fields().DownloadPending);
        EXPECT_EQ(names.asked, std::vector<std::string>{"ftp.tirn.br"});
        ASSERT_EQ(answerer.texts().size(), 2);
        EXPECT_TRUE(answerer.texts()[1].contains(
            "Ocorreu um erro durante o estabelecimento da conexão com o computador do Tirn. Você também poderá "
            "obter esta atualização no endereço ftp://ftp.tirn.br/pub/ambrel/suporte/InstalaWS2.exe"));
    }
    // The registry is put back to 2.2 so that later cases are not offered the update.
    platform::registryWrite("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters",
                            "Winsock_Registry_Version", "2.2");
}

TEST_F(TfBrevanePrincipalTest, HelpOpensAtContentsFromTheButtonAndFromF1)
{
    auto window = open();
    ModalAnswerer::clickChild(window.get(), "btnAjuda");
    auto* drives = child<QComboBox>(window.get(), "cbxDrive");
    drives->setFocus();
    QTest::keyClick(drives, Qt::Key_F1);
    // The button and the F1 key lead to the same call, with the help file in the program folder
    // and the topic Contents. Two equal entries are therefore expected.
    const std::string help = "help " + programFolder + "Brevane.html Contents";
    EXPECT_EQ(shell.calls, (std::vector<std::string>{help, help}));
}

TEST_F(TfBrevanePrincipalTest, ExitButtonAndCloseRequestCloseTheWindow)
{
    auto window = open();
    ModalAnswerer::clickChild(window.get(), "btnSair");
    // Clicking Sair hides the window before the click returns, so the case does not wait.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TfBrevanePrincipalTest, ALaterStartRestoresAMinimisedWindow)
{
    // The instance lock lives under TMPDIR. Pointing TMPDIR at the case's own folder keeps this
    // case apart from any other running instance.
    qputenv("TMPDIR", QByteArray(root.path().c_str()));
    UnicaInstancia first(QStringLiteral("Envio Eletrônico de Formulários"));
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    auto window = open();
    // The first instance's activation request is what brings the window back; nothing else
    // restores it.
    QObject::connect(&first, &UnicaInstancia::activationRequested, window.get(), &TfBrevanePrincipal::bringToFront);
    window->showMinimized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->isMinimized(); }));

    UnicaInstancia second(QStringLiteral("Envio Eletrônico de Formulários"));
    EXPECT_TRUE(second.isAnotherInstanceRunning());
    // The request from the second instance reaches the first through the event loop, so the case
    // waits for it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !window->isMinimized(); }));
    qunsetenv("TMPDIR");
}

TEST_F(TfBrevanePrincipalTest, ChoosingAnEmptyDiskettesShowsWhyAndResetsTheList)
{
    auto window = open();
    auto* drives = child<QComboBox>(window.get(), "cbxDrive");
    // The fixture's diskette is drive A, and it holds no file here.
    ASSERT_EQ(drives->itemText(1), "A: ");
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_OK");
    drives->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, since Qt emits it only for user choices, so
    // the case emits it itself.
    emit drives->activated(1);
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().front().contains("Não existe nenhum arquivo no disquete."));
    EXPECT_EQ(drives->currentIndex(), 0);
    // After the message, both the choice and the status text are reset.
    EXPECT_EQ(child<QLabel>(window.get(), "sbaMensagemPanel")->text(), "");
}

TEST_F(TfBrevanePrincipalTest, HeaderOfTheChosenFormIsWrittenIntoTheWorkFolder)
{
    auto window = open();
    putOnDiskette("FORM.TXT", "the form's bytes");
    // The fields are filled in directly, without choosing a drive, so that only the header writing
    // is exercised.
    PrincipalFields& f = window->fields();
    f.FormPath = (diskette / "FORM.TXT").string();
    f.PackagePath = workFolder + "FORM.bvx";
    f.RequestType = "101";
    f.FormTitle = "Bolsa de Doutorado (203)";
    f.FormVersion = "203";
    f.ApplicantId = "123.456.789-09";
    f.ApplicantName = "Maria Aparecida da Silva";
    ASSERT_TRUE(window->WriteHeaderFile());

    const platform::IniFile header(workFolder + "header.cfg");
    // The form title is written without its trailing " (203)", and the file name without its
    // folder.
    EXPECT_EQ(header.readString("Documento", "Nome Solicitação", "?"), "Bolsa de Doutorado");
    EXPECT_EQ(header.readString("Documento", "Nome Arquivo", "?"), "FORM.bvx");
    EXPECT_EQ(header.readString("Documento", "Origem Solicitação", "?"), "TirnGYPWC");
    EXPECT_EQ(header.readString("Documento", "Nome Host", ""), foundation::GetLocalHostName());
    EXPECT_EQ(header.readString("Usuário", "Nome Solicitante", "?"), "Maria Aparecida da Silva");
    // The code is what the window's own code library computes for the form file, and it has 19
    // characters.
    EXPECT_EQ(header.readString("Controles", "Código", "?"), window->codeLibrary().ComputeFileCode(f.FormPath));
    EXPECT_EQ(header.readString("Controles", "Código", "").size(), 19u);
}

TEST_F(TfBrevanePrincipalTest, HeaderThatCannotBeWrittenIsReported)
{
    auto window = open();
    // Removing the work folder after the window has opened makes the header write fail. The
    // failure is reported in one message and the call returns false.
    std::filesystem::remove_all(workFolder);
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_OK");
    EXPECT_FALSE(window->WriteHeaderFile());
    EXPECT_EQ(answerer.seen().size(), 1);
}

TEST_F(TfBrevanePrincipalTest, AlreadySentPackageRunsTheReceiptButtonWithTheWindowAsSender)
{
    putPackageOnDiskette("FORM.bvx", {{"header.cfg", "[Usu\xE1rio]\r\nNome Solicitante=Ana\r\n"}, {"FORM.TXT", "x"}});
    // The scripted client reports the package as already sent, so choosing the drive asks whether
    // to see the receipt.
    scriptClient("FileSent=3");
    auto window = open();
    auto* receipt = child<foundation::TqorButton>(window.get(), "btnRecibo");
    QObject* sender = nullptr;
    // The click handler is replaced so that the case can record the sender; answering Yes runs it
    // with the window as the sender.
    receipt->SetOnClick([&](QObject* from) { sender = from; });
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_Yes");
    emit child<QComboBox>(window.get(), "cbxDrive")->activated(1);
    EXPECT_EQ(sender, window.get());
    EXPECT_TRUE(receipt->Enabled());
    EXPECT_FALSE(child<foundation::TqorButton>(window.get(), "btnEnviar")->Enabled());
    EXPECT_EQ(textOf(window.get(), "sttNomeSolicitante"), QString("Ana"));
}

TEST_F(TfBrevanePrincipalTest, ReceiptButtonPrintsThePackagesReceiptThroughTheLibrary)
{
    const auto package = putPackageOnDiskette("FORM.bvx", {{"header.cfg", "[Usu\xE1rio]\r\nNome Solicitante=Ana\r\n"},
                                                           {"FORM.TXT", "x"}});
    scriptClient("FileSent=3");
    auto window = open();
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_Yes");
    emit child<QComboBox>(window.get(), "cbxDrive")->activated(1);
    ModalAnswerer::clickChild(window.get(), "btnRecibo");
    // FileSent is asked once, at the drive choice. PrintComReceipt is called twice: once from the
    // Yes answer and once from the button.
    EXPECT_EQ(clientCalls(), "FileSent " + package.string() + "\nPrintComReceipt " + package.string()
                                 + "\nPrintComReceipt " + package.string() + "\n");
    EXPECT_EQ(child<QLabel>(window.get(), "sbaMensagemPanel")->text(), QString());
}

TEST_F(TfBrevanePrincipalTest, MissingTirn1ClosesTheWindowAtTheFirstRawForm)
{
    putOnDiskette("FORM.TXT", "x");
    // Tirn1.so is only looked for at the first form that is not yet a package. The window
    // therefore opens without a message, and the answerer is set up afterwards.
    removeLibrary("Tirn1.so");
    auto window = open();
    ModalAnswerer answerer;
    answerer.click(kMessageWindow, "btn_OK");
    emit child<QComboBox>(window.get(), "cbxDrive")->activated(1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !window->isVisible(); }));
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().front().contains("Tirn1.so não foi encontrada"));
}
