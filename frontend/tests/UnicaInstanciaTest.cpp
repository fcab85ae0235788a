// One instance per name: a second start wakes the first, and a crashed first is no obstacle.
#include "frontend/UnicaInstancia.h"

#include "TestFolder.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using frontend::UnicaInstancia;

namespace {

// Every case gets its own temporary folder, where the lock and the socket live.
class UnicaInstanciaTest : public testing::Test {
protected:
    // The lock and the socket go under TMPDIR, so each case works in a folder of its own.
    UnicaInstanciaTest() { qputenv("TMPDIR", folder_.path().c_str()); }
    ~UnicaInstanciaTest() override { qunsetenv("TMPDIR"); }

    testsupport::TestFolder folder_;
};

// The same name the main-window cases use.
const QString kName = QStringLiteral("Envio Eletrônico de Formulários");

} // namespace

TEST_F(UnicaInstanciaTest, SecondInstanceWakesTheFirst)
{
    UnicaInstancia first(kName);
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    int wakeUps = 0;
    QObject::connect(&first, &UnicaInstancia::activationRequested, [&] { ++wakeUps; });

    UnicaInstancia second(kName);
    EXPECT_TRUE(second.isAnotherInstanceRunning());
    // The wake-up arrives through the event loop, so the case waits for it rather than checking at
    // once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return wakeUps == 1; }));
}

TEST_F(UnicaInstanciaTest, NameIsFreeAgainWhenTheFirstEnds)
{
    {
        // Destroying the first instance at the end of this scope frees the name.
        UnicaInstancia first(kName);
        ASSERT_FALSE(first.isAnotherInstanceRunning());
    }
    UnicaInstancia next(kName);
    EXPECT_FALSE(next.isAnotherInstanceRunning());
}

TEST_F(UnicaInstanciaTest, KilledHolderLeavesNothingInTheWay)
{
    // A child of this very program takes the name and is killed without any clean-up.
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    // The child is this same test program, with the filter selecting only the holder case.
    child.setArguments({"--gtest_filter=UnicaInstanciaChild.HoldsTheNameUntilKilled"});
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(folder_.path().string()));
    // This variable is what lets the holder case run at all; it shares the parent's TMPDIR.
    environment.insert("UNICA_INSTANCIA_HOLDER", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));
    // The probe runs only after the child has printed that it holds the name.
    ASSERT_TRUE(testsupport::waitUntil([&] { return child.readAll().contains("holding"); }));
    {
        UnicaInstancia probe(kName);
        ASSERT_TRUE(probe.isAnotherInstanceRunning());
    }
    // Killing the child gives it no chance to clean up its lock or socket.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    UnicaInstancia next(kName);
    EXPECT_FALSE(next.isAnotherInstanceRunning());
    // A further instance sees the "next" instance as running, which shows that "next" really took
    // the name.
    UnicaInstancia later(kName);
    EXPECT_TRUE(later.isAnotherInstanceRunning());
}

// Run only by the case above, as its child.
TEST(UnicaInstanciaChild, HoldsTheNameUntilKilled)
{
    if (qEnvironmentVariableIsEmpty("UNICA_INSTANCIA_HOLDER"))
        GTEST_SKIP() << "only meaningful as a child process";
    UnicaInstancia holder(kName);
    ASSERT_FALSE(holder.isAnotherInstanceRunning());
    fputs("holding\n", stdout);
    fflush(stdout);
    // The predicate never holds, so the event loop keeps running for up to 60 seconds, until the
    // parent kills the child.
    testsupport::waitUntil([] { return false; }, std::chrono::seconds(60));
}

TEST_F(UnicaInstanciaTest, OtherUsersRunTheirOwnInstance)
{
    const QByteArray user = qgetenv("USER");
    // Two different users get separate names, so neither instance sees the other. The original
    // USER is restored at the end.
    qputenv("USER", "ana");
    UnicaInstancia ana(kName);
    ASSERT_FALSE(ana.isAnotherInstanceRunning());
    qputenv("USER", "bruno");
    UnicaInstancia bruno(kName);
    EXPECT_FALSE(bruno.isAnotherInstanceRunning());
    qputenv("USER", user);
}
