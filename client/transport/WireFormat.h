// The bytes both ends of a remote call agree on: block signatures, actions, type words and limits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace client::wire {

// Payloads are sequences of typed values (see WireWriter), without padding; bytes left after
// the expected values are a fault. No handshake: the first block on a socket is create-object.
//
//   create object    request: class id (text), server name (text)
//                    reply:   object index (int32, >= 1)
//   get dispatch id  request: object index (int32), member name (text; matched without case)
//                    reply:   result code (int32: 0 or HResultUnknownName), member id (int32)
//   invoke           request: object index, member id, call flags (int32, CallFlagsMethod),
//                             result wanted (Boolean), argument count (int32), named count
//                             (int32, 0), then the arguments, last one first; a by-reference
//                             argument is 0x400C + a whole value, 0x4003 + int32 data, or
//                             0x4008 + text data
//                    reply:   result code (int32); with HResultException the error code (int32)
//                             and text follow; then, unless the code was another failure, the
//                             new values of the by-reference arguments (plain values, in the
//                             order they were sent) and the result when one was wanted
//   free object      request: object index (int32); no reply
//   list servers     request: nothing; reply: a variant array of server names (text)
//   error            reply only: one text, raised in the caller as it is
//
// Values: Boolean = int16 (-1 true, 0 false; non-zero reads as true); currency = int64 x 10^4;
// date = double days since 1899-12-30; text = int32 count + UTF-16LE units.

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
