// The verdict the test mains give a finished run: no case, skips, gui skips where Xvfb is at hand.
#include "ShellRun.h"
#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs this program again with the given filter and environment; PATH holds only pathFolder.
testsupport::ShellRun runSelf(const std::string& filter, const std::string& label, const std::string& platform,
                              const fs::path& pathFolder)
{
    // Builds one shell command that sets TIRN_TEST_LABEL, QT_QPA_PLATFORM and PATH for the child
    // alone and runs this same executable, found through /proc/self/exe; every value is wrapped in
    // single quotes, so none may contain one.
    return testsupport::runShell("TIRN_TEST_LABEL='" + label + "' QT_QPA_PLATFORM='" + platform + "' PATH='"
                                 + pathFolder.string() + "' '" + fs::read_symlink("/proc/self/exe").string()
                                 + "' '--gtest_filter=" + filter + "'");
}

// One row of the table below: the child's filter and environment, the exit code its run must end
// with, and the texts its output must and must not contain.
struct Verdict {
    const char* what;
    const char* filter;
    const char* label;
    const char* platform;
    // Chooses the child's PATH folder: "with" holds an executable xvfb-run script, "without" holds
    // nothing.
    bool xvfbRunInstalled;
    int exitCode;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
};

// 77 is the exit code ctest takes for "skipped" (SKIP_RETURN_CODE in cmake/TirnTesting.cmake).
const std::vector<Verdict> Verdicts = {
    {"a filter that selects nothing", "NoSuchSuite.*", "unit", "offscreen", false, 1, {"No case ran"}, {}},
    {"every case passes", "JudgedRunChild.Passes", "unit", "offscreen", true, 0, {},
     {"skip reason", "did not run here"}},
    {"a unit test skips a case where xvfb-run is", "JudgedRunChild.Passes:JudgedRunChild.Skips", "unit", "offscreen",
     true, 77, {"skip reason: JudgedRunChild.Skips: nothing to check here\n", "1 of 2 cases did not run here"},
     {"skip reason: JudgedRunChild.Skips: nothing to check here\nsecond line"}},
    {"a skip without a message", "JudgedRunChild.SkipsSaying*", "unit", "offscreen", false, 77,
     {"skip reason: JudgedRunChild.SkipsSayingNothing: (no reason given)\n"}, {}},
    {"a skip beside a failure", "JudgedRunChild.Skips:JudgedRunChild.Fails", "unit", "offscreen", false, 1,
     {"skip reason: JudgedRunChild.Skips: nothing to check here\n"}, {"did not run here"}},
    {"a gui test skips without xvfb-run", "JudgedRunChild.Skips", "gui", "offscreen", false, 77,
     {"1 of 1 cases did not run here"}, {"may not skip"}},
    {"a gui test skips where xvfb-run is", "JudgedRunChild.Skips", "gui", "offscreen", true, 1,
     {"skip reason: JudgedRunChild.Skips", "may not skip"}, {"did not run here"}},
    {"a test on the xcb platform skips where xvfb-run is", "JudgedRunChild.Skips", "unit", "xcb", true, 1,
     {"may not skip"}, {"did not run here"}},
};

} // namespace

// Runs a fresh child for each row in turn; SCOPED_TRACE tags every failure with the row's `what`,
// and one failing row does not stop the rest.
TEST(JudgedRun, ExitCodeAndLinesForCtest)
{
    testsupport::TestFolder folder;
    // Created empty so that both PATH choices name a folder that exists.
    fs::create_directories(folder / "without");
    const fs::path fakeXvfbRun = folder.write("with/xvfb-run", "#!/bin/sh\n");
    // owner_all sets the execute bit, so the script counts as an xvfb-run on PATH.
    fs::permissions(fakeXvfbRun, fs::perms::owner_all);
    for (const Verdict& row : Verdicts) {
        SCOPED_TRACE(row.what);
        const testsupport::ShellRun run =
            runSelf(row.filter, row.label, row.platform, folder / (row.xvfbRunInstalled ? "with" : "without"));
        EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
        for (const std::string& text : row.shown)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        for (const std::string& text : row.notShown)
            EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

// Run only by the case above, as its child.
TEST(JudgedRunChild, Passes)
{
    // Passes with nothing to check, so that a run can hold a case that ran beside one that
    // skipped.
    SUCCEED();
}

TEST(JudgedRunChild, Skips)
{
    // The reason spans two lines; the table expects its first line in the skip line and not its
    // second line after it.
    GTEST_SKIP() << "nothing to check here\nsecond line of the reason";
}

TEST(JudgedRunChild, SkipsSayingNothing)
{
    // A skip with no message at all, which the verdict must show as "(no reason given)".
    GTEST_SKIP();
}

TEST(JudgedRunChild, Fails)
{
    // ADD_FAILURE marks the case failed and lets it finish, so the row pairing it with a skip must
    // end with exit code 1.
    ADD_FAILURE() << "the failure the verdict must keep";
}
