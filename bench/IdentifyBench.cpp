// Verification of a 5 MB form file through Tirn1.so against its floor: the same two calls of the
// checksum library per line over the same bytes in memory. zlib's crc32 over the whole file in
// one call is shown beside them.
#include "RatioReporter.h"
#include "FormFileFixture.h"

#include "identify/Tirn1.h"
#include "platform/DynamicLibrary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <zlib.h>

namespace {

// 5 << 20 = 5242880 bytes, the body size the form is grown to.
constexpr std::size_t TargetSize = 5u << 20;

// Body lines of mixed lengths, as forms hold them: short fields and long free texts.
identify_test::Segments bodyOf(std::size_t bytes)
{
    identify_test::Segments segments;
    // A fixed seed gives the same body every run, so timings compare across runs.
    std::mt19937 random(7);
    std::size_t total = 0;
    while (total < bytes) {
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i) {
            // One line in eight is long, 200 to 999 letters, the rest 5 to 79; the condition draws
            // first, then the length.
            const std::size_t length = random() % 8 == 0 ? 200 + random() % 800 : 5 + random() % 75;
            lines.push_back("#" + std::string(length, static_cast<char>('a' + random() % 26)));
            // Each line counts three bytes beyond its letters, the '#' among them; the outer loop
            // ends after the segment that reaches the target, so the body can overshoot by up to
            // one segment of 100 lines.
            total += length + 3;
        }
        segments.push_back(std::move(lines));
    }
    return segments;
}

struct FormOnDisk {
    FormOnDisk()
    {
        // A random suffix keeps separate runs from sharing a folder.
        folder = std::filesystem::temp_directory_path() / ("tirn1-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        bytes = identify_test::validForm({}, bodyOf(TargetSize)).bytes();
        std::ofstream(folder / "form.txt", std::ios::binary) << bytes;
        // Names the folder as drive A in BREVANE_DRIVES; tirn1Verification passes that drive and
        // form.txt to rot02.
        setenv("BREVANE_DRIVES", ("A=" + folder.string() + "/:removable").c_str(), 1);
    }
    // Runs when the static instance is destroyed at exit.
    ~FormOnDisk() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string bytes;
};

FormOnDisk& form()
{
    // Built on first use; main calls form() before the benchmarks, so writing the file is not
    // timed.
    static FormOnDisk instance;
    return instance;
}

void zlibCrc32(benchmark::State& state)
{
    const std::string& bytes = form().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The checksum library's calls alone: each line once for the whole file, once for its segment.
void checksumFloor(benchmark::State& state)
{
    using Checksum = std::uint32_t (*)(const char*, const std::uint32_t*, const std::uint32_t*);
    platform::LibraryHandle library = platform::loadLibrary(IMPBORL_LIBRARY);
    const auto checksum = reinterpret_cast<Checksum>(platform::procedureAddress(library, "_crc32"));
    if (!checksum) {
        state.SkipWithError("impborl.so cannot be loaded");
        return;
    }
    const std::string& bytes = form().bytes;
    for (auto _ : state) {
        std::uint32_t whole = 0, segment = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            // Lines end at '\n'; a last line without one runs to the end, and at then passes the
            // size, ending the loop.
            const void* lineFeed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
            const std::size_t end = lineFeed ? static_cast<const char*>(lineFeed) - bytes.data() : bytes.size();
            // The line feed and a carriage return before it are left out: for "#abc\r\n" at 0, end
            // is 5 and the length 4.
            const std::uint32_t length = static_cast<std::uint32_t>(end - at - (end > at && bytes[end - 1] == '\r'));
            // Each checksum is fed its previous value, so both run over every line in order.
            whole = checksum(bytes.data() + at, &length, &whole);
            segment = checksum(bytes.data() + at, &length, &segment);
            at = end + 1;
        }
        benchmark::DoNotOptimize(whole + segment);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    platform::freeLibrary(library);
}

void tirn1Verification(benchmark::State& state)
{
    platform::LibraryHandle library = platform::loadLibrary(TIRN1_LIBRARY);
    const auto rot02 = reinterpret_cast<Tirn1Rot02>(platform::procedureAddress(library, TIRN1_ROT02_NAME));
    if (!rot02) {
        state.SkipWithError("Tirn1.so cannot be loaded");
        return;
    }
    char drive[2] = "A", name[] = "form.txt", code[5], message[255];
    for (auto _ : state)
        if (rot02(drive, name, code, message) != 1)
            state.SkipWithError(message);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * form().bytes.size()));
    platform::freeLibrary(library);
}

BENCHMARK(zlibCrc32)->Name("zlib_crc32_5MB")->Unit(benchmark::kMillisecond);
BENCHMARK(checksumFloor)->Name("checksum_calls_5MB")->Unit(benchmark::kMillisecond);
BENCHMARK(tirn1Verification)->Name("tirn1_rot02_5MB")->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    bench::initializeInterleaved(&argc, argv);
    form();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto raw = reporter.times.find("zlib_crc32_5MB");
    const auto floor = reporter.times.find("checksum_calls_5MB");
    const auto verification = reporter.times.find("tirn1_rot02_5MB");
    if (floor != reporter.times.end() && verification != reporter.times.end())
        std::printf("ratio: rot02 verifies at %.2f of the speed of its checksum calls alone (goal >= 0.9)\n",
                    floor->second / verification->second);
    if (raw != reporter.times.end() && verification != reporter.times.end())
        std::printf("ratio: rot02 verifies at %.2f of zlib crc32's speed over the whole file at once\n",
                    raw->second / verification->second);
    benchmark::Shutdown();
    return 0;
}
