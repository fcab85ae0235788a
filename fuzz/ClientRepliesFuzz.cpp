// Any sequence of replies from a reception server to the client's session: the negotiation ends
// with a connect code and never raises, and every later call succeeds or raises a transport error.
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/SimpleObjectBroker.h"
#include "client/transport/SocketConnection.h"
#include "client/transport/TransportErrors.h"
#include "client/transport/WireFormat.h"
#include "client/transport/WireWriter.h"
#include "platform/Socket.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One scripted reply: a block of the kind the request expects, an error block, or raw bytes.
struct Reply {
    enum Kind { Expected, Error, Raw } kind;
    std::vector<std::uint8_t> bytes;
};

// Each reply: a kind byte, a 16-bit little-endian length, then that many bytes (or what is left).
std::deque<Reply> readReplies(const std::uint8_t* data, std::size_t size)
{
    std::deque<Reply> replies;
    while (size >= 3) {
        const auto kind = static_cast<Reply::Kind>(data[0] % 3);
        const std::size_t length = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
        replies.push_back({kind, std::vector<std::uint8_t>(data + 3, data + 3 + length)});
        data += 3 + length;
        size -= 3 + length;
    }
    return replies;
}

std::vector<std::uint8_t> framed(std::uint32_t signature, const std::vector<std::uint8_t>& payload)
{
    return client::WireWriter(signature).raw(payload.data(), payload.size()).take();
}

// A reception server that answers every request with the next scripted reply, on two loopback
// addresses; when the script is spent it closes the connection.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::deque<Reply> replies)
        : replies_(std::move(replies)),
          first_(platform::TcpListener::listenOn("127.0.0.1", 0)),
          second_(platform::TcpListener::listenOn("127.0.0.2", 0)),
          thread_([this] { run(); })
    {
    }
    ~ScriptedPeer()
    {
        done_ = true;
        thread_.join();
    }
    int firstPort() const { return first_.port(); }
    int secondPort() const { return second_.port(); }

private:
    void run()
    {
        while (!done_)
            for (platform::TcpListener* listener : {&first_, &second_})
                if (std::optional<platform::TcpSocket> socket = listener->accept(2ms))
                    serve(*socket);
    }

    void serve(platform::TcpSocket& socket)
    {
        try {
            while (!done_) {
                std::uint8_t header[client::wire::BlockHeaderSize];
                // A client still waiting for the rest of a reply sends nothing: the next reply goes anyway.
                std::uint32_t action = client::wire::actCreateObject;
                try {
                    socket.receiveExact(header, sizeof header, std::chrono::steady_clock::now() + 10ms);
                    std::uint32_t signature = 0, length = 0;
                    std::memcpy(&signature, header, 4);
                    std::memcpy(&length, header + 4, 4);
                    if (length > (1u << 20))
                        return;
                    std::vector<std::uint8_t> payload(length);
                    socket.receiveExact(payload.data(), payload.size(), std::chrono::steady_clock::now() + 1s);
                    action = signature - client::wire::RequestBase;
                    if (action == client::wire::actFreeObject)
                        continue;
                } catch (const platform::SocketError& error) {
                    if (error.kind() != platform::SocketError::TimedOut)
                        return;
                }
                if (replies_.empty())
                    return;
                const Reply reply = std::move(replies_.front());
                replies_.pop_front();
                if (reply.kind == Reply::Raw)
                    socket.sendAll(reply.bytes.data(), reply.bytes.size());
                else {
                    const auto replyAction = reply.kind == Reply::Error ? client::wire::actError : action;
                    const std::vector<std::uint8_t> block = framed(client::wire::ReplyBase + replyAction, reply.bytes);
                    socket.sendAll(block.data(), block.size());
                }
            }
        } catch (const platform::SocketError&) {
        }
    }

    std::deque<Reply> replies_;
    platform::TcpListener first_;
    platform::TcpListener second_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The calls of the transfer roads after a successful negotiation, each allowed to fail.
void callEveryMethod(client::MirrantServer& server)
{
    using platform::Variant;
    const auto attempt = [](auto call) {
        try {
            call();
        } catch (const client::ETransportError&) {
        }
    };
    attempt([&] { Variant cfg; server.ReplicateClientCfgFile(cfg); });
    attempt([&] { server.SendFile("FORM.bvx"); });
    attempt([&] {
        Variant block = Variant::byteArray(1, std::vector<std::uint8_t>(64, 7));
        Variant count(64);
        server.SendDataPacket(block, count);
    });
    attempt([&] { server.ValidFile(64); });
    attempt([&] { Variant data = Variant::array(1, 14, platform::varVariant); server.Protocolate(data); });
    attempt([&] { Variant name("FORM.bvx"); server.EraseFile(name); });
    attempt([&] {
        Variant name("FORM.bvx");
        Variant info = Variant::array(1, 14, platform::varVariant);
        server.GetFile(name, info);
    });
    attempt([&] { Variant block; server.GetDataPacket(block); });
    attempt([&] { server.CheckFormStatus(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: whether the servers come from a broker's list, and which one it picks first.
    const bool throughBroker = data[0] & 1;
    const std::size_t pick = data[0] >> 1;
    ScriptedPeer peer(readReplies(data + 1, size - 1));

    client::TSimpleObjectBroker broker;
    client::TSocketConnection connection;
    connection.Timeouts = {1s, 1s};
    if (throughBroker) {
        // Two scripted servers and one address nothing listens on.
        broker.Servers.items = {{"127.0.0.1", peer.firstPort(), true},
                                {"127.0.0.2", peer.secondPort(), true},
                                {"127.0.0.3", peer.firstPort(), true}};
        broker.setPick([pick](std::size_t enabled) { return pick % enabled; });
        connection.ObjectBroker = &broker;
    } else {
        connection.SetAddress("127.0.0.1");
        connection.SetPort(peer.firstPort());
    }
    const client::TransferDescription transfer{"Bolsa", "2.1", "FORM.bvx", 64, 1, "127.0.0.9"};
    platform::Variant blockSize;
    const client::NegotiationResult result = client::NegotiateConnection(connection, transfer, blockSize);
    if (result.connectCode == 0) {
        if (!connection.Connected())
            __builtin_trap();
        client::MirrantServer server(connection.AppServer());
        callEveryMethod(server);
    }
    connection.Close();
    return 0;
}
