// How a test program runs for ctest: its own runtime folder, child-only cases left out, the run judged.
#pragma once

#include <string>

namespace testsupport {

// Makes the private runtime folder ctest names in XDG_RUNTIME_DIR, so Qt never falls back to
// one of its own in /tmp that outlives the run. Call before Qt starts.
void makeRuntimeFolder();

// Cases of suites named "...Child" only run in a child process that a parent case starts by
// naming them in --gtest_filter; without a filter of its own the program leaves them out.
// Call after testing::InitGoogleTest.
void leaveOutChildCases();

// Gives the program's exit code for the finished run, whose RUN_ALL_TESTS gave result, so that no
// run hides that it checked nothing:
// - a run of no case fails (a filter or a missing registration left nothing to run);
// - each skipped case prints "skip reason: <case>: <first line of its message>";
// - a gui test (TIRN_TEST_LABEL=gui, or on the xcb platform) that skipped fails where xvfb-run is
//   installed: such a machine has every display the gui tests need, so a skip there hides a fault;
// - otherwise, when some cases were skipped and none failed, gives SkippedExitCode, which ctest
//   reads as "skipped" (SKIP_RETURN_CODE), so a program that ran only part of its cases never
//   shows as passed.
int judgeRun(int result);

inline constexpr int SkippedExitCode = 77;

// Whether a child run of a test program passed the one case it was started for.
bool childPassedOneCase(const std::string& output);

} // namespace testsupport
