// The small routines of the transfer roads around a connection: target, failover, control packet.
#pragma once

#include "client/transport/SimpleObjectBroker.h"
#include "client/transport/SocketConnection.h"
#include "platform/Variant.h"

#include <string>

namespace client {

// A host text starting with a digit becomes the address, one starting with a letter A-Z/a-z
// the host name; any other start (or an empty text) changes neither. The port is always set.
void SetConnectionServer(TSocketConnection& connection, const std::string& host, std::int32_t port);

// Disables every server item whose computer name equals the name exactly.
void DisableBrokerServer(TSimpleObjectBroker& broker, const std::string& name);

// Operations carried in the control packet.
enum ControlOperation : std::int32_t { opReceive = 0, opSend = 1, opFormStatus = 5 };

// The variant array 1..6 that opens every exchange; the file size travels as a real.
platform::Variant BuildControlPacket(const std::string& formType, const std::string& formVersion,
                                     const std::string& fileName, double fileSize, std::int32_t operation,
                                     const std::string& clientAddress);

} // namespace client
