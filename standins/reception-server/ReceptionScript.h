// What a stand-in reception server answers: everything a test or the demo may script.
#pragma once

#include "platform/Variant.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standins {

// How a scripted call fails.
struct CallFailure {
    enum Kind {
        Exception,   // invoke reply with the exception-occurred code and the text
        ErrorReply,  // an error block carrying the text
        Code,        // invoke reply with only a failed result code
    };
    Kind kind = Exception;
    std::string text = "Falha simulada";
    std::uint32_t code = 0x80004005;
};

struct ReceptionScript {
    bool accepting = true;
    bool busy = false;
    // CheckServerStatus answer per control-packet operation (1 send, 0 receive, 5 form status).
    std::map<std::int32_t, std::int32_t> statusByOperation;
    std::int32_t defaultStatus = 5;
    std::int32_t blockSize = 32768;
    // Calls that fail, by method name as the wire spells it.
    std::map<std::string, CallFailure> failures;
    // What Protocolate gives back on a send; unset: the server fills the array itself.
    std::optional<platform::Variant> protocolData;
    // Elements (1..14) that replace what the server fills in itself.
    std::map<int, std::string> protocolFields;
    // Files GetFile can serve, by name, and names it answers under another one.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, std::string> renames;
    std::int32_t formStatus = 0;
    // A new server list for ReplicateClientCfgFile; unset: the call answers false.
    std::optional<std::vector<std::uint8_t>> replication;
    bool validFile = true;
    // Whether uploads are written to the work folder. Without, the server only counts their
    // bytes and keeps nothing, so a measurement of the wire leaves the disk out.
    bool keepUploads = true;
    // After this many data packets on a connection, the next one gets no reply: the socket is
    // closed, after half of the reply when dropMidReply is set. Negative: never.
    int dropAfterPackets = -1;
    bool dropMidReply = false;
    // Wait before every reply.
    std::chrono::milliseconds delay{0};

    std::int32_t statusFor(std::int32_t operation) const
    {
        const auto found = statusByOperation.find(operation);
        return found == statusByOperation.end() ? defaultStatus : found->second;
    }
};

} // namespace standins
