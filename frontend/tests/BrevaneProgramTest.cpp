// The brevane program itself: a second start ends at once, and a killed first start blocks nothing.
#include "TestFolder.h"
#include "TestWait.h"

#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class BrevaneProgramTest : public ::testing::Test {
protected:
    // A started brevane whose lock and socket live in this test's own temporary folder.
    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QString::fromStdString(program_));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", QString::fromStdString(folder_.path().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("BREVANE_DRIVES", "C=/:fixed");
        process->setProcessEnvironment(environment);
        process->start();
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // The wake-up socket is there once the instance listens.
    bool holdsTheName() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.is_socket() && entry.path().filename().string().starts_with("Envio Eletrônico de Formulários"))
                return true;
        return false;
    }

    void SetUp() override
    {
        program_ = qEnvironmentVariable("TIRN_BIN_DIR").toStdString() + "/brevane";
        if (!std::filesystem::exists(program_))
            GTEST_SKIP() << "brevane is not built";
    }

    testsupport::TestFolder folder_;
    std::string program_;
};

} // namespace

TEST_F(BrevaneProgramTest, SecondStartEndsAtOnceAndTheFirstGoesOn)
{
    auto first = start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return holdsTheName(); }));
    auto second = start();
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(10000);
}

TEST_F(BrevaneProgramTest, StartAfterACrashRuns)
{
    auto crashed = start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return holdsTheName(); }));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(10000));

    auto next = start();
    // Still running after a second start would have ended: it holds the name itself.
    EXPECT_FALSE(next->waitForFinished(1500));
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
