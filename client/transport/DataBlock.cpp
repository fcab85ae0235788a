// One framed message on the socket: signature, payload length, payload.
#include "client/transport/DataBlock.h"

#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"

#include <algorithm>

namespace client {

namespace {

std::uint32_t littleEndianWord(const std::uint8_t* at)
{
    // The bytes 01 02 00 00 read as 0x00000201, which is 513.
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void checkSendable(std::size_t blockSize)
{
    // blockSize counts the header too, so a block shorter than a header, or one whose payload is
    // over MaxPayload, is refused before a byte is sent.
    if (blockSize < wire::BlockHeaderSize || blockSize - wire::BlockHeaderSize > wire::MaxPayload)
        throw EWireFormatError("Bloco de " + std::to_string(blockSize) + " bytes não pode ser enviado");
}

} // namespace

void PayloadBuffer::resizeForOverwrite(std::size_t size)
{
    // Capacity only grows: after an 8000-byte block, a 100-byte one reuses the same storage with
    // size 100. Growing drops the old bytes, which the caller overwrites anyway.
    if (size > capacity_) {
        storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        capacity_ = size;
    }
    size_ = size;
}

BlockHeader parseBlockHeader(const std::uint8_t* header)
{
    const BlockHeader parsed{littleEndianWord(header), littleEndianWord(header + 4)};
    // Checked before the payload is sized, so a bad length from the server never reaches
    // resizeForOverwrite.
    if (parsed.length > wire::MaxPayload)
        throw EWireFormatError("Resposta inválida do servidor: bloco de " + std::to_string(parsed.length) + " bytes");
    return parsed;
}

void DataBlock::gatherPlaced()
{
    if (!placed)
        return;
    const std::vector<std::uint8_t>& bytes = placed->storage->bytes();
    // The payload was sized for the whole reply when it was received, so the placed range fits.
    // placed is cleared so the copy is done only once.
    std::copy(bytes.begin(), bytes.end(), payload.data() + placed->at);
    placed.reset();
}

void receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline, DataBlock& into,
                  const ExpectedBytes* expected)
{
    try {
        std::uint8_t header[wire::BlockHeaderSize];
        socket.receiveExact(header, sizeof header, deadline);
        const BlockHeader parsed = parseBlockHeader(header);
        into.signature = parsed.signature;
        into.payload.resizeForOverwrite(parsed.length);
        // Clears a placement left from the previous reply, so a plain read is never paired with
        // old storage.
        into.placed.reset();
        std::vector<std::uint8_t>* bytes = expected ? &expected->storage->bytes() : nullptr;
        // Placement happens only when the lengths add up exactly: before 28, 8192 array bytes and
        // after 8 need a payload of 8228. The placed range of the payload itself stays unwritten,
        // and gatherPlaced fills it when needed.
        if (bytes && expected->before + bytes->size() + expected->after == parsed.length) {
            std::uint8_t* payload = into.payload.data();
            const platform::MutableBuffer places[] = {{payload, expected->before},
                                                      {bytes->data(), bytes->size()},
                                                      {payload + expected->before + bytes->size(), expected->after}};
            // One scattered read puts the head into the payload, the array bytes straight into the
            // variant's storage, and the tail into the payload after the skipped range.
            socket.receiveExact(places, deadline);
            into.placed = WireReader::Placement{expected->before, expected->storage};
            return;
        }
        socket.receiveExact(into.payload.data(), into.payload.size(), deadline);
    } catch (const platform::SocketError& error) {
        // Only socket faults become EConnectionError; an EWireFormatError from the header passes
        // through unchanged.
        throw EConnectionError(error.what());
    }
}

DataBlock receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline)
{
    DataBlock block;
    receiveBlock(socket, deadline, block);
    return block;
}

void sendBlock(platform::TcpSocket& socket, const std::vector<std::uint8_t>& block)
{
    checkSendable(block.size());
    try {
        socket.sendAll(block.data(), block.size());
    } catch (const platform::SocketError& error) {
        throw EConnectionError(error.what());
    }
}

void sendBlock(platform::TcpSocket& socket, WireWriter& block)
{
    checkSendable(block.size());
    try {
        socket.sendAll(block.pieces());
    } catch (const platform::SocketError& error) {
        throw EConnectionError(error.what());
    }
}

} // namespace client
