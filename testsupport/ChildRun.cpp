// Child runs of a test program, waited for with room for the child's own case bound.
#include "ChildRun.h"

#include "Awaiting.h"
#include "CaseBound.h"
#include "TestRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// What a child case past its bound takes to report and end its processes, with its start.
constexpr std::chrono::seconds ChildEndsWithin = CaseBound::Default + std::chrono::seconds(15);

struct ChildRun {
    // False when it did not start, or was stopped still running past the time its own case bound
    // leaves it.
    bool finished = false;
    // -1 when it did not exit by itself.
    int exitCode = -1;
    // Its standard output and error, merged.
    std::string output;
};

ChildRun runChild(const QString& program, const QStringList& arguments)
{
    allowThisCase(ChildEndsWithin + std::chrono::seconds(10));
    const Awaiting awaiting("the child run " + (QStringList{program} + arguments).join(' ').toStdString() + " to end");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    ChildRun run;
    if (!child.waitForStarted()) {
        run.output = "it did not start: " + child.errorString().toStdString();
        return run;
    }
    run.finished = child.waitForFinished(static_cast<int>(std::chrono::milliseconds(ChildEndsWithin).count()));
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = child.readAll().toStdString();
    if (run.finished && child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    return run;
}

void expectPassedItsCase(const ChildRun& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(childPassedOneCase(run.output)) << run.output;
}

} // namespace

void expectChildPasses(const std::string& filter)
{
    const ChildRun run =
        runChild(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + filter)});
    ASSERT_TRUE(run.finished) << "the child run did not finish\n" << run.output;
    expectPassedItsCase(run);
}

void expectMountedRunPasses(const std::string& script, const std::string& needs)
{
    const ChildRun run = runChild("unshare", {"-m", "--propagation", "private", "sh", "-c", QString::fromStdString(script),
                                              QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(run.finished) << "the mounted run did not finish\n" << run.output;
    if (run.output.find("MOUNTED") == std::string::npos)
        GTEST_SKIP() << "the mounts cannot be made here (they need " << needs << "): " << run.output;
    expectPassedItsCase(run);
}

} // namespace testsupport
