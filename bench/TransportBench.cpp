// SendDataPacket against the stand-in reception server on loopback, against the floor of the
// same exchange (see BlockExchangeFloor.h).
#include "BlockExchangeFloor.h"
#include "RatioReporter.h"
#include "ReceptionServer.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/SocketConnection.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Each size, 4096, 32768 and 262144 bytes, is registered twice: once for the floor and once for
// SendDataPacket.
constexpr int BlockSizes[]{4 << 10, 32 << 10, 256 << 10};
// Only printed beside each ratio, never enforced.
constexpr double Goal = 0.8;
// The stand-in writes an upload to a file; a new SendFile every so many packets starts it afresh.
constexpr std::int64_t PacketsPerFile = 64;

void remoteCalls(benchmark::State& state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    standins::ReceptionScript script;
    script.blockSize = size;
    // The floor keeps nothing either: the disk is not part of the exchange.
    script.keepUploads = false;
    standins::ReceptionServer server("127.0.0.1", 0, script);
    client::TSocketConnection connection;
    client::SetConnectionServer(connection, "127.0.0.1", server.port());
    connection.Open();
    client::MirrantServer remote(connection.AppServer());
    platform::Variant block = platform::Variant::byteArray(1, std::vector<std::uint8_t>(size, 0x5A));
    platform::Variant count(size);
    std::int64_t sent = 0;
    for (auto _ : state) {
        // True on iterations 0, 64, 128 and so on. The SendFile runs with the timer paused, so
        // only the packets are timed.
        if (sent++ % PacketsPerFile == 0) {
            state.PauseTiming();
            remote.SendFile("BENCH.LZH");
            state.ResumeTiming();
        }
        remote.SendDataPacket(block, count);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

std::string nameOf(const char* what, int size)
{
    // For example, `nameOf("send_data_packet", 32768)` gives "send_data_packet/32KiB".
    return std::string(what) + "/" + std::to_string(size >> 10) + "KiB";
}

std::string fullName(const char* what, int size)
{
    // Adds the argument and "/real_time", matching the name under which Arg and UseRealTime
    // report. For example, "exchange_floor/32KiB/32768/real_time" is the key looked up in
    // reporter.times.
    return nameOf(what, size) + "/" + std::to_string(size) + "/real_time";
}

} // namespace

int main(int argc, char** argv)
{
    for (const int size : BlockSizes) {
        benchmark::RegisterBenchmark(nameOf("exchange_floor", size).c_str(), bench::blockExchangeFloor)
            ->Arg(size)
            ->UseRealTime();
        benchmark::RegisterBenchmark(nameOf("send_data_packet", size).c_str(), remoteCalls)->Arg(size)->UseRealTime();
    }
    bench::initializeInterleaved(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int size : BlockSizes) {
        const auto floor = reporter.times.find(fullName("exchange_floor", size));
        const auto remote = reporter.times.find(fullName("send_data_packet", size));
        // A benchmark left out by a filter or ended by an error has no time, so its ratio is
        // skipped. The floor's time over the remote's time gives the speed share: 10 µs against
        // 12.5 µs gives 0.80.
        if (floor != reporter.times.end() && remote != reporter.times.end())
            std::printf("ratio: SendDataPacket moves %d KiB blocks at %.2f of the floor's speed (goal >= %.1f)\n",
                        size >> 10, floor->second / remote->second, Goal);
    }
    benchmark::Shutdown();
    return 0;
}
