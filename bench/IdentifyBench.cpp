// Verification of a 5 MB form file through Tirn1.so against zlib's crc32 over the same bytes.
#include "RatioReporter.h"
#include "FormFileFixture.h"

#include "identify/Tirn1.h"
#include "platform/DynamicLibrary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <zlib.h>

namespace {

constexpr std::size_t TargetSize = 5u << 20;

// Body lines of mixed lengths, as forms hold them: short fields and long free texts.
identify_test::Segments bodyOf(std::size_t bytes)
{
    identify_test::Segments segments;
    std::mt19937 random(7);
    std::size_t total = 0;
    while (total < bytes) {
        std::vector<std::string> lines;
        for (int i = 0; i < 100; ++i) {
            const std::size_t length = random() % 8 == 0 ? 200 + random() % 800 : 5 + random() % 75;
            lines.push_back("#" + std::string(length, static_cast<char>('a' + random() % 26)));
            total += length + 3;
        }
        segments.push_back(std::move(lines));
    }
    return segments;
}

struct FormOnDisk {
    FormOnDisk()
    {
        folder = std::filesystem::temp_directory_path() / ("tirn1-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        bytes = identify_test::validForm({}, bodyOf(TargetSize)).bytes();
        std::ofstream(folder / "form.txt", std::ios::binary) << bytes;
        setenv("BREVANE_DRIVES", ("A=" + folder.string() + "/:removable").c_str(), 1);
    }
    ~FormOnDisk() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string bytes;
};

FormOnDisk& form()
{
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
BENCHMARK(tirn1Verification)->Name("tirn1_rot02_5MB")->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    form();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto raw = reporter.times.find("zlib_crc32_5MB");
    const auto verification = reporter.times.find("tirn1_rot02_5MB");
    if (raw != reporter.times.end() && verification != reporter.times.end())
        std::printf("ratio: rot02 verifies at %.2f of zlib crc32's speed over the same bytes (goal 0.5)\n",
                    raw->second / verification->second);
    benchmark::Shutdown();
    return 0;
}
