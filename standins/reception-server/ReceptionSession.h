// One client connection of the stand-in reception server: its object, its transfer, its replies.
#pragma once

#include "ReceptionScript.h"
#include "client/transport/DataBlock.h"
#include "client/transport/WireReader.h"
#include "platform/Socket.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standins {

class ReceptionServer;

class ReceptionSession {
public:
    ReceptionSession(ReceptionServer& server, platform::TcpSocket& socket) : server_(server), socket_(socket) {}

    // Answers blocks until the client leaves, sends something malformed, or the server stops.
    void run();

private:
    // A reply to send; an empty one sends nothing. dropHalf: send its first half, then close.
    struct Outcome {
        std::vector<std::uint8_t> reply;
        bool close = false;
        bool dropHalf = false;
    };

    Outcome handle(const client::DataBlock& block);
    Outcome createObject(client::WireReader& reader);
    Outcome dispatchId(client::WireReader& reader);
    Outcome freeObject(client::WireReader& reader);
    Outcome listServers(client::WireReader& reader);
    Outcome invoke(client::WireReader& reader);
    Outcome failedCall(const CallFailure& failure, const std::vector<client::WireReference>& wireOrder,
                       bool resultWanted);
    platform::Variant runMethod(int id, std::vector<client::WireReference*>& arguments, const ReceptionScript& script);
    void send(const Outcome& outcome);

    platform::Variant acceptingConnections(platform::Variant& busy, const ReceptionScript& script);
    void sendControlPacket(const platform::Variant& packet);
    platform::Variant checkServerStatus(platform::Variant& blockSize, const ReceptionScript& script);
    platform::Variant replicateClientCfgFile(platform::Variant& cfg, const ReceptionScript& script);
    void sendFile(const platform::Variant& fileName);
    void sendDataPacket(const platform::Variant& block, const platform::Variant& count);
    platform::Variant validFile(const ReceptionScript& script);
    void protocolate(platform::Variant& data, const ReceptionScript& script);
    platform::Variant getFile(platform::Variant& fileName, const ReceptionScript& script);
    platform::Variant getDataPacket(platform::Variant& block, const ReceptionScript& script);

    ReceptionServer& server_;
    platform::TcpSocket& socket_;
    std::int32_t objectIndex_ = 0;
    std::int32_t operation_ = -1;
    std::string controlFileName_;
    double controlFileSize_ = 0;
    std::string formType_;
    std::string formVersion_;
    std::string uploadName_;
    std::vector<std::uint8_t> upload_;
    std::vector<std::uint8_t> download_;
    std::size_t downloadAt_ = 0;
    std::int32_t blockSize_ = 0;
    int dataPackets_ = 0;
};

} // namespace standins
