// The system's version and processor in the numbers the descriptions are built from.
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// osVersionFrom takes os-release text and a kernel release string; major, minor and build come
// from the leading numbers of the kernel string ("6.1.0-18-amd64" gives 6, 1, 0), the name from
// NAME rather than PRETTY_NAME, and extra from VERSION.
TEST(SystemInfo, VersionFromOsReleaseAndKernel)
{
    const OsVersion v = osVersionFrom("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                      "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                                      "VERSION=\"12 (bookworm)\"\nID=debian\n",
                                      "6.1.0-18-amd64");
    EXPECT_TRUE(v.known);
    EXPECT_EQ(v.name, "Debian GNU/Linux");
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.minor, 1);
    EXPECT_EQ(v.build, 0);
    EXPECT_EQ(v.extra, "12 (bookworm)");

    // With no os-release text the name falls back to "Linux" and extra stays empty, while a
    // two-part kernel string still yields its minor number.
    const OsVersion bare = osVersionFrom("", "5.15");
    EXPECT_EQ(bare.name, "Linux");
    EXPECT_EQ(bare.minor, 15);
    EXPECT_EQ(bare.extra, "");
    // A kernel string with no leading number leaves the version unknown even though a NAME is
    // given.
    EXPECT_FALSE(osVersionFrom("NAME=x\n", "garbage").known);
}

TEST(SystemInfo, ProcessorNumbersAsWindowsGivesThem)
{
    // processorInfoFor maps a machine name to fixed architecture and type numbers; a name it does
    // not list, such as aarch64, gets architecture 0xFFFF.
    EXPECT_EQ(processorInfoFor("x86_64").architecture, 0);
    EXPECT_EQ(processorInfoFor("x86_64").type, 586);
    EXPECT_EQ(processorInfoFor("mips64").architecture, 1);
    EXPECT_EQ(processorInfoFor("alpha").type, 21064);
    EXPECT_EQ(processorInfoFor("ppc64le").architecture, 3);
    EXPECT_EQ(processorInfoFor("aarch64").architecture, 0xFFFF);
    // These read the running machine, so they check only bounds, not exact values.
    EXPECT_GE(processorInfo().count, 1);
    EXPECT_GT(physicalMemory(), 0);
    EXPECT_TRUE(osVersion().known);
}

} // namespace
