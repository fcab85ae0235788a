// Opening a transfer against stand-in servers on 127.0.0.1, .2 and .3: statuses and failover.
#include "Awaiting.h"
#include "ReceptionServer.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/TransportErrors.h"

#include <gtest/gtest.h>

using client::NegotiateConnection;
using client::TSocketConnection;
using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;

namespace {

ReceptionScript busyScript()
{
    ReceptionScript script;
    script.busy = true;
    return script;
}

ReceptionScript statusScript(std::int32_t status)
{
    ReceptionScript script;
    script.defaultStatus = status;
    return script;
}

// A port on the address where nothing listens.
int closedPort(const std::string& address)
{
    // The temporary listener gets a free port from the system and is gone once the expression
    // ends, so the port is free with nothing listening on it.
    return platform::TcpListener::listenOn(address, 0).port();
}

class ConnectionNegotiationTest : public ::testing::Test {
protected:
    // One server per script on 127.0.0.1, .2, .3 ...; the broker always takes the first enabled one.
    void startServers(const std::vector<ReceptionScript>& scripts)
    {
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const std::string address = "127.0.0." + std::to_string(i + 1);
            servers_.push_back(std::make_unique<ReceptionServer>(address, 0, scripts[i]));
            broker_.Servers.items.push_back({address, servers_.back()->port(), true});
        }
        // Always picking index 0 among the enabled servers makes the order fixed: once a server is
        // disabled, the next enabled one in the list is tried.
        broker_.setPick([](std::size_t) { return std::size_t{0}; });
        connection_.ObjectBroker = &broker_;
    }

    client::NegotiationResult negotiate()
    {
        std::string servers;
        for (const auto& item : broker_.Servers.items)
            servers += (servers.empty() ? "" : ", ") + item.ComputerName + ":" + std::to_string(item.Port);
        const testsupport::Awaiting awaiting("the negotiation with the listed servers (" + servers + ") to end");
        const client::TransferDescription transfer{"Bolsa", "2.1", "PEDIDO.LZH", 1000, 1, "127.0.0.9"};
        return NegotiateConnection(connection_, transfer, blockSize_);
    }

    // Counts how many times this server's call log shows AcceptingConnections, to prove a server
    // was asked only once.
    std::size_t calledAccepting(std::size_t server) const
    {
        const auto names = servers_[server]->callNames();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), "AcceptingConnections"));
    }

    std::vector<std::unique_ptr<ReceptionServer>> servers_;
    client::TSimpleObjectBroker broker_;
    TSocketConnection connection_;
    // Receives the block size the accepting server reports during negotiation.
    Variant blockSize_;
};

} // namespace

// Each busy server is asked once and then disabled. Running out of servers gives code 8.
TEST_F(ConnectionNegotiationTest, AllBusyDisablesEveryServerAndEndsAsConnectionFailure)
{
    startServers({busyScript(), busyScript(), busyScript()});
    EXPECT_EQ(negotiate().connectCode, 8);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calledAccepting(i), 1u);
        EXPECT_FALSE(broker_.Servers.items[i].Enabled);
    }
}

TEST_F(ConnectionNegotiationTest, AllNotReceivingKeepsTheCodeTheAnswersRecorded)
{
    // Status 1 from every server gives code 4, not the generic 8 returned when every server was
    // busy.
    startServers({statusScript(1), statusScript(1), statusScript(1)});
    EXPECT_EQ(negotiate().connectCode, 4);
}

TEST_F(ConnectionNegotiationTest, OneGoodServerAfterABusyAndARefusingOne)
{
    ReceptionScript good;
    good.blockSize = 8192;
    // The busy server and the one reporting status 7 are both disabled before the third succeeds.
    // Its block size reaches blockSize_, and the connection stays open.
    startServers({busyScript(), statusScript(7), good});
    const client::NegotiationResult result = negotiate();
    EXPECT_EQ(result.connectCode, 0);
    EXPECT_EQ(result.lastHost, "127.0.0.3");
    EXPECT_EQ(result.lastPort, servers_[2]->port());
    EXPECT_EQ(blockSize_.toInt32(), 8192);
    EXPECT_TRUE(connection_.Connected());
    EXPECT_FALSE(broker_.Servers.items[0].Enabled);
    EXPECT_FALSE(broker_.Servers.items[1].Enabled);
    EXPECT_TRUE(broker_.Servers.items[2].Enabled);
}

TEST_F(ConnectionNegotiationTest, UnreachableServerIsDisabledAndAnotherPicked)
{
    startServers({ReceptionScript{}, ReceptionScript{}});
    // The unreachable entry is placed first, so the fixed pick tries it first; after it is
    // disabled the pick falls to 127.0.0.1.
    broker_.Servers.items.insert(broker_.Servers.items.begin(), {"127.0.0.3", closedPort("127.0.0.3"), true});
    const client::NegotiationResult result = negotiate();
    EXPECT_EQ(result.connectCode, 0);
    EXPECT_EQ(result.lastHost, "127.0.0.1");
    EXPECT_FALSE(broker_.Servers.items[0].Enabled);
}

TEST_F(ConnectionNegotiationTest, ServerNameThatGivesNoTargetNeverReusesThePreviousOne)
{
    startServers({busyScript(), ReceptionScript{}});
    // A name starting with an underscore leaves the previous address in place under the target
    // rule. This entry reuses server 0's port, so a count of one call on server 0 shows the busy
    // server was not reached a second time through it.
    broker_.Servers.items.insert(broker_.Servers.items.begin() + 1, {"_sem_alvo", servers_[0]->port(), true});
    const client::NegotiationResult result = negotiate();
    EXPECT_EQ(result.connectCode, 0);
    EXPECT_EQ(result.lastHost, "127.0.0.2");
    EXPECT_FALSE(broker_.Servers.items[1].Enabled);
    EXPECT_EQ(calledAccepting(0), 1u);
}

TEST_F(ConnectionNegotiationTest, NothingReachableFailsTheOpen)
{
    broker_.Servers.items = {{"127.0.0.1", closedPort("127.0.0.1"), true}, {"127.0.0.2", closedPort("127.0.0.2"), true}};
    connection_.ObjectBroker = &broker_;
    // Open itself fails once every listed server has been tried and disabled, and a later
    // negotiation reports code 8.
    EXPECT_THROW(connection_.Open(), client::EConnectionError);
    EXPECT_EQ(broker_.enabledCount(), 0u);
    EXPECT_EQ(negotiate().connectCode, 8);
}

TEST_F(ConnectionNegotiationTest, SingleServerAnswersMapWithoutFailover)
{
    ReceptionScript notAccepting;
    notAccepting.accepting = false;
    ReceptionScript packetRefused;
    packetRefused.failures["SendControlPacket"] = {};
    // Without a broker there is no failover: each scripted answer maps straight to one connect
    // code, and statuses 3 and 9 both count as success.
    const std::vector<std::pair<ReceptionScript, int>> cases{
        {busyScript(), 12}, {notAccepting, 1}, {packetRefused, 8}, {statusScript(2), 3}, {statusScript(8), 6},
        {statusScript(10), 13}, {statusScript(11), 14}, {statusScript(12), 15}, {statusScript(3), 0},
        {statusScript(9), 0},
    };
    for (const auto& [script, code] : cases) {
        // Tags any failure with the expected code, since all cases share one loop.
        SCOPED_TRACE(code);
        ReceptionServer server("127.0.0.1", 0, script);
        TSocketConnection connection;
        client::SetConnectionServer(connection, "127.0.0.1", server.port());
        Variant blockSize;
        const client::TransferDescription transfer{"Bolsa", "2.1", "A.LZH", 1, 1, "127.0.0.9"};
        EXPECT_EQ(NegotiateConnection(connection, transfer, blockSize).connectCode, code);
    }
}

TEST_F(ConnectionNegotiationTest, ConnectionWithoutTargetFails)
{
    // The underscore name on a fresh connection leaves no address and no host name, so there is no
    // target to open.
    client::SetConnectionServer(connection_, "_servidor", 2001);
    EXPECT_THROW(connection_.Open(), client::EConnectionError);
    EXPECT_EQ(negotiate().connectCode, 8);
}
