// One client connection of the stand-in reception server: its object, its transfer, its replies.
#include "ReceptionSession.h"

#include "ReceptionServer.h"
#include "client/configuration/FormHeader.h"
#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"
#include "client/transport/WireWriter.h"
#include "compression/QorCompress.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace standins {

using client::WireReader;
using client::WireReference;
using client::WireWriter;
using platform::Variant;
namespace wire = client::wire;

namespace {

// The methods in dispatch-id order (id = position + 1) and how many arguments each takes.
struct Method {
    // Matched case-insensitively against the names asked for in GetDispatchId; invoke also uses it
    // as the key into the script's failures and as the log entry's name.
    const char* name;
    // Invoke compares this with the number of arguments the call carried; a mismatch is answered
    // as an exception of that call, and the method does not run.
    std::size_t arguments;
};
// Position i answers to dispatch id i + 1, so a call with id n runs Methods[n - 1]; reordering
// entries changes the ids clients receive.
constexpr std::array<Method, 12> Methods{{
    {wire::call::AcceptingConnections, 1},
    {wire::call::SendControlPacket, 1},
    {wire::call::CheckServerStatus, 1},
    {wire::call::ReplicateClientCfgFile, 1},
    {wire::call::SendFile, 1},
    {wire::call::SendDataPacket, 2},
    {wire::call::ValidFile, 1},
    {wire::call::Protocolate, 1},
    {wire::call::EraseFile, 1},
    {wire::call::GetFile, 2},
    {wire::call::GetDataPacket, 1},
    {wire::call::CheckFormStatus, 0},
}};
// These values must follow the order of Methods: idAccepting is 1 and each later name is one more,
// ending with idFormStatus at 12.
enum MethodId {
    idAccepting = 1, idControlPacket, idServerStatus, idReplicate, idSendFile, idSendData,
    idValidFile, idProtocolate, idEraseFile, idGetFile, idGetData, idFormStatus,
};

// A call the server refuses: answered as an exception of that call.
class CallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compares byte by byte after tolower, so "sendfile" matches "SendFile"; strings of different
// length return false before any byte is compared.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Text is day/month/year then hours:minutes:seconds, each field zero-padded.
std::string nowText()
{
    // The re-entrant call: a lock of our own would not keep the host's threads off the
    // shared buffer of localtime.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts months from 0 and tm_year counts years from 1900, so both are shifted before
    // printing.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The element at index as text; the caller gives an index inside the array's bounds.
std::string elementText(const Variant& array, int index)
{
    return array.get(index).toText();
}

// A by-reference argument goes back in the form it came in.
void writeNewValue(WireWriter& writer, const WireReference& argument)
{
    // Integer and string references keep their wire type. A byte array the reader left as raw
    // bytes is written straight from those bytes; anything else goes out as a variant.
    if (argument.typeWord == (wire::RefFlag | platform::varInteger))
        writer.int32Value(argument.value.toInt32());
    else if (argument.typeWord == (wire::RefFlag | platform::varOleStr))
        writer.textValue(argument.value.toText());
    else if (argument.bytes)
        writer.byteArrayValue(argument.bytes->low, argument.bytes->data, argument.bytes->size);
    else
        writer.value(argument.value);
}

} // namespace

// Each session gets its own upload path from the server, so concurrent uploads never share a file.
ReceptionSession::ReceptionSession(ReceptionServer& server, platform::TcpSocket& socket)
    : server_(server), socket_(socket), uploadPath_(server.newUploadPath())
{
}

// Closes the stream before removing the file. The error code overload keeps a missing file or a
// failed removal from throwing out of the destructor.
ReceptionSession::~ReceptionSession()
{
    upload_.close();
    std::error_code ignored;
    std::filesystem::remove(uploadPath_, ignored);
}

void ReceptionSession::run()
{
    // Each pass reads one block, works out the outcome, waits the scripted delay, sends, and only
    // then writes a pending data packet.
    while (!server_.stopping()) {
        try {
            // The deadline is a day away. A transport error, from the client leaving or the
            // deadline passing, ends the session quietly.
            client::receiveBlock(socket_, std::chrono::steady_clock::now() + std::chrono::hours(24), block_);
        } catch (const client::ETransportError&) {
            return;
        }
        // Malformed wire data or a value that cannot be converted becomes an error reply, and that
        // reply closes the connection.
        Outcome outcome;
        try {
            outcome = handle(block_);
        } catch (const client::EWireFormatError& error) {
            outcome = errorReply(error.what(), true);
        } catch (const platform::VariantError& error) {
            outcome = errorReply(error.what(), true);
        }
        // The delay is read on every block, so a script swapped while the session runs takes
        // effect on its next reply. When pause returns false, the session ends without sending.
        const std::chrono::milliseconds delay = server_.script()->delay;
        if (outcome.reply && delay.count() > 0 && !server_.pause(delay))
            return;
        try {
            send(outcome);
        } catch (const client::ETransportError&) {
            return;
        } catch (const platform::SocketError&) {
            return;
        }
        // Runs after the reply has gone and before the next receive. The packet's bytes still live
        // in block_, and the next receive would overwrite them.
        writePendingPacket();
        // dropHalf also ends the session, because the client was sent only part of a block.
        if (outcome.close || outcome.dropHalf)
            return;
    }
}

// Sends nothing for an outcome without a reply, such as FreeObject. Otherwise reply_ goes out as
// one block.
void ReceptionSession::send(const Outcome& outcome)
{
    if (!outcome.reply)
        return;
    if (outcome.dropHalf) {
        // The encoded block is cut at half its length, rounded down: a 101-byte block sends 50
        // bytes.
        const std::vector<std::uint8_t> whole = reply_.take();
        socket_.sendAll(whole.data(), whole.size() / 2);
        return;
    }
    client::sendBlock(socket_, reply_);
}

// Every handler builds its answer in the one reply_ writer, so a handler that starts a reply
// discards whatever an earlier one had built.
WireWriter& ReceptionSession::startReply(wire::Action action)
{
    reply_.restart(wire::replySignature(action));
    return reply_;
}

// The reply is sent under the error action. The connection stays open unless close is set.
ReceptionSession::Outcome ReceptionSession::errorReply(const std::string& text, bool close)
{
    startReply(wire::actError).textValue(text);
    return {true, close};
}

// Chooses a handler from the block's signature. An unknown signature is printed as eight hex
// digits, so 0x1A becomes 0x0000001A, and the connection is closed.
ReceptionSession::Outcome ReceptionSession::handle(const client::DataBlock& block)
{
    WireReader reader = block.reader();
    switch (block.signature) {
    case wire::requestSignature(wire::actCreateObject): return createObject(reader);
    case wire::requestSignature(wire::actGetDispatchId): return dispatchId(reader);
    case wire::requestSignature(wire::actInvoke): return invoke(reader);
    case wire::requestSignature(wire::actFreeObject): return freeObject(reader);
    case wire::requestSignature(wire::actListServers): return listServers(reader);
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "Bloco desconhecido 0x%08X", block.signature);
        return errorReply(text, true);
    }
    }
}

// Both names must match, ignoring case. The session then holds object 1, the only index it ever
// gives out. A wrong name gets an error reply but the connection stays open.
ReceptionSession::Outcome ReceptionSession::createObject(WireReader& reader)
{
    const std::string classId = reader.textValue();
    const std::string serverName = reader.textValue();
    reader.expectEnd();
    server_.log("CreateObject", classId + " " + serverName);
    if (!sameName(classId, wire::ServerClassId) || !sameName(serverName, wire::ServerName))
        return errorReply("Objeto desconhecido: " + serverName + " " + classId);
    objectIndex_ = 1;
    startReply(wire::actCreateObject).int32Value(objectIndex_);
    return {true};
}

// A found name is answered with HResultOk and its position + 1; for example, the fifth entry,
// SendFile, gets 5. An unknown name is still a normal reply, carrying HResultUnknownName and -1.
ReceptionSession::Outcome ReceptionSession::dispatchId(WireReader& reader)
{
    const std::int32_t object = reader.int32Value();
    const std::string name = reader.textValue();
    reader.expectEnd();
    if (object != objectIndex_ || objectIndex_ == 0)
        return errorReply("Objeto inválido");
    WireWriter& reply = startReply(wire::actGetDispatchId);
    for (std::size_t i = 0; i < Methods.size(); ++i) {
        if (sameName(name, Methods[i].name)) {
            reply.int32Value(wire::HResultOk).int32Value(static_cast<std::int32_t>(i + 1));
            return {true};
        }
    }
    reply.int32Value(static_cast<std::int32_t>(wire::HResultUnknownName)).int32Value(-1);
    return {true};
}

// No reply is sent. With objectIndex_ at 0, every later call is refused as an invalid object until
// CreateObject runs again.
ReceptionSession::Outcome ReceptionSession::freeObject(WireReader& reader)
{
    reader.int32Value();
    reader.expectEnd();
    server_.log("FreeObject", "");
    objectIndex_ = 0;
    return {};
}

// The reply is a variant array with bounds 0..0 that holds the one server name.
ReceptionSession::Outcome ReceptionSession::listServers(WireReader& reader)
{
    reader.expectEnd();
    server_.log("ListServers", "");
    result_ = Variant::array(0, 0, platform::varVariant);
    result_.put(0, Variant(wire::ServerName));
    startReply(wire::actListServers).value(result_);
    return {true};
}

// Reads the object, the dispatch id, an unused int32, whether a result is wanted, and the
// positional and named argument counts.
ReceptionSession::Outcome ReceptionSession::invoke(WireReader& reader)
{
    const std::int32_t object = reader.int32Value();
    const std::int32_t id = reader.int32Value();
    reader.int32Value();
    const bool resultWanted = reader.boolValue();
    const std::int32_t count = reader.int32Value();
    const std::int32_t named = reader.int32Value();
    // This refusal closes the connection, and no argument has been read. Named arguments, or more
    // arguments than there are methods, count as malformed.
    if (count < 0 || named != 0 || static_cast<std::size_t>(count) > Methods.size())
        return errorReply("Chamada mal formada", true);
    // wireOrder_ only grows, so its entries and their storage are reused from call to call.
    if (wireOrder_.size() < static_cast<std::size_t>(count))
        wireOrder_.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        reader.argument(wireOrder_[static_cast<std::size_t>(i)], true);
    reader.expectEnd();
    const auto argumentCount = static_cast<std::size_t>(count);
    // The object is checked only after the whole block has been read, so a refusal still leaves
    // the block fully consumed.
    if (object != objectIndex_ || objectIndex_ == 0)
        return errorReply("Objeto inválido");
    if (id < 1 || id > static_cast<std::int32_t>(Methods.size())) {
        // An id outside 1..12 is answered with this code alone: no arguments and no result follow.
        startReply(wire::actInvoke).int32Value(static_cast<std::int32_t>(0x80020003));
        return {true};
    }

    const Method& method = Methods[static_cast<std::size_t>(id - 1)];
    const std::shared_ptr<const ReceptionScript> current = server_.script();
    const ReceptionScript& script = *current;
    const bool dataPacket = id == idSendData || id == idGetData;
    // Counts only SendDataPacket and GetDataPacket, and only while dropAfterPackets is not
    // negative. With a limit of 2, the third data call drops.
    const bool dropping = dataPacket && script.dropAfterPackets >= 0 && ++dataPackets_ > script.dropAfterPackets;
    // Without dropMidReply, the connection closes with no reply. With it, the call runs and only
    // half its reply is sent.
    if (dropping && !script.dropMidReply) {
        server_.log(method.name, "conexão derrubada");
        return {false, true};
    }
    // A scripted failure for this method takes effect before the argument count is checked and
    // before the method runs.
    if (const auto failure = script.failures.find(method.name); failure != script.failures.end()) {
        server_.log(method.name, "falha: " + failure->second.text);
        return failedCall(failure->second, argumentCount, resultWanted);
    }

    // The loop lists wireOrder_ from its last entry to its first, so arguments[0] is
    // wireOrder_[count - 1].
    std::vector<WireReference*> arguments;
    for (std::size_t i = argumentCount; i-- > 0;)
        arguments.push_back(&wireOrder_[i]);
    if (arguments.size() != method.arguments) {
        server_.log(method.name, "argumentos: " + std::to_string(arguments.size()));
        return failedCall({CallFailure::Exception, "Número de argumentos inválido"}, argumentCount, resultWanted);
    }
    try {
        // GetFile receives the shared script rather than a reference, because the session must
        // keep that script alive while it serves the file's bytes.
        result_ = id == idGetFile ? getFile(arguments[0]->value, current) : runMethod(id, arguments, script);
    } catch (const CallError& error) {
        return failedCall({CallFailure::Exception, error.what()}, argumentCount, resultWanted);
    } catch (const platform::VariantError& error) {
        return failedCall({CallFailure::Exception, error.what()}, argumentCount, resultWanted);
    }

    // A success reply carries HResultOk, then the new value of each by-reference argument in wire
    // order, then the result when the caller asked for one.
    WireWriter& reply = startReply(wire::actInvoke);
    reply.int32Value(wire::HResultOk);
    for (std::size_t i = 0; i < argumentCount; ++i) {
        if (wireOrder_[i].typeWord & wire::RefFlag)
            writeNewValue(reply, wireOrder_[i]);
    }
    if (resultWanted)
        reply.value(result_);
    return {true, false, dropping};
}

// ErrorReply sends an error block and keeps the connection. Code sends only its code. Anything
// else is an exception: a 0, the text, the by-reference arguments and an empty result.
ReceptionSession::Outcome ReceptionSession::failedCall(const CallFailure& failure, std::size_t argumentCount,
                                                       bool resultWanted)
{
    if (failure.kind == CallFailure::ErrorReply)
        return errorReply(failure.text);
    WireWriter& reply = startReply(wire::actInvoke);
    if (failure.kind == CallFailure::Code) {
        reply.int32Value(static_cast<std::int32_t>(failure.code));
        return {true};
    }
    reply.int32Value(static_cast<std::int32_t>(wire::HResultException)).int32Value(0).textValue(failure.text);
    for (std::size_t i = 0; i < argumentCount; ++i) {
        if (wireOrder_[i].typeWord & wire::RefFlag)
            writeNewValue(reply, wireOrder_[i]);
    }
    if (resultWanted)
        reply.value(Variant());
    return {true};
}

Variant ReceptionSession::runMethod(int id, std::vector<WireReference*>& arguments, const ReceptionScript& script)
{
    // variant() turns a raw argument into a variant. SendDataPacket takes its block as the
    // reference itself, so those bytes stay unconverted.
    auto argument = [&](std::size_t index) -> Variant& { return arguments[index]->variant(); };
    switch (id) {
    case idAccepting: return acceptingConnections(argument(0), script);
    case idControlPacket: sendControlPacket(argument(0)); return {};
    case idServerStatus: return checkServerStatus(argument(0), script);
    case idReplicate: return replicateClientCfgFile(argument(0), script);
    case idSendFile: sendFile(argument(0)); return {};
    case idSendData: sendDataPacket(*arguments[0], argument(1), script); return {};
    case idValidFile: return validFile(script);
    case idProtocolate: protocolate(argument(0), script); return {};
    case idEraseFile: server_.log(wire::call::EraseFile, argument(0).toText()); return {};
    case idGetData: return getDataPacket(argument(0), script);
    case idFormStatus:
        server_.log(wire::call::CheckFormStatus, formType_ + " " + formVersion_);
        return Variant(script.formStatus);
    // Unreachable for id 10, because invoke sends GetFile to getFile itself.
    default: throw CallError("Método desconhecido");
    }
}

// busy is a by-reference argument, so the client reads it back alongside the returned accepting
// flag.
Variant ReceptionSession::acceptingConnections(Variant& busy, const ReceptionScript& script)
{
    server_.log(wire::call::AcceptingConnections, "");
    busy = Variant(script.busy);
    return Variant(script.accepting);
}

void ReceptionSession::sendControlPacket(const Variant& packet)
{
    // The packet must be an array with bounds exactly 1..6. Elements 1 to 5 are stored, and
    // element 6 is only logged.
    if (!packet.isArray() || packet.lowBound() != 1 || packet.highBound() != 6)
        throw CallError("Pacote de controle inválido");
    formType_ = elementText(packet, 1);
    formVersion_ = elementText(packet, 2);
    controlFileName_ = elementText(packet, 3);
    controlFileSize_ = packet.get(4).toDouble();
    operation_ = packet.get(5).toInt32();
    // The size is logged as a whole number, so a size of 3.0 appears as 3.
    server_.log(wire::call::SendControlPacket, formType_ + ";" + formVersion_ + ";" + controlFileName_ + ";" +
                                                   std::to_string(static_cast<long long>(controlFileSize_)) + ";" +
                                                   std::to_string(operation_) + ";" + elementText(packet, 6));
}

// operation_ is -1 until a control packet arrives. The block size kept here is the one
// GetDataPacket uses ahead of the script's own.
Variant ReceptionSession::checkServerStatus(Variant& blockSize, const ReceptionScript& script)
{
    const std::int32_t status = script.statusFor(operation_);
    server_.log(wire::call::CheckServerStatus, std::to_string(status));
    blockSize_ = script.blockSize;
    blockSize = Variant(blockSize_);
    return Variant(status);
}

// Without a replication list, the call returns false and leaves cfg as the client sent it. With
// one, cfg becomes a byte array whose low bound is 1.
Variant ReceptionSession::replicateClientCfgFile(Variant& cfg, const ReceptionScript& script)
{
    server_.log(wire::call::ReplicateClientCfgFile, script.replication ? "nova lista" : "");
    if (!script.replication)
        return Variant(false);
    cfg = Variant::byteArray(1, *script.replication);
    return Variant(true);
}

void ReceptionSession::startUpload()
{
    // clear() resets the stream's error flags, so a failure on the previous upload does not carry
    // over to this one.
    upload_.close();
    upload_.clear();
    // Unbuffered: each packet goes to the file in one write, with no copy on the way.
    upload_.rdbuf()->pubsetbuf(nullptr, 0);
    // The buffer is switched off before open, and trunc empties whatever an earlier upload left at
    // the same path.
    upload_.open(uploadPath_, std::ios::binary | std::ios::trunc);
    uploadSize_ = 0;
    uploadKept_ = false;
    uploadFailed_ = !upload_;
}

void ReceptionSession::sendFile(const Variant& fileName)
{
    // Every SendFile starts a new upload, even when the previous one has not been validated yet.
    uploadName_ = fileName.toText();
    startUpload();
    server_.log(wire::call::SendFile, uploadName_);
}

// The block is either raw bytes or a byte-array variant. count must be between 0 and the block's
// length, and only the first count bytes are used: count 1000 on a 4096-byte block keeps 1000.
void ReceptionSession::sendDataPacket(const WireReference& block, const Variant& count, const ReceptionScript& script)
{
    const std::int32_t used = count.toInt32();
    const bool bytes = block.bytes || block.value.type() == (platform::varByte | platform::varArray);
    const std::uint8_t* data = block.bytes ? block.bytes->data : bytes ? block.value.bytes().data() : nullptr;
    const std::size_t size = block.bytes ? block.bytes->size : bytes ? block.value.bytes().size() : 0;
    if (!bytes || used < 0 || static_cast<std::size_t>(used) > size)
        throw CallError("Pacote de dados inválido");
    // A packet arriving without SendFile, or after a kept upload, starts a new upload file.
    if (!upload_.is_open() || uploadKept_)
        startUpload();
    // Without keepUploads, the packet is only counted and never written. The pointer refers into
    // block_, which is valid only until the next receive.
    if (script.keepUploads) {
        pendingPacket_ = data;
        pendingBytes_ = used;
    }
    // Counts even the bytes that are not written, so ValidFile's size check works either way.
    uploadSize_ += used;
    server_.log(wire::call::SendDataPacket, std::to_string(used));
}

// The packet's bytes stay where they were received until the next block is read, so the reply
// goes first and the disk write overlaps the client's next request.
void ReceptionSession::writePendingPacket()
{
    if (!pendingPacket_)
        return;
    // A failed write marks the upload, so ValidFile reports it as invalid.
    if (!upload_.write(reinterpret_cast<const char*>(pendingPacket_), pendingBytes_))
        uploadFailed_ = true;
    pendingPacket_ = nullptr;
}

Variant ReceptionSession::validFile(const ReceptionScript& script)
{
    // Exact equality with the control packet's size is required. With a size of 3, three 1-byte
    // packets pass but one 4-byte packet does not.
    const bool valid = script.validFile && !uploadFailed_ && static_cast<double>(uploadSize_) == controlFileSize_;
    server_.log(wire::call::ValidFile, valid ? "válido" : "inválido");
    // An upload is handed to the server at most once. uploadKept_ is set even when close failed,
    // so the next packet starts a fresh upload.
    if (valid && script.keepUploads && !uploadKept_ && upload_.is_open()) {
        upload_.close();
        if (upload_)
            server_.keepReceived(uploadName_, uploadPath_);
        uploadKept_ = true;
    }
    return Variant(valid);
}

void ReceptionSession::protocolate(Variant& data, const ReceptionScript& script)
{
    server_.log(wire::call::Protocolate, std::to_string(operation_));
    // Only operation 1 fills the protocol data; for any other operation, data stays as the client
    // sent it.
    if (operation_ != 1)
        return;
    if (script.protocolData) {
        data = *script.protocolData;
        return;
    }
    // The client's elements are copied only when its array has bounds exactly 1..14. Otherwise the
    // array starts with every element empty.
    Variant filled = Variant::array(1, 14, platform::varVariant);
    if (data.isArray() && data.lowBound() == 1 && data.highBound() == 14) {
        for (int i = 1; i <= 14; ++i)
            filled.put(i, data.get(i));
    }
    const std::string when = nowText();
    filled.put(1, Variant(uploadName_));
    filled.put(2, Variant(server_.address()));
    // A six-digit number follows the fixed prefix: the upload size modulo 900000, plus 100000. A
    // 3-byte upload gives 100003.
    filled.put(3, Variant("2026" + std::to_string(100000 + uploadSize_ % 900000)));
    filled.put(4, Variant(when));
    filled.put(6, Variant(formVersion_));
    filled.put(9, Variant(std::to_string(uploadSize_)));
    filled.put(11, Variant(when));
    filled.put(12, Variant(formType_));
    // The header is read after the fixed fields, and the scripted fields are applied last, so they
    // override both. Indexes outside 1..14 are ignored.
    fillFromHeader(filled);
    for (const auto& [index, text] : script.protocolFields) {
        if (index >= 1 && index <= 14)
            filled.put(index, Variant(text));
    }
    data = filled;
}

// As the agency's own server does; a package without a readable header leaves these elements as
// the client sent them.
void ReceptionSession::fillFromHeader(Variant& data)
{
    namespace header = client::form_header;
    // Without a received package there is nothing to read. On any exception, the elements already
    // filled stay and the rest keep their earlier values.
    const std::string package = server_.receivedPath(uploadName_);
    if (package.empty())
        return;
    // Each read unpacks into a fresh folder, which is removed afterwards whether or not the header
    // was read.
    const std::filesystem::path folder = server_.newUploadPath() + "-header";
    try {
        const std::vector<std::string> names = {header::FileName};
        compression::qor::ExpandArchiveFiles(&names, package, folder.string() + "/", true);
        const platform::IniFile read((folder / header::FileName).string());
        data.put(5, Variant(read.readString(header::Document, header::FormName, "")));
        data.put(7, Variant(read.readString(header::User, header::ApplicantId, "")));
        data.put(8, Variant(read.readString(header::User, header::ApplicantName, "")));
        data.put(13, Variant(read.readString(header::User, header::AgencyId, "")));
    } catch (const std::exception&) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

Variant ReceptionSession::getFile(Variant& fileName, const std::shared_ptr<const ReceptionScript>& script)
{
    // A name the script does not serve returns 0 and keeps the name. A served name may be renamed
    // through the by-reference argument before its size is returned.
    const std::string asked = fileName.toText();
    const auto file = script->files.find(asked);
    server_.log(wire::call::GetFile, asked);
    if (file == script->files.end())
        return Variant(std::int32_t{0});
    if (const auto rename = script->renames.find(asked); rename != script->renames.end())
        fileName = Variant(rename->second);
    // Holding the script keeps download_ pointing into live bytes even if the server's current
    // script is replaced.
    downloadScript_ = script;
    download_ = &file->second;
    downloadAt_ = 0;
    return Variant(static_cast<std::int32_t>(download_->size()));
}

Variant ReceptionSession::getDataPacket(Variant& block, const ReceptionScript& script)
{
    // The chunk size is the block size from CheckServerStatus, or the script's if none was given,
    // and never below 1. With a size of 3 and 8 bytes, the packets carry 3, 3, 2, then 0.
    const std::size_t size = static_cast<std::size_t>(std::max(blockSize_ > 0 ? blockSize_ : script.blockSize, 1));
    const std::size_t left = download_ ? download_->size() - downloadAt_ : 0;
    const std::size_t count = std::min(size, left);
    // Without a download, the reply is an empty byte array and a count of 0.
    block.assignByteArray(1, download_ ? download_->data() + downloadAt_ : nullptr, count);
    downloadAt_ += count;
    server_.log(wire::call::GetDataPacket, std::to_string(count));
    return Variant(static_cast<std::int32_t>(count));
}

} // namespace standins
