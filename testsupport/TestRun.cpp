// The runtime folder, child-only cases, the verdict on a finished run and the check of a child run.
#include "TestRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string_view>
#include <vector>

namespace testsupport {

void makeRuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    // When the variable is unset or empty, nothing is done and Qt picks its own folder.
    if (!folder || !*folder)
        return;
    std::filesystem::create_directories(folder);
    // owner_all replaces every permission bit, which leaves the folder at 0700 even if it already
    // existed with wider access.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

void leaveOutChildCases()
{
    // Only the default filter "*" is replaced, so a filter given on the command line is kept as it
    // is, including one that names child cases.
    if (GTEST_FLAG_GET(filter) == "*")
        GTEST_FLAG_SET(filter, "-*Child.*");
}

namespace {

void addSkipReasons(const std::string& where, const testing::TestResult& result, std::vector<std::string>& reasons)
{
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.skipped())
            continue;
        const std::string message = part.message();
        // Only the first line of a skip message is kept: "needs cupsd\nmore" gives "Suite.Case:
        // needs cupsd".
        reasons.push_back(where + ": " + (message.empty() ? "(no reason given)" : message.substr(0, message.find('\n'))));
    }
}

std::vector<std::string> skipReasons(const testing::UnitTest& run)
{
    std::vector<std::string> reasons;
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            addSkipReasons(std::string(suite.name()) + "." + info.name(), *info.result(), reasons);
        }
    }
    return reasons;
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    // An empty PATH entry makes a relative path, which is checked in the current folder. The check
    // looks for a regular file and does not check that it can be run.
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / program, error))
            return true;
    }
    return false;
}

bool guiTestWithXvfbAtHand()
{
    const char* label = std::getenv("TIRN_TEST_LABEL");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool gui = (label && std::string_view(label) == "gui") || (platform && std::string_view(platform) == "xcb");
    return gui && onPath("xvfb-run");
}

int verdict(const testing::UnitTest& run, int result)
{
    // This is checked first because RUN_ALL_TESTS returns 0 when nothing ran.
    if (run.test_to_run_count() == 0) {
        std::printf("No case ran: the filter or the registration left nothing to run.\n");
        return 1;
    }
    for (const std::string& reason : skipReasons(run))
        std::printf("skip reason: %s\n", reason.c_str());
    if (run.skipped_test_count() == 0)
        return result;
    if (guiTestWithXvfbAtHand()) {
        std::printf("A gui test may not skip where xvfb-run is installed: the skips above fail the run.\n");
        return 1;
    }
    // A failure outranks the skips, so a run that both skipped and failed returns the failing
    // result rather than SkippedExitCode.
    if (!run.Passed())
        return result;
    std::printf("Skipped: %d of %d cases did not run here, none failed.\n", run.skipped_test_count(),
                run.test_to_run_count());
    return SkippedExitCode;
}

} // namespace

int judgeRun(int result)
{
    const int code = verdict(*testing::UnitTest::GetInstance(), result);
    // The verdict lines are flushed before main returns the code.
    std::fflush(stdout);
    return code;
}

bool childPassedOneCase(const std::string& output)
{
    // The summary must read exactly "1 test.", so a child that ran two cases, skipped one or
    // failed one does not count as passing.
    return output.find("[  PASSED  ] 1 test.") != std::string::npos
        && output.find("[  SKIPPED ]") == std::string::npos && output.find("[  FAILED  ]") == std::string::npos;
}

} // namespace testsupport
