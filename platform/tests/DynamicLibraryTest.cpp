// Loading the two fixture libraries by path and finding their exports.
#include "platform/DynamicLibrary.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace {

using ValueFunction = int (*)();

int call(void* address)
{
    return reinterpret_cast<ValueFunction>(address)();
}

TEST(DynamicLibrary, LoadsByPathAndKeepsSymbolsApart)
{
    LibraryHandle one = loadLibrary(FIXTURE_LIBRARY_ONE);
    LibraryHandle two = loadLibrary(FIXTURE_LIBRARY_TWO);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // RTLD_LOCAL: each library answers with its own export of the same name.
    EXPECT_EQ(call(procedureAddress(one, "fixture_value")), 1);
    EXPECT_EQ(call(procedureAddress(two, "fixture_value")), 2);
    EXPECT_EQ(call(procedureAddress(one, "@fixture_only_here")), 11);
    EXPECT_EQ(procedureAddress(two, "fixture_only_here"), nullptr);
    EXPECT_EQ(procedureAddress(one, "missing"), nullptr);
    EXPECT_TRUE(freeLibrary(one));
    EXPECT_TRUE(freeLibrary(two));
}

TEST(DynamicLibrary, NullHandleAndMissingFilesFindNothing)
{
    EXPECT_EQ(procedureAddress(nullptr, "malloc"), nullptr);
    EXPECT_EQ(loadLibrary(""), nullptr);
    EXPECT_EQ(loadLibrary("/nonexistent/Library.so"), nullptr);
    EXPECT_FALSE(freeLibrary(nullptr));
}

TEST(DynamicLibrary, BareNamesNeverUseTheSearchPath)
{
    // libc is on the search path, but a bare name means a file in the working folder.
    EXPECT_EQ(loadLibrary("libc.so.6"), nullptr);
    const std::filesystem::path fixture(FIXTURE_LIBRARY_ONE);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(fixture.parent_path());
    LibraryHandle one = loadLibrary(fixture.filename().string());
    std::filesystem::current_path(previous);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(freeLibrary(one));
}

} // namespace
