// The twelve remote methods of a reception server, typed as the transfer roads use them.
#pragma once

#include "client/transport/RemoteSession.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace client {

// Every failure is an ETransportError (EConnectionError, EWireFormatError or ERemoteError).
class MirrantServer {
public:
    explicit MirrantServer(RemoteSession& session) : session_(session) {}

    // True when the server accepts connections; Busy comes back true when it is congested.
    bool AcceptingConnections(platform::Variant& busy);
    void SendControlPacket(const platform::Variant& packet);
    // Status 0 to 12; BlockSize comes back as the packet size in bytes.
    std::int32_t CheckServerStatus(platform::Variant& blockSize);
    // True when Cfg now holds a new server list (byte array).
    bool ReplicateClientCfgFile(platform::Variant& cfg);
    void SendFile(const std::string& fileName);
    // The whole block travels; the server keeps its first Count bytes.
    void SendDataPacket(platform::Variant& block, platform::Variant& count);
    bool ValidFile(std::int32_t value);
    void Protocolate(platform::Variant& protocolData);
    void EraseFile(platform::Variant& fileName);
    // The size of the file the server will send (0: none); FileName and ClientInfo come back filled.
    std::int32_t GetFile(platform::Variant& fileName, platform::Variant& clientInfo);
    // The number of bytes of the next block, which Block holds.
    std::int32_t GetDataPacket(platform::Variant& block);
    // The form status, one byte.
    std::uint8_t CheckFormStatus();

private:
    void call(const char* name, const std::vector<RemoteArgument>& arguments);
    // The call's result through the conversion; a result that does not convert is a format fault.
    template <typename Converter>
    auto result(const char* name, const std::vector<RemoteArgument>& arguments, Converter convert);

    RemoteSession& session_;
};

} // namespace client
