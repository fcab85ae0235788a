// Test entry point for a program that must start without a QApplication of its own.
#include "TestRun.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::makeRuntimeFolder();
    testing::InitGoogleTest(&argc, argv);
    testsupport::leaveOutChildCases();
    const int result = RUN_ALL_TESTS();
    return testsupport::judgeRun(result);
}
