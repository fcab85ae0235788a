// One framed message on the socket: signature, payload length, payload.
#include "client/transport/DataBlock.h"

#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"

namespace client {

namespace {

std::uint32_t littleEndianWord(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

} // namespace

BlockHeader parseBlockHeader(const std::uint8_t* header)
{
    const BlockHeader parsed{littleEndianWord(header), littleEndianWord(header + 4)};
    if (parsed.length > wire::MaxPayload)
        throw EWireFormatError("Resposta inválida do servidor: bloco de " + std::to_string(parsed.length) + " bytes");
    return parsed;
}

DataBlock receiveBlock(platform::TcpSocket& socket, platform::Deadline deadline)
{
    try {
        std::uint8_t header[wire::BlockHeaderSize];
        socket.receiveExact(header, sizeof header, deadline);
        const BlockHeader parsed = parseBlockHeader(header);
        DataBlock block{parsed.signature, std::vector<std::uint8_t>(parsed.length)};
        socket.receiveExact(block.payload.data(), block.payload.size(), deadline);
        return block;
    } catch (const platform::SocketError& error) {
        throw EConnectionError(error.what());
    }
}

void sendBlock(platform::TcpSocket& socket, const std::vector<std::uint8_t>& block)
{
    if (block.size() < wire::BlockHeaderSize || block.size() - wire::BlockHeaderSize > wire::MaxPayload)
        throw EWireFormatError("Bloco de " + std::to_string(block.size()) + " bytes não pode ser enviado");
    try {
        socket.sendAll(block.data(), block.size());
    } catch (const platform::SocketError& error) {
        throw EConnectionError(error.what());
    }
}

} // namespace client
