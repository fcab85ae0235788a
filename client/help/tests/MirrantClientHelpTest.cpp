// The transfer window's help: the document ships beside the library, tells what the window's
// messages mean, and Ajuda opens it at its contents in the program's own window where the desktop
// has no viewer.
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientMessages.h"
#include "client/library/MirrantClientState.h"
#include "client/window/TfMirrantClient.h"

#include "DocumentText.h"
#include "LayoutCheck.h"
#include "TestFolder.h"
#include "TestWait.h"
#include "foundation/qorButton.h"
#include "platform/HelpWindow.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace messages = client::messages;

namespace {

// With TIRN_BIN_DIR unset, this becomes "/MirrantClient.html" at the file-system root, and the
// first test fails on its existence check.
const QString kShipped = qEnvironmentVariable("TIRN_BIN_DIR") + "/MirrantClient.html";

// A message up to the first place an argument goes.
QString fixedPart(const char* message)
{
    // Keeps the text before the first "%s", with blanks collapsed: a message "A %s B" yields "A",
    // and a message without "%s" is kept whole, so argument values never have to appear in the
    // document.
    return QString::fromUtf8(message).section(QStringLiteral("%s"), 0, 0).simplified();
}

} // namespace

TEST(MirrantClientHelp, TheShippedDocumentExplainsTheMessagesOfASend)
{
    ASSERT_TRUE(QFile::exists(kShipped)) << "the build does not put MirrantClient.html beside the library";
    const QString text = testsupport::documentText(kShipped);
    for (const char* message :
         {messages::SendFailed, messages::AlreadySentQuestion, messages::ServerNotTransferring,
          messages::FileToSendMissing, messages::ConnectionFailed, messages::NotAcceptingConnections,
          messages::ValidationFailed, messages::ProtocolFailed, messages::FormNotReceived, messages::ErrorWhile,
          messages::ProtocolUnreadable, messages::ServerListFailed, messages::NoFreeSpace,
          messages::CommunicationFailed, messages::NetworkSupportMissing, messages::NoConnectionData,
          messages::ServerCongested, messages::FormCheckFailed, messages::NoPrinter,
          "Você deseja encerrar a transmissão?"})
        EXPECT_TRUE(text.contains(fixedPart(message))) << "not explained: " << message;
    for (const char* button : {"Cancelar", "Recibo", "Fechar", "Ajuda"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(button))) << button;
}

TEST(MirrantClientHelp, AjudaOpensTheDocumentAtItsContentsWhereTheDesktopHasNoViewer)
{
    testsupport::TestFolder folder;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH now names only a folder inside the test folder, so no desktop viewer program can be
    // found and Ajuda must fall back to the program's own help window.
    qputenv("PATH", QByteArray::fromStdString((folder / "sem-visualizador").string()));
    // Resetting the library state here and again at the end keeps the help file defined below from
    // leaking into other tests.
    client::InitializeLibraryState(client::libraryState());
    client::DefineComHelpFile(kShipped.toStdString());
    {
        client::TfMirrantClient window;
        window.Operation = client::TfMirrantClient::opFormStatus; // shown, it starts no road
        window.show();
        window.findChild<foundation::TqorButton*>("btnAjuda")->InnerButton()->click();
        // The help window may appear only after the click returns, so the test polls for it;
        // ASSERT stops the test if it never shows.
        ASSERT_TRUE(testsupport::waitUntil([] {
            return platform::HelpWindow::Current() && platform::HelpWindow::Current()->isVisible();
        }));
        platform::HelpWindow* help = platform::HelpWindow::Current();
        EXPECT_EQ(help->Browser()->source().toLocalFile(), kShipped);
        // A scroll position of zero means the document opened at its top, where its contents are.
        EXPECT_EQ(help->Browser()->verticalScrollBar()->value(), 0);
        EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Ajuda do Mirrant - Recepção e Envio de Formulários"));
        testsupport::expectSoundLayout(*help, "help-mirrantclient");
        help->close();
    }
    qputenv("PATH", savedPath);
    client::InitializeLibraryState(client::libraryState());
}
