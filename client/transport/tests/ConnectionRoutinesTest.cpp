// Connection target rule, disabling servers by name, the control packet and the broker's pick.
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/TransportErrors.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>

using client::TSimpleObjectBroker;
using client::TSocketConnection;
using platform::Variant;

TEST(ConnectionRoutinesTest, FirstCharacterSaysAddressOrHostAndThePortIsAlwaysSet)
{
    struct Case {
        const char* host;
        const char* address;
        const char* hostName;
    };
    const Case cases[]{
        {"10.0.0.1", "10.0.0.1", ""},
        {"servidor", "", "servidor"},
        {"Zeta.example", "", "Zeta.example"},
        {"_servidor", "1.2.3.4", ""},
        {"", "1.2.3.4", ""},
        {"ção", "1.2.3.4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        TSocketConnection connection;
        connection.SetAddress("1.2.3.4");
        client::SetConnectionServer(connection, c.host, 2001);
        EXPECT_EQ(connection.Address(), c.address);
        EXPECT_EQ(connection.Host(), c.hostName);
        EXPECT_EQ(connection.Port(), 2001);
    }
}

TEST(ConnectionRoutinesTest, DisablingMatchesTheNameExactly)
{
    TSimpleObjectBroker broker;
    // Matching is exact and case-sensitive: both "alfa" entries are disabled, while "ALFA" and
    // "beta" stay enabled.
    broker.Servers.items = {{"alfa", 1, true}, {"beta", 2, true}, {"alfa", 3, true}, {"ALFA", 4, true}};
    client::DisableBrokerServer(broker, "alfa");
    EXPECT_FALSE(broker.Servers.items[0].Enabled);
    EXPECT_TRUE(broker.Servers.items[1].Enabled);
    EXPECT_FALSE(broker.Servers.items[2].Enabled);
    EXPECT_TRUE(broker.Servers.items[3].Enabled);
}

TEST(ConnectionRoutinesTest, ControlPacketHasBoundsOneToSixAndTheSizeAsAReal)
{
    // The size is passed as an integer but must travel as a double in the fourth element of the
    // 1..6 variant array.
    const Variant packet = client::BuildControlPacket("Bolsa", "1.0", "PEDIDO.LZH", 1234, 1, "127.0.0.1");
    EXPECT_EQ(packet.type(), platform::varVariant | platform::varArray);
    EXPECT_EQ(packet.lowBound(), 1);
    EXPECT_EQ(packet.highBound(), 6);
    EXPECT_EQ(packet.get(1), Variant("Bolsa"));
    EXPECT_EQ(packet.get(2), Variant("1.0"));
    EXPECT_EQ(packet.get(3), Variant("PEDIDO.LZH"));
    EXPECT_EQ(packet.get(4).type(), platform::varDouble);
    EXPECT_EQ(packet.get(4).toDouble(), 1234.0);
    EXPECT_EQ(packet.get(5), Variant(1));
    EXPECT_EQ(packet.get(6), Variant("127.0.0.1"));
}

TEST(ConnectionRoutinesTest, BrokerPicksAmongEnabledServersOnly)
{
    TSimpleObjectBroker broker;
    broker.Servers.items = {{"a", 1, false}, {"b", 2, true}, {"c", 3, false}, {"d", 4, true}};
    std::size_t offered = 0;
    // The pick callback is offered the count of enabled servers only, here 2, and returns an index
    // among them, so count - 1 selects "d".
    broker.setPick([&](std::size_t count) {
        offered = count;
        return count - 1;
    });
    EXPECT_EQ(broker.pickServer().ComputerName, "d");
    EXPECT_EQ(offered, 2u);
    // Without load balancing the first enabled server is taken. With none enabled, pickServer
    // throws.
    broker.LoadBalanced = false;
    EXPECT_EQ(broker.pickServer().ComputerName, "b");
    client::DisableBrokerServer(broker, "b");
    client::DisableBrokerServer(broker, "d");
    EXPECT_THROW(broker.pickServer(), client::EConnectionError);
}
