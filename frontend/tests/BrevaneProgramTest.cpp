// The brevane program itself: a second start wakes the first and ends, and a killed first start blocks nothing.
#include "TestFolder.h"
#include "TestWait.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The instance's name, which names its lock and socket, is also the main window's caption.
const QString kInstanceName = QString::fromUtf8("Envio Eletrônico de Formulários");
const QString kMainWindowTitle = kInstanceName;

class BrevaneProgramTest : public ::testing::Test {
protected:
    // A started brevane whose lock and socket live in this test's own temporary folder.
    std::unique_ptr<QProcess> start(const QString& platform = QStringLiteral("offscreen"))
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QString::fromStdString(program_));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(folder_.path().string()));
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.insert("BREVANE_DRIVES", "C=/:fixed");
        process->setProcessEnvironment(environment);
        process->start();
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // The file of this folder whose name starts with the instance name and passes `kind`.
    template <class Kind>
    std::filesystem::path instanceFile(Kind kind) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (kind(entry) && entry.path().filename().string().starts_with(kInstanceName.toStdString()))
                return entry.path();
        return {};
    }

    std::filesystem::path wakeUpSocket() const
    {
        return instanceFile([](const auto& entry) { return entry.is_socket(); });
    }

    // The wake-up socket is there once the instance listens.
    bool holdsTheName() const { return !wakeUpSocket().empty(); }

    // `process` owns the lock and listens on the socket: a socket file left by a dead instance
    // accepts nobody.
    bool isTheListeningInstance(const QProcess& process) const
    {
        const auto lockPath = instanceFile([](const auto& entry) { return entry.path().extension() == ".lock"; });
        if (lockPath.empty() || !holdsTheName())
            return false;
        qint64 owner = 0;
        QString host, application;
        if (!QLockFile(QString::fromStdString(lockPath.string())).getLockInfo(&owner, &host, &application)
            || owner != process.processId())
            return false;
        QLocalSocket probe;
        probe.connectToServer(QString::fromStdString(wakeUpSocket().string()));
        return probe.waitForConnected(1000);
    }

    void SetUp() override
    {
        program_ = qEnvironmentVariable("TIRN_BIN_DIR").toStdString() + "/brevane";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built";
    }

    testsupport::TestFolder folder_;
    std::string program_;
};

// The display's top-level windows, topmost first, as an independent X client lists them.
QStringList topLevelWindows()
{
    QProcess xwininfo;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    xwininfo.setProcessEnvironment(environment);
    xwininfo.start("xwininfo", {"-root", "-children"});
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0)
        return {};
    return QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n');
}

// Place of the window titled `title` in the stacking order (0 is the top), -1 when absent.
qsizetype stackingPlace(const QStringList& windows, const QString& title)
{
    const QString quoted = '"' + title + '"';
    for (qsizetype place = 0; place < windows.size(); ++place)
        if (windows[place].contains(quoted))
            return place;
    return -1;
}

bool isAbove(const QString& upper, const QString& lower)
{
    const QStringList windows = topLevelWindows();
    const qsizetype upperPlace = stackingPlace(windows, upper);
    const qsizetype lowerPlace = stackingPlace(windows, lower);
    return upperPlace >= 0 && lowerPlace >= 0 && upperPlace < lowerPlace;
}

} // namespace

TEST_F(BrevaneProgramTest, SecondStartBringsTheFirstWindowToTheTopAndEnds)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "this case needs the X display it runs under";
    auto first = start(QStringLiteral("xcb"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return holdsTheName(); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return stackingPlace(topLevelWindows(), kMainWindowTitle) >= 0; }));

    // A window opened later lies above Brevane's: only being woken lifts Brevane over it.
    const QString coverTitle = QStringLiteral("Janela por cima");
    QWidget cover;
    cover.setWindowTitle(coverTitle);
    cover.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return isAbove(coverTitle, kMainWindowTitle); }));

    auto second = start(QStringLiteral("xcb"));
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return isAbove(kMainWindowTitle, coverTitle); }));
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(10000);
}

TEST_F(BrevaneProgramTest, StartAfterACrashRuns)
{
    auto crashed = start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return isTheListeningInstance(*crashed); }));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(10000));

    auto next = start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return isTheListeningInstance(*next); }));
    EXPECT_EQ(next->state(), QProcess::Running);
    auto third = start();
    ASSERT_TRUE(third->waitForFinished(15000));
    EXPECT_EQ(third->exitCode(), 0);
    next->kill();
    next->waitForFinished(10000);
}

TEST_F(BrevaneProgramTest, WithoutADisplayItSaysSoAndEnds)
{
    QProcess process;
    process.setProgram(QString::fromStdString(program_));
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("TMPDIR", QString::fromStdString(folder_.path().string()));
    process.setProcessEnvironment(environment);
    process.start();
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the window system aborted it";
    EXPECT_EQ(process.exitCode(), 1);
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(said.contains(QString::fromUtf8("não há tela disponível"))) << said.toStdString();
}
