// A hand-driven server on loopback for transport tests: it answers with whatever bytes a test scripts.
#pragma once

#include "client/transport/DataBlock.h"
#include "client/transport/WireFormat.h"
#include "client/transport/WireWriter.h"
#include "platform/Socket.h"

#include <functional>
#include <thread>

namespace client::testing {

// Accepts one connection and runs the script on it, on its own thread; the test joins it.
class RawPeer {
public:
    using Script = std::function<void(platform::TcpSocket&)>;

    explicit RawPeer(Script script) : listener_(platform::TcpListener::listenOn("127.0.0.1", 0))
    {
        thread_ = std::thread([this, script = std::move(script)] {
            std::optional<platform::TcpSocket> socket = listener_.accept(std::chrono::seconds(10));
            if (!socket)
                return;
            try {
                script(*socket);
            } catch (const std::exception&) {
                // The client went away first; what the test checks is on its side.
            }
        });
    }
    ~RawPeer() { thread_.join(); }

    int port() const { return listener_.port(); }

    static DataBlock next(platform::TcpSocket& socket)
    {
        return receiveBlock(socket, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    }

    // Reads create-object and get-dispatch-id and answers both (object 1, the given id).
    static void acceptObjectAndName(platform::TcpSocket& socket, std::int32_t dispatchId)
    {
        next(socket);
        sendBlock(socket, WireWriter(wire::replySignature(wire::actCreateObject)).int32Value(1).take());
        next(socket);
        sendBlock(socket, WireWriter(wire::replySignature(wire::actGetDispatchId)).int32Value(0).int32Value(dispatchId).take());
    }

    // Waits until the client closes its end, so the script never closes first.
    static void awaitClose(platform::TcpSocket& socket)
    {
        std::uint8_t byte;
        for (;;)
            socket.receiveExact(&byte, 1, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    }

private:
    platform::TcpListener listener_;
    std::thread thread_;
};

} // namespace client::testing
