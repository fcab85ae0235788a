// A sender and a reader thread on loopback, with nothing between them but the socket.
#include "PlainTcpCopy.h"

#include "platform/Socket.h"

#include <thread>
#include <vector>

namespace bench {

// Each iteration sends `size` bytes with one sendAll. The bytes per second reported come from
// `SetBytesProcessed`, e.g. 1,000 iterations of 65,536 bytes give 65,536,000 bytes.
void plainTcpCopy(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    // Port 0 lets the system choose a free port. `listener.port()` reports the chosen port to
    // connectTo below.
    platform::TcpListener listener = platform::TcpListener::listenOn("127.0.0.1", 0);
    std::thread sink([&listener, size] {
        std::optional<platform::TcpSocket> socket = listener.accept(std::chrono::seconds(10));
        std::vector<std::uint8_t> buffer(size);
        try {
            // This loop ends only when receiveExact throws SocketError, so `sink.join()` after the
            // close waits for that error.
            for (;;)
                socket->receiveExact(buffer.data(), size, std::chrono::steady_clock::now() + std::chrono::seconds(10));
        } catch (const platform::SocketError&) {
        }
    });
    platform::TcpSocket socket = platform::TcpSocket::connectTo("127.0.0.1", listener.port(), std::chrono::seconds(5));
    const std::vector<std::uint8_t> bytes(size, 0x5A);
    for (auto _ : state)
        socket.sendAll(bytes.data(), bytes.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    socket.close();
    sink.join();
}

} // namespace bench
