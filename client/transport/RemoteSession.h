// One socket to a remote object: create it, resolve member names, invoke them, free it.
#pragma once

#include "client/transport/DataBlock.h"
#include "client/transport/RemoteArgument.h"
#include "client/transport/WireFormat.h"
#include "platform/Socket.h"
#include "platform/Variant.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace client {

struct TransportTimeouts {
    std::chrono::milliseconds connect = wire::ConnectTimeout;
    std::chrono::milliseconds reply = wire::ReplyTimeout;
};

// Calls are synchronous: one request, then its reply. A timeout, a broken socket or a reply
// that does not follow the wire format closes the socket before the error is raised; an error
// reply or a failed call leaves it open.
class RemoteSession {
public:
    RemoteSession() = default;
    ~RemoteSession() { close(); }
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // Connects to address:port and creates the object named by class id and server name.
    void open(const std::string& address, int port, const std::string& classId, const std::string& serverName,
              const TransportTimeouts& timeouts);
    // Frees the object (no reply awaited) and closes the socket; never raises.
    void close();
    bool isOpen() const { return socket_.isOpen(); }
    std::int32_t objectIndex() const { return objectIndex_; }

    std::int32_t dispatchId(const std::string& name);
    // Resolves the name, then invokes it; by-reference arguments receive their new values.
    platform::Variant invoke(const std::string& name, const std::vector<RemoteArgument>& arguments, bool resultWanted);
    // The server names the far end offers.
    platform::Variant listServers();

private:
    // Sends the request and receives its reply into reply_, which stays valid until the next call.
    const DataBlock& exchange(WireWriter& request, wire::Action action, const ExpectedBytes* expected = nullptr);
    // Where a large byte array passed by reference will be in a successful reply that gives it
    // back as it went, so it can be read into placed_ straight from the socket.
    std::optional<ExpectedBytes> expectedBytes(const std::vector<RemoteArgument>& arguments, bool resultWanted);
    void readInvokeReply(WireReader& reader, const std::vector<RemoteArgument>& arguments, bool resultWanted,
                         platform::Variant& result);

    platform::TcpSocket socket_;
    std::int32_t objectIndex_ = 0;
    TransportTimeouts timeouts_;
    // Kept from call to call, so a transfer's blocks reuse the same storage: the request,
    // the reply, and the new values of by-reference arguments (which trade places with the
    // caller's variables, each keeping the other's storage for the next call).
    WireWriter request_{0};
    DataBlock reply_;
    std::vector<platform::Variant> newValues_;
    platform::Variant placed_;
};

} // namespace client
