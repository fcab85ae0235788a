// How a test program runs for ctest: its own runtime folder, child-only cases left out, skips announced.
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

// Prints the line ctest reads as "skipped" (its SKIP_REGULAR_EXPRESSION) when some cases were
// skipped and none failed, so a program that ran only part of its cases never shows as passed.
void announceSkips();

// Whether a child run of a test program passed the one case it was started for.
bool childPassedOneCase(const std::string& output);

} // namespace testsupport
