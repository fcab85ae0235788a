// Brevane's help: the document ships beside the program, tells what every message of the main
// window means, and Ajuda opens it at its contents in the program's own window where the desktop
// has no viewer.
#include "frontend/TfBrevanePrincipal.h"

#include "DriveFixture.h"
#include "DocumentText.h"
#include "LayoutCheck.h"
#include "TestWait.h"
#include "foundation/qorButton.h"
#include "platform/HelpWindow.h"

#include <QFile>
#include <QTest>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The document as the build places it, in the folder TIRN_BIN_DIR names. With the variable unset,
// the path is only "/Brevane.html".
const QString kShipped = qEnvironmentVariable("TIRN_BIN_DIR") + "/Brevane.html";

} // namespace

// Each topic title and each message must appear in the document's text. Messages are cut before
// their arguments, so the check holds whatever the window fills in.
TEST(BrevaneHelp, TheShippedDocumentExplainsEveryMessageOfTheMainWindow)
{
    ASSERT_TRUE(QFile::exists(kShipped)) << "the build does not put Brevane.html beside the program";
    const QString text = testsupport::documentText(kShipped);
    for (const char* topic : {"Escolher a unidade do disquete", "Enviar o formulário", "O recibo de envio",
                              "O que cada mensagem quer dizer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    // The messages the main window shows, up to the first place its arguments go.
    const char* const messages[] = {
        "Insira o disquete com o formulário no drive",
        "Não existe nenhum arquivo no disquete.",
        "Existe mais do que um arquivo no disquete. Não será possível utilizá-lo para enviar o formulário.",
        "O arquivo contido no disquete não é válido para ser enviado através do Brevane.",
        "Este formulário já foi enviado para o Tirn. Deseja visualizar o recibo de envio?",
        "O Tirn tem um novo sistema para enviar as solicitações/indicações de doutorado/mestrado",
        "Não foi possível abrir a página com as informações",
        "O disquete está protegido contra gravação. Desproteja o disquete e repita esta operação novamente.",
        "Erro ao compactar os dados. O envio da solicitação será cancelado.",
        "O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?",
        "O envio do formulário foi cancelado.",
        "Ocorreu um erro no envio do formulário, devido a uma falha durante a transmissão.",
        "O arquivo com os dados do formulário não é válido para ser enviando através do Mirrant.",
        "Ocorreu um erro ao protocolar localmente os dados do envio.",
        "Ocorreu um erro ao copiar o arquivo enviado para o disquete.",
        "Erro ao criar o diretório de trabalho. O Brevane não poderá ser executado",
        "A biblioteca",
        "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja instalada no diretório",
        "Erro ao carregar o arquivo",
    };
    // Each missing message fails on its own, naming it, so one run lists every gap.
    for (const char* message : messages)
        EXPECT_TRUE(text.contains(QString::fromUtf8(message))) << "not explained: " << message;
}

// The test narrows PATH, so it is saved here. On the way out it is restored and any open help
// window is closed, and later tests see neither.
class BrevaneHelpWindow : public frontend::testing::DriveFixture, public ::testing::Test {
protected:
    BrevaneHelpWindow() { savedPath_ = qgetenv("PATH"); }
    ~BrevaneHelpWindow() override
    {
        qputenv("PATH", savedPath_);
        if (platform::HelpWindow* help = platform::HelpWindow::Current())
            help->close();
    }
    QByteArray savedPath_;
};

TEST_F(BrevaneHelpWindow, AjudaOpensTheDocumentAtItsContentsWhereTheDesktopHasNoViewer)
{
    // The document goes into the fixture's program folder, where the window built below looks for
    // it.
    ASSERT_TRUE(QFile::copy(kShipped, QString::fromStdString(programFolder) + "Brevane.html"));
    // PATH holds only a folder named sem-visualizador under the fixture root, so no desktop viewer
    // is found and the program's own window has to show the help.
    qputenv("PATH", QByteArray::fromStdString((root / "sem-visualizador").string()));
    frontend::TfBrevanePrincipal window({programFolder, workFolder}, *client);
    window.show();
    // Lets the window finish showing before the first click or key.
    QCoreApplication::processEvents();
    // The same checks run once through the button and once through F1. Any earlier help window is
    // closed first, so the wait only succeeds on one opened by this round.
    for (const char* how : {"button", "F1"}) {
        if (platform::HelpWindow* help = platform::HelpWindow::Current())
            help->close();
        if (std::string(how) == "button")
            window.findChild<foundation::TqorButton*>("btnAjuda")->InnerButton()->click();
        else {
            window.activateWindow(); // F1 is the active window's key
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
            QTest::keyClick(&window, Qt::Key_F1);
        }
        ASSERT_TRUE(testsupport::waitUntil([] {
            return platform::HelpWindow::Current() && platform::HelpWindow::Current()->isVisible();
        })) << how;
        platform::HelpWindow* help = platform::HelpWindow::Current();
        // It must be the copy in the program folder, not the one in the build folder.
        EXPECT_EQ(help->Browser()->source().toLocalFile(), QString::fromStdString(programFolder) + "Brevane.html");
        // A scroll position of 0 means the document opened at its top, where its contents are.
        EXPECT_EQ(help->Browser()->verticalScrollBar()->value(), 0) << how << ": not at its contents";
        EXPECT_EQ(help->windowTitle(), "Ajuda do Brevane");
    }
    // The layout is checked on the window the F1 round left open.
    testsupport::expectSoundLayout(*platform::HelpWindow::Current(), "help-brevane");
}
