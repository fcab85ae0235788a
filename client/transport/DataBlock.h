// One framed message on the socket: signature, payload length, payload.
#pragma once

#include "client/transport/WireReader.h"
#include "platform/Socket.h"

#include <cstdint>
#include <vector>

namespace client {

struct DataBlock {
    std::uint32_t signature = 0;
    std::vector<std::uint8_t> payload;

    WireReader reader() const { return WireReader(payload.data(), payload.size()); }
};

// The header's signature and payload length; EWireFormatError when the length is over the limit.
struct BlockHeader {
    std::uint32_t signature = 0;
    std::uint32_t length = 0;
};
BlockHeader parseBlockHeader(const std::uint8_t* header);

// Socket failures come out as EConnectionError, bad framing as EWireFormatError.
DataBlock receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline);
void sendBlock(platform::TcpSocket& socket, const std::vector<std::uint8_t>& block);

} // namespace client
