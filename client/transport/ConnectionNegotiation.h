// Opening a transfer with a reception server: accept check, control packet, status, failover.
#pragma once

#include "client/transport/SocketConnection.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <string>

namespace client {

// What the control packet carries for this transfer.
struct TransferDescription {
    std::string formType;
    std::string formVersion;
    std::string fileName;      // without folder
    double fileSize = 0;
    std::int32_t operation = 1;
    std::string localAddress;
};

struct NegotiationResult {
    std::uint8_t connectCode = 0;  // 0 success (the connection stays open), else the connect code
    std::string lastHost;          // on success: the connection's address, else its host name
    std::int32_t lastPort = 0;
};

// Moments the window shows on its status line.
enum class NegotiationStep { CheckingServices, ServicesChecked };

// Opens the connection and negotiates: AcceptingConnections, the control packet, then
// CheckServerStatus, whose status maps to the connect code (5, 6, 9 success; 1 -> 4; 2 -> 3;
// 7, 8 -> 6; 10 -> 13; 11 -> 14; 12 -> 15; others keep it). When the connection uses the
// broker and its list holds more than one server, a server that did not succeed is disabled
// and the next one tried, until one succeeds or none is left. Busy -> 12, not accepting -> 1,
// packet refused -> 8 apply only without failover; a transport failure gives the code
// recorded so far, 8 when none was. blockSize receives the server's packet size.
NegotiationResult NegotiateConnection(TSocketConnection& connection, const TransferDescription& transfer,
                                      platform::Variant& blockSize,
                                      const std::function<void(NegotiationStep)>& onStep = {});

} // namespace client
