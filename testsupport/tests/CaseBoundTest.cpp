// The case bound: a case stuck on its own thread fails past its bound, saying what it waited for
// and where it stood, and the program ends with the processes it started.
#include "Awaiting.h"
#include "CaseBound.h"
#include "ModalAnswerer.h"
#include "ShellRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs this program again on the cases `filter` names; a run still going after 10 s is stopped.
testsupport::ShellRun runSelf(const std::string& filter)
{
    return testsupport::runShell("timeout 10 '" + QCoreApplication::applicationFilePath().toStdString()
                                 + "' '--gtest_filter=" + filter + "'");
}

// Whether the process is gone, or ended and not yet reaped by whoever took it over (a zombie, or
// dead while it is reaped).
bool ended(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line, '\0'); // fails without throwing when the process goes while it is read
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z" || line.substr(close + 2, 1) == "X";
}

std::string sleeperOf(const std::string& output)
{
    const std::string mark = "sleeper ";
    const std::size_t at = output.find(mark);
    return at == std::string::npos ? std::string() : output.substr(at + mark.size(), output.find('\n', at) - at - mark.size());
}

} // namespace

TEST(CaseBound, ACaseStuckOnItsThreadFailsPastItsBoundSayingWhatItAwaitedAndWhereItStood)
{
    const testsupport::ShellRun run = runSelf("CaseBoundChild.SpinsPastItsBound");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    for (const char* shown : {"[  BOUND   ] CaseBoundChild.SpinsPastItsBound ran past its bound of 1 s.",
                              "    the modal window NeverShownForm (the answerer's next)\n",
                              "    the spinner to stop\n", "spinOnTheTestsThread() at ", "CaseBoundTest.cpp:",
                              "[  FAILED  ] CaseBoundChild.SpinsPastItsBound"})
        EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;
    const std::string sleeper = sleeperOf(run.output);
    ASSERT_FALSE(sleeper.empty()) << run.output;
    EXPECT_TRUE(ended(sleeper)) << "the process the case started is still running: " << sleeper;
}

TEST(CaseBound, EachCaseIsBoundFromItsOwnStart)
{
    const testsupport::ShellRun run = runSelf("CaseBoundChild.TakesMostOfItsBound*");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(CaseBound, ACaseAllowedMoreGoesOnForThatLongFromThen)
{
    const testsupport::ShellRun run = runSelf("CaseBoundChild.IsAllowedMoreMidway");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Run only by the cases above, as their child.
[[gnu::noinline]] void spinOnTheTestsThread()
{
    for (volatile bool spinning = true; spinning;) {
    }
}

TEST(CaseBoundChild, SpinsPastItsBound)
{
    testsupport::boundThisCase(std::chrono::seconds(1));
    QProcess sleeper;
    sleeper.start("sleep", {"600"});
    ASSERT_TRUE(sleeper.waitForStarted());
    std::printf("sleeper %lld\n", static_cast<long long>(sleeper.processId()));
    std::fflush(stdout);
    testsupport::ModalAnswerer answerer;
    answerer.expect("NeverShownForm", [](QWidget*) {});
    const testsupport::Awaiting awaiting("the spinner to stop");
    spinOnTheTestsThread();
}

// Two of them take longer than one bound together.
TEST(CaseBoundChild, TakesMostOfItsBoundOnce)
{
    testsupport::boundThisCase(std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}

TEST(CaseBoundChild, TakesMostOfItsBoundTwice)
{
    testsupport::boundThisCase(std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}

// Past its first bound only with the time it was allowed midway.
TEST(CaseBoundChild, IsAllowedMoreMidway)
{
    testsupport::boundThisCase(std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    testsupport::allowThisCase(std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}
