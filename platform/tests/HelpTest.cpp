// Help documents: the desktop's viewer when it has one, the program's own window when it has none
// or the viewer fails; always at the topic asked for.
#include "platform/HelpWindow.h"
#include "platform/Shell.h"

#include "TestFolder.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class HelpTest : public ::testing::Test {
protected:
    HelpTest()
    {
        std::string html = "<html><head><title>Ajuda de teste</title></head><body><a name=\"Contents\"></a>"
                           "<h1>Índice</h1>";
        for (int i = 0; i < 80; ++i)
            html += "<p>Parágrafo " + std::to_string(i) + "</p>";
        html += "<h2><a name=\"mensagens\"></a>Mensagens</h2><p>fim</p></body></html>";
        document_ = folder_.write("Ajuda.html", html).string();
        savedPath_ = qgetenv("PATH");
    }
    ~HelpTest() override
    {
        qputenv("PATH", savedPath_);
        closeHelpWindow();
    }

    // A PATH whose only xdg-open writes its argument to a file and ends with `exitCode`.
    void desktopViewerEnding(int exitCode)
    {
        // Nothing but this script is on the PATH: it names its record file in full.
        const auto opener = folder_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (folder_ / "bin" / "opened").string()
                                                               + "'\nexit " + std::to_string(exitCode) + "\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString((folder_ / "bin").string()));
    }
    void noDesktopViewer() { qputenv("PATH", QByteArray::fromStdString((folder_ / "vazio").string())); }

    std::string opened() const
    {
        const auto file = folder_ / "bin" / "opened";
        return std::filesystem::exists(file) ? testsupport::readFile(file) : std::string();
    }
    static void closeHelpWindow()
    {
        if (platform::HelpWindow* window = platform::HelpWindow::Current())
            window->close();
        QCoreApplication::processEvents();
    }
    static bool helpWindowShown()
    {
        return platform::HelpWindow::Current() && platform::HelpWindow::Current()->isVisible();
    }
    // The viewer's end reaches the program through its event loop, and only then may it turn to
    // its own window: the end is handled once no viewer the program started still runs.
    static bool viewersEndHandled()
    {
        const auto viewers = QCoreApplication::instance()->findChildren<QProcess*>();
        return std::none_of(viewers.begin(), viewers.end(),
                            [](const QProcess* viewer) { return viewer->state() != QProcess::NotRunning; });
    }

    testsupport::TestFolder folder_;
    std::string document_;
    QByteArray savedPath_;
};

} // namespace

TEST_F(HelpTest, WithoutADesktopViewerTheProgramsOwnWindowShowsTheTopic)
{
    noDesktopViewer();
    ASSERT_TRUE(platform::shell().showHelp(document_, "Contents"));
    ASSERT_TRUE(helpWindowShown());
    platform::HelpWindow* window = platform::HelpWindow::Current();
    EXPECT_EQ(window->windowTitle(), "Ajuda de teste");
    EXPECT_EQ(window->Browser()->source().toLocalFile(), QString::fromStdString(document_));
    QScrollBar* scroll = window->Browser()->verticalScrollBar();
    EXPECT_EQ(scroll->value(), 0);

    ASSERT_TRUE(platform::shell().showHelp(document_, "mensagens"));
    EXPECT_EQ(platform::HelpWindow::Current(), window) << "one help window for the program";
    EXPECT_GT(scroll->value(), scroll->maximum() / 2) << "not at the topic asked for";
    ASSERT_TRUE(platform::shell().showHelp(document_, "Contents"));
    EXPECT_EQ(scroll->value(), 0);
}

TEST_F(HelpTest, TheDesktopViewerGetsTheDocumentAtItsTopic)
{
    desktopViewerEnding(0);
    ASSERT_TRUE(platform::shell().showHelp(document_, "Contents"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !opened().empty(); }));
    EXPECT_EQ(QUrl(QString::fromStdString(opened())), QUrl::fromLocalFile(QString::fromStdString(document_)));
    std::filesystem::remove(folder_ / "bin" / "opened");
    ASSERT_TRUE(platform::shell().showHelp(document_, "mensagens"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !opened().empty(); }));
    EXPECT_EQ(QUrl(QString::fromStdString(opened())).fragment(), "mensagens");
    ASSERT_TRUE(testsupport::waitUntil(viewersEndHandled)) << "the viewer never ended";
    EXPECT_FALSE(helpWindowShown()) << "the desktop showed it";
}

TEST_F(HelpTest, AViewerThatFailsLeavesItToTheProgramsOwnWindow)
{
    desktopViewerEnding(3); // xdg-open: no application for the document
    ASSERT_TRUE(platform::shell().showHelp(document_, "mensagens"));
    ASSERT_TRUE(testsupport::waitUntil([] { return helpWindowShown(); }));
    QScrollBar* scroll = platform::HelpWindow::Current()->Browser()->verticalScrollBar();
    EXPECT_GT(scroll->value(), scroll->maximum() / 2);
}

TEST_F(HelpTest, AMissingDocumentIsNotShown)
{
    noDesktopViewer();
    EXPECT_FALSE(platform::shell().showHelp((folder_ / "Ausente.html").string(), "Contents"));
    EXPECT_FALSE(helpWindowShown());
}

TEST_F(HelpTest, HelpAskedFromAModalWindowIsUsableBesideItAndOutlivesIt)
{
    noDesktopViewer();
    QDialog modal;
    QPointer<platform::HelpWindow> help;
    QTimer::singleShot(0, &modal, [&] {
        // A failed assertion leaves this function early: the modal window ends all the same.
        const auto done = qScopeGuard([&] { modal.accept(); });
        ASSERT_TRUE(platform::shell().showHelp(document_, "mensagens"));
        help = platform::HelpWindow::Current();
        ASSERT_TRUE(help);
        // A window outside the modal one would take no input while it is open.
        EXPECT_EQ(help->parentWidget(), &modal);
    });
    // Whatever keeps the modal window from its answer fails the test instead of hanging it.
    bool late = false;
    QTimer::singleShot(std::chrono::seconds(20), &modal, [&] {
        late = true;
        modal.reject();
    });
    modal.exec();
    ASSERT_FALSE(late) << "the modal window was never answered";
    QCoreApplication::processEvents();
    ASSERT_TRUE(help) << "the help closed with the window that asked for it";
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), nullptr);
}
