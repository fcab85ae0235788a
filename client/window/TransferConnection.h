// The transfer window's link to a reception server: server list, negotiation, replication.
#pragma once

#include "client/configuration/ConfigurationManager.h"
#include "client/library/MirrantClientState.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/SimpleObjectBroker.h"
#include "client/transport/SocketConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace client {

// What the connection shows while it works, and how the window keeps itself alive.
struct ConnectionHooks {
    std::function<void(const std::string&)> status;
    std::function<void()> processMessages;
    // Replication's progress: the step bar's maximum and position.
    std::function<void(int maximum, int position)> step;
};

// At most one connection at a time. The broker's server list lives here, so servers
// disabled by a failover stay disabled for the rest of the window's life.
class TransferConnection {
public:
    // Connect codes besides the negotiation's own.
    enum : std::uint8_t { ccServerListFailed = 7, ccNoNetworkSupport = 10 };

    TransferConnection(LibraryState& state, ConnectionHooks hooks);

    // 0 when the connection is open and the server ready for the operation, else the
    // connect code. BlockSize receives the server's packet size.
    std::uint8_t Connect(const TransferDescription& transfer);
    // Takes the server list the server offers and keeps it in the configuration file.
    // A failing remote call raises; a list that cannot be stored is kept for this window only.
    void ReplicateConfiguration();
    // Closes the connection; true when there was one.
    bool Disconnect();

    bool Connected() const { return connection_ && connection_->Connected(); }
    // The reception server's calls over the open connection.
    MirrantServer Server();

    TSimpleObjectBroker obkReceptionServers;
    TransportTimeouts Timeouts;
    bool HasServerList = false;

private:
    bool LoadServerList();
    void PrepareServerList();
    void status(const std::string& text) const;

    LibraryState& state_;
    ConnectionHooks hooks_;
    TConfigurationManager configurationManager_;
    std::unique_ptr<TSocketConnection> connection_;
    bool firstAttempt_ = true;
};

} // namespace client
