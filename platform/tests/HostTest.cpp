// Host name and local address against the system's own answers and a fixture hosts file.
#include "platform/Host.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <set>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

TEST(Host, NameIsTheSystemsName)
{
    EXPECT_EQ(hostName(), QHostInfo::localHostName().toStdString());
}

TEST(Host, HostsFileAddressWinsUnlessLoopback)
{
    testsupport::TestFolder folder;
    const std::string name = hostName();
    const auto listed = folder.write("hosts",
        "127.0.0.1 localhost\n"
        "# 10.9.9.9 " + name + "\n"
        "::1 " + name + "\n"
        "192.0.2.7 outro " + name + "\n"
        "192.0.2.8 " + name + " # the last one counts\n");
    EXPECT_EQ(localIPv4Address(listed.string()), "192.0.2.8");

    // A loopback entry gives way to an interface address when the machine has one.
    const auto loopback = folder.write("hosts-loopback", "127.0.1.1 " + name + "\n");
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

} // namespace
