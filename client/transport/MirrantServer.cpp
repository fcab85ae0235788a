// The twelve remote methods of a reception server, typed as the transfer roads use them.
#include "client/transport/MirrantServer.h"

#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"

namespace client {

using platform::Variant;

void MirrantServer::call(const char* name, const std::vector<RemoteArgument>& arguments)
{
    // false asks for no result, so nothing is read back as a result and nothing is returned.
    session_.invoke(name, arguments, false);
}

template <typename Converter>
auto MirrantServer::result(const char* name, const std::vector<RemoteArgument>& arguments, Converter convert)
{
    // Transport and remote errors from invoke pass through unchanged; only the conversion below is
    // wrapped.
    const Variant value = session_.invoke(name, arguments, true);
    try {
        return convert(value);
    } catch (const platform::VariantError&) {
        // The method's name goes into the message, for example when a CheckServerStatus result is
        // not an integer.
        throw EWireFormatError(std::string("Resposta inválida do servidor: resultado de ") + name);
    }
}

namespace {

bool asBool(const Variant& value) { return value.toBool(); }
std::int32_t asInt32(const Variant& value) { return value.toInt32(); }

} // namespace

bool MirrantServer::AcceptingConnections(Variant& busy)
{
    return result(wire::call::AcceptingConnections, {RemoteArgument::variantRef(busy)}, asBool);
}

void MirrantServer::SendControlPacket(const Variant& packet)
{
    call(wire::call::SendControlPacket, {RemoteArgument::byValue(packet)});
}

std::int32_t MirrantServer::CheckServerStatus(Variant& blockSize)
{
    return result(wire::call::CheckServerStatus, {RemoteArgument::variantRef(blockSize)}, asInt32);
}

bool MirrantServer::ReplicateClientCfgFile(Variant& cfg)
{
    return result(wire::call::ReplicateClientCfgFile, {RemoteArgument::variantRef(cfg)}, asBool);
}

void MirrantServer::SendFile(const std::string& fileName)
{
    call(wire::call::SendFile, {RemoteArgument::byValue(Variant(fileName))});
}

void MirrantServer::SendDataPacket(Variant& block, Variant& count)
{
    // Count travels as a 32-bit integer reference, so afterwards the variable holds an integer
    // converted from whatever the server sends back.
    call(wire::call::SendDataPacket, {RemoteArgument::variantRef(block), RemoteArgument::integerRef(count)});
}

bool MirrantServer::ValidFile(std::int32_t value)
{
    return result(wire::call::ValidFile, {RemoteArgument::byValue(Variant(value))}, asBool);
}

void MirrantServer::Protocolate(Variant& protocolData)
{
    call(wire::call::Protocolate, {RemoteArgument::variantRef(protocolData)});
}

void MirrantServer::EraseFile(Variant& fileName)
{
    // FileName travels as text and is overwritten with the text the server returns.
    call(wire::call::EraseFile, {RemoteArgument::textRef(fileName)});
}

std::int32_t MirrantServer::GetFile(Variant& fileName, Variant& clientInfo)
{
    // Both come back by reference: FileName converted to text, and ClientInfo as whatever variant
    // the server sends.
    return result(wire::call::GetFile, {RemoteArgument::textRef(fileName), RemoteArgument::variantRef(clientInfo)},
                  asInt32);
}

std::int32_t MirrantServer::GetDataPacket(Variant& block)
{
    return result(wire::call::GetDataPacket, {RemoteArgument::variantRef(block)}, asInt32);
}

std::uint8_t MirrantServer::CheckFormStatus()
{
    // Only the low byte is kept: 0x105 gives 5.
    return static_cast<std::uint8_t>(result(wire::call::CheckFormStatus, {}, asInt32) & 0xFF);
}

} // namespace client
