// The connection of one transfer to a reception server, direct or through the broker.
#pragma once

#include "client/transport/RemoteSession.h"
#include "client/transport/SimpleObjectBroker.h"
#include "client/transport/WireFormat.h"

#include <string>

namespace client {

// Address (numeric) or Host (name) and Port say where to connect when there is no broker;
// with a broker, every Open asks it for a server. Setting one of Address and Host clears
// the other, so the connection has one target at a time.
class TSocketConnection {
public:
    std::string ServerGUID = wire::ServerClassId;
    std::string ServerName = wire::ServerName;
    TSimpleObjectBroker* ObjectBroker = nullptr;  // not owned
    TransportTimeouts Timeouts;

    const std::string& Address() const { return address_; }
    const std::string& Host() const { return host_; }
    std::int32_t Port() const { return port_; }
    void SetAddress(const std::string& address);
    void SetHost(const std::string& host);
    void SetPort(std::int32_t port) { port_ = port; }

    // Connects and creates the remote object. With the broker, a server that cannot be
    // reached is disabled in its list and another one tried, until none is left.
    void Open();
    void Close() { session_.close(); }
    bool Connected() const { return session_.isOpen(); }
    // The open session; EConnectionError when not connected.
    RemoteSession& AppServer();

private:
    void openTarget();

    std::string address_;
    std::string host_;
    std::int32_t port_ = wire::DefaultPort;
    RemoteSession session_;
};

} // namespace client
