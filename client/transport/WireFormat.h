// The bytes both ends of a remote call agree on: block signatures, actions, type words and limits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace client::wire {

// Every block: signature (4 bytes), payload length (4 bytes), payload; little-endian.
inline constexpr std::size_t BlockHeaderSize = 8;
inline constexpr std::uint32_t MaxPayload = 64u << 20;

enum Action : std::uint32_t {
    actError = 1,        // reply only: one text value
    actInvoke = 2,
    actGetDispatchId = 3,
    actCreateObject = 4,
    actFreeObject = 5,   // no reply
    actListServers = 0x10,
};

inline constexpr std::uint32_t RequestBase = 0xDA00;
inline constexpr std::uint32_t ReplyBase = 0xDB00;

constexpr std::uint32_t requestSignature(Action action) { return RequestBase + action; }
constexpr std::uint32_t replySignature(Action action) { return ReplyBase + action; }
constexpr bool isReplySignature(std::uint32_t signature) { return (signature & ReplyBase) == ReplyBase; }

// Type words: the low 12 bits are the type, the flags mark arrays and references.
inline constexpr std::uint32_t TypeMask = 0x0FFF;
inline constexpr std::uint32_t ArrayFlag = 0x2000;
inline constexpr std::uint32_t RefFlag = 0x4000;
inline constexpr std::uint32_t TypeDispatch = 9;
inline constexpr std::uint32_t TypeUnknownInterface = 13;

// Element types whose arrays travel as one run of raw bytes: their element size, else 0.
constexpr std::size_t rawElementSize(std::uint32_t type)
{
    switch (type) {
    case 2: case 11: return 2;          // 16-bit integer, Boolean
    case 3: case 4: return 4;           // 32-bit integer, single real
    case 5: case 6: case 7: return 8;   // double real, currency, date
    case 17: return 1;                  // byte
    default: return 0;
    }
}

// Arrays and variants nest; deeper values than this are refused before they exhaust the stack.
inline constexpr int MaxNesting = 16;
// Values one payload may hold, array elements included (a byte array counts once), so that a
// small block cannot make the reader build millions of variants.
inline constexpr std::size_t MaxValuesPerPayload = 1u << 20;

// Invoke request fields before the arguments.
inline constexpr std::int32_t CallFlagsMethod = 1;

// Result codes of get-dispatch-id and invoke replies.
inline constexpr std::uint32_t HResultOk = 0;
inline constexpr std::uint32_t HResultUnknownName = 0x80020006;
inline constexpr std::uint32_t HResultException = 0x80020009;

// The remote object every reception server offers.
inline constexpr const char* ServerClassId = "{79F2A787-1D84-11D2-BFA2-00A02482C8F1}";
inline constexpr const char* ServerName = "MirrantServer.fMirrantRdmServer";
inline constexpr int DefaultPort = 211;

// The twelve remote methods, called late-bound by name (matched without case).
namespace call {
inline constexpr const char* AcceptingConnections = "AcceptingConnections";
inline constexpr const char* SendControlPacket = "SendControlPacket";
inline constexpr const char* CheckServerStatus = "CheckServerStatus";
inline constexpr const char* ReplicateClientCfgFile = "ReplicateClientCfgFile";
inline constexpr const char* SendFile = "SendFile";
inline constexpr const char* SendDataPacket = "SendDataPacket";
inline constexpr const char* ValidFile = "ValidFile";
inline constexpr const char* Protocolate = "Protocolate";
inline constexpr const char* EraseFile = "EraseFile";
inline constexpr const char* GetFile = "GetFile";
inline constexpr const char* GetDataPacket = "GetDataPacket";
inline constexpr const char* CheckFormStatus = "CheckFormStatus";
} // namespace call

inline constexpr std::chrono::milliseconds ConnectTimeout{15'000};
inline constexpr std::chrono::milliseconds ReplyTimeout{60'000};

} // namespace client::wire
