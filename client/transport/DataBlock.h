// One framed message on the socket: signature, payload length, payload.
#pragma once

#include "client/transport/WireReader.h"
#include "client/transport/WireWriter.h"
#include "platform/Socket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace client {

// Payload storage for received blocks. It keeps its capacity from one block to the next and
// leaves new bytes uninitialised, since the socket overwrites them at once.
class PayloadBuffer {
public:
    std::uint8_t* data() { return storage_.get(); }
    const std::uint8_t* data() const { return storage_.get(); }
    std::size_t size() const { return size_; }
    // The contents are undefined afterwards.
    void resizeForOverwrite(std::size_t size);

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A byte array a reply is expected to carry at a known place, and the byte array variant its
// bytes are read into straight from the socket: `before` payload bytes come first, then the
// storage's bytes, then `after` payload bytes. A reply of another length is read as usual.
struct ExpectedBytes {
    std::size_t before = 0;
    std::size_t after = 0;
    platform::Variant* storage = nullptr;
};

struct DataBlock {
    std::uint32_t signature = 0;
    PayloadBuffer payload;
    // Set when the payload's bytes at placed->at lie in the storage instead (see WireReader).
    std::optional<WireReader::Placement> placed;

    WireReader reader() const { return WireReader(payload.data(), payload.size(), placed); }
    // Copies placed bytes into the payload, for a reply that turned out to hold something else there.
    void gatherPlaced();
};

// The header's signature and payload length; EWireFormatError when the length is over the limit.
struct BlockHeader {
    std::uint32_t signature = 0;
    std::uint32_t length = 0;
};
BlockHeader parseBlockHeader(const std::uint8_t* header);

// Socket failures come out as EConnectionError, bad framing as EWireFormatError.
DataBlock receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline);
// The same into a block whose storage is reused, with the expected bytes placed when the
// reply has the length they make.
void receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline, DataBlock& into,
                  const ExpectedBytes* expected = nullptr);
void sendBlock(platform::TcpSocket& socket, const std::vector<std::uint8_t>& block);
// Sends the writer's block in one call, the bytes it refers to included; patches its length.
void sendBlock(platform::TcpSocket& socket, WireWriter& block);

} // namespace client
