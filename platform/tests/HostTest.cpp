// Host name and local address against the system's own answers and a fixture hosts file.
#include "platform/Host.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <cctype>
#include <set>
#include <string>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

TEST(Host, NameIsTheSystemsName)
{
    // The expected name comes from Qt's own query of the system.
    EXPECT_EQ(hostName(), QHostInfo::localHostName().toStdString());
}

TEST(Host, HostsFileAddressWinsUnlessLoopback)
{
    testsupport::TestFolder folder;
    const std::string name = hostName();
    // The commented line and the IPv6 line do not count. The name counts as a second alias and
    // before a trailing comment, and the last matching line wins, which gives 192.0.2.8.
    const auto listed = folder.write("hosts",
        "127.0.0.1 localhost\n"
        "# 10.9.9.9 " + name + "\n"
        "::1 " + name + "\n"
        "192.0.2.7 outro " + name + "\n"
        "192.0.2.8 " + name + " # the last one counts\n");
    EXPECT_EQ(localIPv4Address(listed.string()), "192.0.2.8");

    // A loopback entry gives way to an interface address when the machine has one.
    const auto loopback = folder.write("hosts-loopback", "127.0.1.1 " + name + "\n");
    // These are the machine's non-loopback IPv4 addresses, which a loopback entry or a missing
    // hosts file gives way to.
    std::set<std::string> interfaces;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            interfaces.insert(address.toString().toStdString());
    if (interfaces.empty()) {
        EXPECT_EQ(localIPv4Address(loopback.string()), "127.0.1.1");
        EXPECT_EQ(localIPv4Address((folder / "none").string()), "");
    } else {
        EXPECT_TRUE(interfaces.count(localIPv4Address(loopback.string())));
        EXPECT_TRUE(interfaces.count(localIPv4Address((folder / "none").string())));
    }
}

// Each line follows "192.0.2.1 estacao", so the answer shows whether the reader took it.
struct HostsLine {
    const char* what;
    std::string line;
    const char* address;
};

// gtest prints a parameter through PrintTo, so a failure shows the description instead of the raw
// bytes.
void PrintTo(const HostsLine& line, std::ostream* out)
{
    *out << line.what;
}

class HostsFileLines : public testing::TestWithParam<HostsLine> {};

TEST_P(HostsFileLines, OnlyLinesOfTextCount)
{
    testsupport::TestFolder folder;
    // The query is in upper case, so the reader must match names case-insensitively. A rejected
    // second line leaves 192.0.2.1.
    const auto hosts = folder.write("hosts", "192.0.2.1 estacao\n" + GetParam().line + "\n");
    EXPECT_EQ(hostsFileAddress(hosts.string(), "ESTACAO"), GetParam().address);
}

using namespace std::string_literals;

// The s suffix keeps embedded NULs inside the std::string. Lines with NUL, control or DEL bytes
// must be ignored, while tabs, a CR end and UTF-8 in a comment are accepted.
INSTANTIATE_TEST_SUITE_P(Host, HostsFileLines, testing::Values(
    HostsLine{"NULs after the address", "192.0.2.9\0\0\0\testacao"s, "192.0.2.1"},
    HostsLine{"NULs inside the address", "192.0.2.9\0\0.2\testacao"s, "192.0.2.1"},
    HostsLine{"a NUL after the name", "192.0.2.9 estacao\0"s, "192.0.2.1"},
    HostsLine{"a control byte in a comment", "192.0.2.9 estacao # \x1a"s, "192.0.2.1"},
    HostsLine{"a DEL byte", "192.0.2.9 estacao outra\x7f"s, "192.0.2.1"},
    HostsLine{"tabs and a CRLF end", "192.0.2.9\testacao\r"s, "192.0.2.9"},
    HostsLine{"accented letters in a comment", "192.0.2.9 estacao # esta\xc3\xa7\xc3\xa3o"s, "192.0.2.9"}),
    [](const testing::TestParamInfo<HostsLine>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so every other
        // character of the description becomes an underscore.
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
