// One client connection of the stand-in reception server: its object, its transfer, its replies.
#pragma once

#include "ReceptionScript.h"
#include "client/transport/DataBlock.h"
#include "client/transport/WireReader.h"
#include "client/transport/WireWriter.h"
#include "platform/Socket.h"
#include "platform/Variant.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace standins {

class ReceptionServer;

class ReceptionSession {
public:
    ReceptionSession(ReceptionServer& server, platform::TcpSocket& socket);
    ~ReceptionSession();
    ReceptionSession(const ReceptionSession&) = delete;
    ReceptionSession& operator=(const ReceptionSession&) = delete;

    // Answers blocks until the client leaves, sends something malformed, or the server stops.
    void run();

private:
    // What to do once a block is handled: send reply_ (or, with dropHalf, its first half and
    // then close), or send nothing; then close when asked.
    struct Outcome {
        bool reply = false;
        bool close = false;
        bool dropHalf = false;
    };

    Outcome handle(const client::DataBlock& block);
    Outcome createObject(client::WireReader& reader);
    Outcome dispatchId(client::WireReader& reader);
    Outcome freeObject(client::WireReader& reader);
    Outcome listServers(client::WireReader& reader);
    Outcome invoke(client::WireReader& reader);
    Outcome failedCall(const CallFailure& failure, std::size_t argumentCount, bool resultWanted);
    Outcome errorReply(const std::string& text, bool close = false);
    client::WireWriter& startReply(client::wire::Action action);
    platform::Variant runMethod(int id, std::vector<client::WireReference*>& arguments, const ReceptionScript& script);
    void send(const Outcome& outcome);

    platform::Variant acceptingConnections(platform::Variant& busy, const ReceptionScript& script);
    void sendControlPacket(const platform::Variant& packet);
    platform::Variant checkServerStatus(platform::Variant& blockSize, const ReceptionScript& script);
    platform::Variant replicateClientCfgFile(platform::Variant& cfg, const ReceptionScript& script);
    // Starts the upload file afresh.
    void startUpload();
    void sendFile(const platform::Variant& fileName);
    void sendDataPacket(const client::WireReference& block, const platform::Variant& count,
                        const ReceptionScript& script);
    void writePendingPacket();
    platform::Variant validFile(const ReceptionScript& script);
    void protocolate(platform::Variant& data, const ReceptionScript& script);
    // The form's name and the applicant, from the header inside the package received.
    void fillFromHeader(platform::Variant& data);
    platform::Variant getFile(platform::Variant& fileName, const std::shared_ptr<const ReceptionScript>& script);
    platform::Variant getDataPacket(platform::Variant& block, const ReceptionScript& script);

    ReceptionServer& server_;
    platform::TcpSocket& socket_;
    // Kept from block to block, so a transfer reuses the same storage: the received block, the
    // arguments read from it (a byte array is left where it was received unless a method needs
    // it as a variant), the result and the reply, which refers to the arguments' bytes instead
    // of copying them.
    client::DataBlock block_;
    std::vector<client::WireReference> wireOrder_;
    platform::Variant result_;
    client::WireWriter reply_{0};

    std::int32_t objectIndex_ = 0;
    std::int32_t operation_ = -1;
    std::string controlFileName_;
    double controlFileSize_ = 0;
    std::string formType_;
    std::string formVersion_;
    std::string uploadName_;
    const std::string uploadPath_;
    std::ofstream upload_;
    std::int64_t uploadSize_ = 0;
    bool uploadKept_ = false;
    bool uploadFailed_ = false;
    // A data packet accepted but not yet written: its bytes and how many of them count.
    const std::uint8_t* pendingPacket_ = nullptr;
    std::int32_t pendingBytes_ = 0;
    // The file GetFile serves lives in the script, which the session holds while serving it.
    std::shared_ptr<const ReceptionScript> downloadScript_;
    const std::vector<std::uint8_t>* download_ = nullptr;
    std::size_t downloadAt_ = 0;
    std::int32_t blockSize_ = 0;
    int dataPackets_ = 0;
};

} // namespace standins
