// One socket to a remote object: create it, resolve member names, invoke them, free it.
#include "client/transport/RemoteSession.h"

#include "client/transport/TransportErrors.h"
#include "client/transport/WireWriter.h"

#include <cstdio>

namespace client {

using platform::Variant;

namespace {

std::string remoteErrorText(std::uint32_t hresult)
{
    char text[32];
    // 0x80004005 gives "Erro remoto 0x80004005"; %08X pads the code to eight upper-case digits.
    std::snprintf(text, sizeof text, "Erro remoto 0x%08X", hresult);
    return text;
}

// A socket or format fault leaves the stream at an unknown point: close it before raising.
template <typename Call>
auto closingOnFault(platform::TcpSocket& socket, Call call)
{
    // ERemoteError is not caught here and leaves the socket open, since a remote error arrives as
    // a complete reply and the stream stays in step.
    try {
        return call();
    } catch (const EConnectionError&) {
        socket.close();
        throw;
    } catch (const EWireFormatError&) {
        socket.close();
        throw;
    }
}

} // namespace

void RemoteSession::open(const std::string& address, int port, const std::string& classId,
                         const std::string& serverName, const TransportTimeouts& timeouts)
{
    // Frees any object and socket from an earlier open, so a session holds one remote object at a
    // time.
    close();
    timeouts_ = timeouts;
    try {
        socket_ = platform::TcpSocket::connectTo(address, port, timeouts.connect);
    } catch (const platform::SocketError& error) {
        throw EConnectionError(error.what());
    }
    try {
        objectIndex_ = closingOnFault(socket_, [&] {
            // Creation sends the class id and the server name, and expects back only the new
            // object's index.
            request_.restart(wire::requestSignature(wire::actCreateObject));
            request_.textValue(classId).textValue(serverName);
            const DataBlock& reply = exchange(request_, wire::actCreateObject);
            WireReader reader = reply.reader();
            const std::int32_t index = reader.int32Value();
            reader.expectEnd();
            // An index of 0 or below is refused; close takes an index of at least 1 to mean an
            // object to free.
            if (index < 1)
                throw EWireFormatError("Resposta inválida do servidor: objeto " + std::to_string(index));
            return index;
        });
    } catch (...) {
        socket_.close();
        throw;
    }
}

void RemoteSession::close()
{
    if (socket_.isOpen() && objectIndex_ >= 1) {
        try {
            // The free request is sent without waiting for a reply, and its failures are ignored
            // because the socket is closed next either way.
            sendBlock(socket_, WireWriter(wire::requestSignature(wire::actFreeObject)).int32Value(objectIndex_).take());
        } catch (const ETransportError&) {
            // The object goes with the socket anyway.
        }
    }
    socket_.close();
    objectIndex_ = 0;
}

const DataBlock& RemoteSession::exchange(WireWriter& request, wire::Action action, const ExpectedBytes* expected)
{
    // After a fault has closed the socket, every later call fails here until open is called again.
    if (!socket_.isOpen())
        throw EConnectionError("Conexão fechada");
    sendBlock(socket_, request);
    // The reply goes into reply_, which is reused across calls, so the returned reference is valid
    // only until the next exchange. The reply timeout counts from after the request was sent.
    receiveBlock(socket_, std::chrono::steady_clock::now() + timeouts_.reply, reply_, expected);
    if (reply_.signature == wire::replySignature(action))
        return reply_;
    // An error reply carries one text, which becomes the ERemoteError message; any other signature
    // is a format fault.
    if (reply_.signature == wire::replySignature(wire::actError)) {
        WireReader reader = reply_.reader();
        const std::string text = reader.textValue();
        reader.expectEnd();
        throw ERemoteError(text);
    }
    char text[64];
    std::snprintf(text, sizeof text, "Resposta inválida do servidor: assinatura 0x%08X", reply_.signature);
    throw EWireFormatError(text);
}

std::int32_t RemoteSession::dispatchId(const std::string& name)
{
    // Every invoke first asks the server for the member's id by name, which costs one extra round
    // trip per call.
    return closingOnFault(socket_, [&] {
        request_.restart(wire::requestSignature(wire::actGetDispatchId));
        request_.int32Value(objectIndex_).textValue(name);
        const DataBlock& reply = exchange(request_, wire::actGetDispatchId);
        WireReader reader = reply.reader();
        const auto hresult = static_cast<std::uint32_t>(reader.int32Value());
        const std::int32_t id = reader.int32Value();
        reader.expectEnd();
        // The id is read even on failure, so expectEnd checks the whole reply before the error is
        // raised.
        if (hresult != wire::HResultOk)
            throw ERemoteError(remoteErrorText(hresult));
        return id;
    });
}

Variant RemoteSession::invoke(const std::string& name, const std::vector<RemoteArgument>& arguments,
                              bool resultWanted)
{
    const std::int32_t id = dispatchId(name);
    return closingOnFault(socket_, [&] {
        request_.restart(wire::requestSignature(wire::actInvoke));
        // The request header is the object index, member id, method flags, whether a result is
        // wanted, the argument count, then a zero.
        request_.int32Value(objectIndex_).int32Value(id).int32Value(wire::CallFlagsMethod).boolValue(resultWanted);
        request_.int32Value(static_cast<std::int32_t>(arguments.size())).int32Value(0);
        // Arguments go last first; readInvokeReply and expectedBytes walk them in the same
        // reversed order.
        for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
            switch (argument->kind()) {
            case RemoteArgument::Value: request_.value(argument->current()); break;
            case RemoteArgument::VariantRef: request_.variantReference(argument->current()); break;
            case RemoteArgument::IntegerRef: request_.int32Reference(argument->current().toInt32()); break;
            case RemoteArgument::TextRef: request_.textReference(argument->current().toText()); break;
            }
        }
        const std::optional<ExpectedBytes> expected = expectedBytes(arguments, resultWanted);
        exchange(request_, wire::actInvoke, expected ? &*expected : nullptr);
        Variant result;
        try {
            WireReader reader = reply_.reader();
            readInvokeReply(reader, arguments, resultWanted, result);
        } catch (const WireReader::PlacementMismatch&) {
            reply_.gatherPlaced();
            WireReader reader = reply_.reader();
            readInvokeReply(reader, arguments, resultWanted, result);
        }
        return result;
    });
}

std::optional<ExpectedBytes> RemoteSession::expectedBytes(const std::vector<RemoteArgument>& arguments,
                                                          bool resultWanted)
{
    // Smaller arrays are cheaper to copy than to place.
    constexpr std::size_t PlacedSize = 4096;
    constexpr std::size_t Int32Value = 8;
    constexpr std::size_t ByteArrayHead = 20;
    // The reply opens with the result code, counted here as an eight-byte int32 value.
    std::size_t before = Int32Value;  // the result code
    std::size_t after = 0;
    std::size_t size = 0;
    // Walks the references in reply order: integers before the byte array add to before, and those
    // after it add to after. For GetDataPacket with an 8192-byte block and a result, before is 8 +
    // 20 = 28, after is 8 and size is 8192.
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
        if (!argument->isReference())
            continue;
        const Variant& value = argument->current();
        const bool integer = argument->kind() == RemoteArgument::IntegerRef
                             || (argument->kind() == RemoteArgument::VariantRef && value.type() == platform::varInteger);
        if (integer) {
            (size ? after : before) += Int32Value;
        } else if (argument->kind() == RemoteArgument::VariantRef && size == 0
                   && value.type() == (platform::varByte | platform::varArray) && value.bytes().size() >= PlacedSize) {
            size = value.bytes().size();
            before += ByteArrayHead;
        } else {
            // A text, a second array or an array under PlacedSize makes the reply's layout
            // unpredictable, so no placement is tried.
            return std::nullopt;
        }
    }
    if (size == 0)
        return std::nullopt;
    if (resultWanted)
        after += Int32Value;  // an integer, the only result worth guessing
    // placed_ is reused when it already has the right type and size; otherwise it is replaced by a
    // new byte array 1..size.
    if (placed_.type() != (platform::varByte | platform::varArray) || placed_.bytes().size() != size)
        placed_ = Variant::array(1, static_cast<int>(size), platform::varByte);
    return ExpectedBytes{before, after, &placed_};
}

void RemoteSession::readInvokeReply(WireReader& reader, const std::vector<RemoteArgument>& arguments,
                                    bool resultWanted, Variant& result)
{
    const auto hresult = static_cast<std::uint32_t>(reader.int32Value());
    // Any code other than success or exception ends the call with the code as text, and the reply
    // must hold nothing else.
    if (hresult != wire::HResultOk && hresult != wire::HResultException) {
        reader.expectEnd();
        throw ERemoteError(remoteErrorText(hresult));
    }
    std::string exceptionText;
    if (hresult == wire::HResultException) {
        // The exception reply's integer before its text is read and not used.
        reader.int32Value();
        exceptionText = reader.textValue();
    }
    std::size_t references = 0;
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
        if (!argument->isReference())
            continue;
        // newValues_ grows to the largest reference count seen and keeps its variants for reuse.
        if (newValues_.size() == references)
            newValues_.emplace_back();
        reader.valueInto(newValues_[references++]);
    }
    if (resultWanted)
        result = reader.value();
    reader.expectEnd();
    // The exception is raised only after the whole reply is read and before any reference is
    // written back, so the caller's variables keep their values.
    if (hresult == wire::HResultException)
        throw ERemoteError(exceptionText);
    auto next = newValues_.begin();
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
        if (!argument->isReference())
            continue;
        Variant& fresh = *next++;
        // IntegerRef and TextRef values are converted to their type. A VariantRef swaps, so the
        // caller's old value ends up in newValues_ and its storage is reused by the next reply.
        try {
            if (argument->kind() == RemoteArgument::IntegerRef)
                argument->assign(Variant(fresh.toInt32()));
            else if (argument->kind() == RemoteArgument::TextRef)
                argument->assign(Variant(fresh.toText()));
            else
                argument->exchange(fresh);
        } catch (const platform::VariantError& error) {
            // A reference that will not convert, such as a text for an IntegerRef, is a format
            // fault, and closingOnFault then closes the socket.
            throw EWireFormatError(std::string("Resposta inválida do servidor: ") + error.what());
        }
    }
}

Variant RemoteSession::listServers()
{
    return closingOnFault(socket_, [&] {
        // This request carries no object index; the reply is a single variant holding the names.
        request_.restart(wire::requestSignature(wire::actListServers));
        const DataBlock& reply = exchange(request_, wire::actListServers);
        WireReader reader = reply.reader();
        Variant names = reader.value();
        reader.expectEnd();
        return names;
    });
}

} // namespace client
