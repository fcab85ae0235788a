// Any sequence of requests to the stand-in reception server: it answers each well-formed one with a
// reply of the request's kind or an error reply, and ends the connection on anything else.
#include "ReceptionServer.h"
#include "client/transport/DataBlock.h"
#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"
#include "client/transport/WireWriter.h"
#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace wire = client::wire;

namespace {

standins::ReceptionServer& server()
{
    static standins::ReceptionServer shared = [] {
        standins::ReceptionScript script;
        script.files["A.LZH"] = std::vector<std::uint8_t>(3000, 'a');
        script.blockSize = 1000;
        script.replication = std::vector<std::uint8_t>{0x0E, 0x00};
        // Uploads go to the fuzzer's work folder, never to /tmp.
        return standins::ReceptionServer("127.0.0.1", 0, script,
                                         (std::filesystem::current_path() / "fuzz-reception").string());
    }();
    return shared;
}

const char* const Methods[] = {wire::call::AcceptingConnections, wire::call::SendControlPacket,
                               wire::call::CheckServerStatus, wire::call::ReplicateClientCfgFile,
                               wire::call::SendFile, wire::call::SendDataPacket, wire::call::ValidFile,
                               wire::call::Protocolate, wire::call::EraseFile, wire::call::GetFile,
                               wire::call::GetDataPacket, wire::call::CheckFormStatus};

// One request from a kind byte and its bytes: a block of any action around the bytes, raw bytes,
// or the well-formed create-object and get-dispatch-id requests that open the way to invoke.
std::vector<std::uint8_t> request(std::uint8_t kind, const std::vector<std::uint8_t>& bytes, wire::Action& action)
{
    static const wire::Action actions[] = {wire::actInvoke, wire::actGetDispatchId, wire::actCreateObject,
                                           wire::actFreeObject, wire::actListServers, wire::actError};
    switch (kind % 4) {
    case 0:
        action = actions[(kind >> 2) % 6];
        return client::WireWriter(wire::requestSignature(action)).raw(bytes.data(), bytes.size()).take();
    case 1:
        action = wire::actError;
        return bytes;
    case 2:
        action = wire::actCreateObject;
        return client::WireWriter(wire::requestSignature(action)).textValue(wire::ServerClassId)
            .textValue(wire::ServerName).take();
    default:
        action = wire::actGetDispatchId;
        return client::WireWriter(wire::requestSignature(action)).int32Value(1)
            .textValue(Methods[(kind >> 2) % 12]).take();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::TcpSocket socket = platform::TcpSocket::connectTo("127.0.0.1", server().port(), 5s);
    try {
        // Each request: a kind byte, a 16-bit little-endian length, then that many bytes.
        while (size >= 3) {
            const std::size_t length = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
            wire::Action action = wire::actError;
            const std::vector<std::uint8_t> bytes =
                request(data[0], std::vector<std::uint8_t>(data + 3, data + 3 + length), action);
            data += 3 + length;
            size -= 3 + length;
            socket.sendAll(bytes.data(), bytes.size());
            // Raw bytes may hold any number of requests, or part of one: nothing after them can be
            // told apart, so they end the input. A free-object request gets no reply.
            if (action == wire::actError)
                break;
            if (action == wire::actFreeObject)
                continue;
            const client::DataBlock reply = client::receiveBlock(socket, std::chrono::steady_clock::now() + 250ms);
            if (reply.signature != wire::replySignature(action) && reply.signature != wire::replySignature(wire::actError))
                __builtin_trap();
        }
    } catch (const client::EConnectionError&) {
        // The server closed the connection on what it could not read, or a reply took too long.
    } catch (const client::EWireFormatError&) {
        __builtin_trap();
    } catch (const platform::SocketError&) {
    }
    return 0;
}
