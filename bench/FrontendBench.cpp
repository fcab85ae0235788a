// The whole road of one submission on an 8 MiB form (choose the drive, identify, pack, send
// through MirrantClient.so to the stand-in reception server, protocol, copy back), step by step,
// against the pipeline a user would otherwise script: gzip -6 piped into a plain TCP copy.
#include "WholeRoad.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/SocketConnection.h"
#include "client/window/TransferBlocks.h"
#include "platform/Socket.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <QProcess>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t FormSize = 8u << 20;
constexpr int Roads = 5;
constexpr double RoadGoal = 0.6;
constexpr double WindowGoal = 1.1;

using Duration = bench::RoadSteps::Duration;

// One warm road and, right after it, its two peers: the same package's block loop without the
// window, and gzip -6 | TCP copy of the same form. Taken together, so a machine whose speed drifts
// with other work slows a road and its peers alike.
struct Sample {
    bench::RoadSteps road;
    Duration blocksAlone;
    Duration pipeline;
};

bench::WholeRoad* road = nullptr;
std::vector<Sample> samples;

// gzip -6 < form | cat > /dev/tcp/...: compressing and copying to a reader that takes every byte.
std::optional<Duration> gzipPipeline()
{
    platform::TcpListener listener = platform::TcpListener::listenOn("127.0.0.1", 0);
    const auto start = std::chrono::steady_clock::now();
    // Reads until the pipeline closes its end.
    std::thread sink([&] {
        std::optional<platform::TcpSocket> socket = listener.accept(std::chrono::seconds(30));
        std::vector<char> buffer(1 << 16);
        try {
            while (socket)
                socket->receiveExact(buffer.data(), buffer.size(), std::chrono::steady_clock::now() + std::chrono::seconds(30));
        } catch (const platform::SocketError&) {
        }
    });
    QProcess pipeline;
    pipeline.start("bash", {"-c", "gzip -6 < \"$0\" | cat > /dev/tcp/127.0.0.1/$1",
                            QString::fromStdString(road->formPath().string()), QString::number(listener.port())});
    const bool done = pipeline.waitForFinished(60000) && pipeline.exitCode() == 0;
    sink.join();
    const auto end = std::chrono::steady_clock::now();
    if (!done)
        return std::nullopt;
    return end - start;
}

// The sent package's block loop through the transport alone, timed as the road's is.
std::optional<Duration> blocksWithoutWindow()
{
    const fs::path package = road->formPath().parent_path() / "SEMJANELA.bvx";
    fs::copy_file(road->sentPath(), package, fs::copy_options::overwrite_existing);
    client::TSocketConnection connection;
    connection.SetAddress(road->serverAddress());
    connection.SetPort(road->server()->port());
    platform::Variant blockSize;
    const client::TransferDescription send{"BOL", "1.0", package.filename().string(),
                                           static_cast<double>(fs::file_size(package)), 1, "127.0.0.9"};
    if (client::NegotiateConnection(connection, send, blockSize).connectCode != 0)
        return std::nullopt;
    client::MirrantServer remote(connection.AppServer());
    road->clearCalls();
    if (client::SendFileBlocks(remote, package.string(), blockSize, {}).code != 0 || !remote.ValidFile(0))
        return std::nullopt;
    const auto calls = road->callTimes();
    connection.Close();
    fs::remove(package);
    return calls.at("ValidFile") - calls.at("SendFile");
}

void wholeRoad(benchmark::State& state)
{
    for (auto _ : state) {
        Sample sample;
        try {
            sample.road = road->run();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(sample.road.whole()).count());
        state.PauseTiming();
        const auto alone = blocksWithoutWindow();
        const auto pipeline = gzipPipeline();
        state.ResumeTiming();
        if (!alone || !pipeline) {
            state.SkipWithError("a peer failed");
            return;
        }
        sample.blocksAlone = *alone;
        sample.pipeline = *pipeline;
        samples.push_back(sample);
    }
}

template <class Value>
Value median(std::vector<Value> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of a step over the warm roads.
Duration typical(Duration bench::RoadSteps::*step)
{
    std::vector<Duration> values;
    for (const Sample& sample : samples)
        values.push_back(sample.road.*step);
    return median(values);
}

void printSteps(const char* title, const bench::RoadSteps& steps)
{
    const double whole = steps.whole().count();
    std::printf("%s: %.1f ms; verification %.0f%%, packing %.0f%%, transfer %.0f%% (of it the block loop %.1f ms), "
                "protocol record %.0f%%, copy back %.0f%%\n",
                title, whole, 100 * steps.verification.count() / whole, 100 * steps.packing.count() / whole,
                100 * steps.transfer.count() / whole, steps.blocks.count(), 100 * steps.protocolRecord.count() / whole,
                100 * steps.copyBack.count() / whole);
}

// A ratio of each sample, reported as median with its range.
void printRatio(const char* what, double goal, double (*ratio)(const Sample&))
{
    std::vector<double> ratios;
    for (const Sample& sample : samples)
        ratios.push_back(ratio(sample));
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio: %s %.2f (min %.2f, max %.2f over %zu roads; goal <= %.1f)\n", what, median(ratios),
                ratios.front(), ratios.back(), ratios.size(), goal);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library outlives the application object, as in the program itself.
    bench::WholeRoad theRoad(fs::path(argv[0]).parent_path().parent_path() / "bin");
    road = &theRoad;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (!theRoad.usable() || !theRoad.server()) {
            std::printf("MirrantClient.so or the reception server is not available\n");
            return 1;
        }
        theRoad.insertDiskette(bench::WholeRoad::formOfSize(FormSize));
        std::optional<bench::RoadSteps> first;
        try {
            first = theRoad.run();
        } catch (const std::exception& error) {
            std::printf("the first road failed: %s\n", error.what());
            return 1;
        }
        benchmark::RegisterBenchmark("whole_road/8MiB", wholeRoad)->Iterations(1)->Repetitions(Roads)->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();

        printSteps("first road of the process", *first);
        if (!samples.empty()) {
            printSteps("warm road (median of each step)",
                       {typical(&bench::RoadSteps::verification), typical(&bench::RoadSteps::packing),
                        typical(&bench::RoadSteps::transfer), typical(&bench::RoadSteps::protocolRecord),
                        typical(&bench::RoadSteps::copyBack), typical(&bench::RoadSteps::blocks)});
            printRatio("the whole road takes, of the gzip -6 | TCP copy pipeline's time,", RoadGoal,
                       [](const Sample& s) { return s.road.whole() / s.pipeline; });
            printRatio("the transfer's block loop takes, of its time without the window,", WindowGoal,
                       [](const Sample& s) { return s.road.blocks / s.blocksAlone; });
        }
        benchmark::Shutdown();
    }
    return 0;
}
