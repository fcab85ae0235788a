// The connection of one transfer to a reception server, direct or through the broker.
#include "client/transport/SocketConnection.h"

#include "client/transport/ConnectionRoutines.h"
#include "client/transport/TransportErrors.h"
#include "platform/Socket.h"

namespace client {

// The host is cleared only for a non-empty address, so setting an empty address keeps a host
// target.
void TSocketConnection::SetAddress(const std::string& address)
{
    address_ = address;
    if (!address.empty())
        host_.clear();
}

void TSocketConnection::SetHost(const std::string& host)
{
    host_ = host;
    if (!host.empty())
        address_.clear();
}

// An address is used as given. A host is resolved to IPv4 only when no address is set, and a
// failed lookup becomes EConnectionError, so the broker loop in Open treats it like an unreachable
// server.
void TSocketConnection::openTarget()
{
    std::string address = address_;
    if (address.empty() && !host_.empty()) {
        try {
            address = platform::resolveIPv4(host_);
        } catch (const platform::SocketError& error) {
            throw EConnectionError(error.what());
        }
    }
    if (address.empty())
        throw EConnectionError("Conexão sem endereço nem nome de computador");
    session_.open(address, port_, ServerGUID, ServerName, Timeouts);
}

void TSocketConnection::Open()
{
    // Closing first frees any previous remote object and socket before a new one is opened.
    Close();
    if (ObjectBroker == nullptr) {
        openTarget();
        return;
    }
    // Ends on the first successful open, or when pickServer throws EConnectionError because no
    // enabled server is left; other transport errors pass through without disabling the server.
    for (;;) {
        const ServerItem server = ObjectBroker->pickServer();
        // A name that gives no target must not reuse the previous server's.
        address_.clear();
        host_.clear();
        SetConnectionServer(*this, server.ComputerName, server.Port);
        try {
            openTarget();
            return;
        } catch (const EConnectionError&) {
            DisableBrokerServer(*ObjectBroker, server.ComputerName);
        }
    }
}

RemoteSession& TSocketConnection::AppServer()
{
    if (!session_.isOpen())
        throw EConnectionError("Conexão fechada");
    return session_;
}

} // namespace client
