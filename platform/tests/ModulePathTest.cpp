// The folder of the module that holds an address: the program itself or a loaded library.
#include "platform/ExeFolder.h"
#include "platform/ModulePath.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void insideTheProgram() {}

TEST(ModulePath, FindsTheProgramsFolder)
{
    EXPECT_EQ(platform::moduleFolder(reinterpret_cast<const void*>(&insideTheProgram)), platform::exeFolder());
}

TEST(ModulePath, FindsTheFolderOfALoadedLibrary)
{
    const std::string folder = platform::moduleFolder(reinterpret_cast<const void*>(&std::fopen));
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, platform::exeFolder());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "libc.so.6"));
}

TEST(ModulePath, KnowsNothingOfAnAddressOutsideEveryModule)
{
    EXPECT_EQ(platform::moduleFolder(nullptr), "");
    int onTheStack = 0;
    EXPECT_EQ(platform::moduleFolder(&onTheStack), "");
}

} // namespace
