// The registry store and the Windows Sockets version read from it.
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

// Each test points BREVANE_REGISTRY at a file in its own TestFolder, so reads start empty and no
// test sees another test's writes.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("BREVANE_REGISTRY", (folder / "registro.ini").c_str(), 1); }
    testsupport::TestFolder folder;
};

TEST_F(RegistryTest, PathFollowsTheEnvironment)
{
    EXPECT_EQ(registryPath(), (folder / "registro.ini").string());
    // With BREVANE_REGISTRY unset, the path falls back to XDG_CONFIG_HOME followed by
    // Tirn/registry.ini.
    unsetenv("BREVANE_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/config-x", 1);
    EXPECT_EQ(registryPath(), "/tmp/config-x/Tirn/registry.ini");
}

TEST_F(RegistryTest, StoresTextValuesUnderBackslashKeys)
{
    EXPECT_FALSE(registryRead("SOFTWARE\\Tirn\\Brevane", "Pasta").has_value());
    ASSERT_TRUE(registryWrite("SOFTWARE\\Tirn\\Brevane", "Pasta", "C:\\Tirn\\Trabalho"));
    // A trailing backslash names the same key, while a parent key does not see its child's values.
    EXPECT_EQ(registryRead("SOFTWARE\\Tirn\\Brevane\\", "Pasta"), "C:\\Tirn\\Trabalho");
    EXPECT_FALSE(registryRead("SOFTWARE\\Tirn", "Pasta").has_value());
    EXPECT_TRUE(std::filesystem::exists(folder / "registro.ini"));
}

TEST_F(RegistryTest, FirstWriteCreatesTheStoresFolder)
{
    // Points the store into folders that do not exist yet.
    setenv("BREVANE_REGISTRY", (folder / "novo" / "Tirn" / "registry.ini").c_str(), 1);
    ASSERT_TRUE(registryWrite("SOFTWARE\\Tirn", "Versao", "4.0"));
    EXPECT_EQ(registryRead("SOFTWARE\\Tirn", "Versao"), "4.0");
    EXPECT_TRUE(std::filesystem::exists(folder / "novo" / "Tirn" / "registry.ini"));
}

TEST_F(RegistryTest, WindowsSocketsVersion)
{
    // With nothing stored the version reads as "2.2"; a value written under the Winsock2
    // parameters key overrides it.
    EXPECT_EQ(windowsSocketsVersion(), "2.2");
    ASSERT_TRUE(registryWrite("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters",
                              "Winsock_Registry_Version", "1.1"));
    EXPECT_EQ(windowsSocketsVersion(), "1.1");
}

} // namespace
