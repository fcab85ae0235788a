// The block loops of both transfer roads: a file goes up or comes down in packets of the server's size.
#pragma once

#include "client/transport/MirrantServer.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace client {

// The largest packet the roads accept from a server: well inside one wire payload.
inline constexpr std::int32_t MaxBlockSize = 16 << 20;

// The packet size the server set, or 0 when it is no usable size (not a number, below 1,
// above MaxBlockSize).
std::int32_t UsableBlockSize(const platform::Variant& blockSize);

// A failure to open the file to send.
class EFileOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BlockHooks {
    // Called with the file's size before the first packet of a download.
    std::function<void(std::int64_t bytes)> total;
    // Called after each packet with the bytes moved so far; keeps the window alive.
    std::function<void(std::int64_t bytes)> progress;
    std::function<bool()> cancelled;
    // Called once the loop is about to move data.
    std::function<void()> started;
};

// How a block loop ended: 0 done, 1 failed (with the reason for the message, empty when
// none is shown), 2 cancelled.
struct BlockOutcome {
    std::uint8_t code = 0;
    std::string reason;
};

// Reasons shown after "Erro ao enviar o arquivo para %s." or "Erro ao receber o arquivo d%s.".
namespace reasons {
inline constexpr const char* StartFailed = "Problemas no início da transmissão";
inline constexpr const char* NoMemoryToSend = "Não existe memória suficiente para enviar o arquivo";
inline constexpr const char* NoMemoryToReceive = "Não existe memória suficiente para receber o arquivo";
inline constexpr const char* SendingFailed = "Problemas no envio dos dados";
inline constexpr const char* ReceivingFailed = "Problemas na recepção dos dados";
inline constexpr const char* SavingFailed = "Problemas ao salvar os dados localmente";
} // namespace reasons

// Announces the upload and sends the file in packets of the server's size. A file that
// cannot be opened raises EFileOpenError after the announcement.
BlockOutcome SendFileBlocks(MirrantServer& server, const std::string& path, const platform::Variant& blockSize,
                            const BlockHooks& hooks);

// Where a download lands and what the server said about it.
struct ReceiveRequest {
    std::string folder;              // ends in a separator
    platform::Variant fileName;      // the name asked for; the server may replace it
    platform::Variant clientInfo;    // the server may change any element
    std::int32_t fileSize = 0;       // as the server announced it
};

// Asks for the file and writes it into the folder. Announced size 0 gives 7 (no message, nothing
// written). A name from the server that is not a plain file name gives 1 before anything is
// written. A failure or cancel inside the loop removes the partial file.
BlockOutcome ReceiveFileBlocks(MirrantServer& server, ReceiveRequest& request, const platform::Variant& blockSize,
                               const BlockHooks& hooks);

} // namespace client
