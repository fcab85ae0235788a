// The runtime folder, child-only cases, the skip line ctest reads and the check of a child run.
#include "TestRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace testsupport {

void makeRuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder)
        return;
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

void leaveOutChildCases()
{
    if (GTEST_FLAG_GET(filter) == "*")
        GTEST_FLAG_SET(filter, "-*Child.*");
}

void announceSkips()
{
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (run.Passed() && run.skipped_test_count() > 0)
        std::printf("ctest: skipped (%d of %d tests did not run here, none failed)\n", run.skipped_test_count(),
                    run.test_to_run_count());
    std::fflush(stdout);
}

bool childPassedOneCase(const std::string& output)
{
    return output.find("[  PASSED  ] 1 test.") != std::string::npos
        && output.find("[  SKIPPED ]") == std::string::npos && output.find("[  FAILED  ]") == std::string::npos;
}

} // namespace testsupport
