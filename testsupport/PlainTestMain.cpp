// Test entry point for a program that must start without a QApplication of its own.
#include "CaseBound.h"
#include "TestRun.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::makeRuntimeFolder();
    testing::InitGoogleTest(&argc, argv);
    testsupport::leaveOutChildCases();
    const testsupport::CaseBound bound;
    const int result = RUN_ALL_TESTS();
    return testsupport::judgeRun(result);
}
