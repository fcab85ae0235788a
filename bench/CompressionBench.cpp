// Benchmarks of the codecs against peers measured in the same run: lhasa's LH5 decoder, zlib's
// deflate at level 6, jlha's compression ratio and memcpy. Prints ratios; asserts nothing.
#include "RatioReporter.h"
#include "compression/CompThreadSafety.h"

#include <benchmark/benchmark.h>
#include <lhasa.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

using compression::CompThreadSafety;
using compression::MemoryStream;

namespace {

// A missing or unreadable file yields an empty string, not an error.
std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& text()
{
    // Read once on first use and shared by every benchmark and by main.
    static const std::string t = readFile(JLHA_FIXTURES "/text-29k.bin");
    return t;
}

const std::string& jlhaStream()
{
    static const std::string s = readFile(JLHA_FIXTURES "/text-29k.lh5");
    return s;
}

// Runs one engine method from an in-memory source into an in-memory destination and returns what
// was written; outputCount is 0 when compressing here and the text's size when decoding.
std::string run(int method, const std::string& input, bool expanding, std::int32_t outputCount)
{
    MemoryStream source(input);
    MemoryStream dest;
    CompThreadSafety engine;
    CompThreadSafety::Run r;
    r.source = &source;
    r.dest = &dest;
    r.method = method;
    r.expanding = expanding;
    r.inputCount = static_cast<std::int32_t>(input.size());
    r.outputCount = outputCount;
    std::int32_t sum = 0;
    engine.runMethod(r, sum);
    return dest.bytes();
}

const std::string& ourStream()
{
    // Method 4 compresses the text once; both LH5 decoders then decode these same bytes, so their
    // times compare and lhasa's output can be checked against the text.
    static const std::string s = run(4, text(), false, 0);
    return s;
}

void setBytes(benchmark::State& state, std::size_t n)
{
    // Counted in uncompressed bytes for encode and decode alike, so rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void Lh5DecodeOurs(benchmark::State& state)
{
    const auto size = static_cast<std::int32_t>(text().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(run(4, ourStream(), true, size));
    setBytes(state, text().size());
}

struct Cursor {
    const std::string* data;
    std::size_t pos;
};

// lhasa's read callback: copies up to len bytes from the cursor and returns 0 once the stream is
// used up.
std::size_t lhasaRead(void* buf, std::size_t len, void* user)
{
    auto* c = static_cast<Cursor*>(user);
    const std::size_t n = std::min(len, c->data->size() - c->pos);
    std::memcpy(buf, c->data->data() + c->pos, n);
    c->pos += n;
    return n;
}

void Lh5DecodeLhasa(benchmark::State& state)
{
    char name[] = "-lh5-";
    LHADecoderType* type = lha_decoder_for_name(name);
    std::string out(text().size(), '\0');
    for (auto _ : state) {
        Cursor cursor{&ourStream(), 0};
        LHADecoder* decoder = lha_decoder_new(type, lhasaRead, &cursor, text().size());
        std::size_t got = 0;
        // Stops once the text's size has been produced or the decoder returns 0.
        while (got < out.size()) {
            const std::size_t n = lha_decoder_read(decoder, reinterpret_cast<std::uint8_t*>(out.data()) + got, out.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        lha_decoder_free(decoder);
        benchmark::DoNotOptimize(out.data());
    }
    // Checked after timing, on the last iteration's output only.
    if (out != text())
        state.SkipWithError("lhasa decoded other bytes");
    setBytes(state, text().size());
}

void Lh5EncodeOurs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(run(4, text(), false, 0));
    setBytes(state, text().size());
}

void Deflate6(benchmark::State& state)
{
    // compressBound gives room for the worst case; n is reset each pass because compress2 replaces
    // it with the compressed length.
    std::string out(compressBound(text().size()), '\0');
    for (auto _ : state) {
        uLongf n = out.size();
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(text().data()), text().size(), 6);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, text().size());
}

const std::string& largeData()
{
    // Repeats the text until at least 4 << 20 = 4194304 bytes, so store and memcpy move megabytes
    // per pass.
    static const std::string d = [] {
        std::string s;
        while (s.size() < (4u << 20))
            s += text();
        return s;
    }();
    return d;
}

// Both sides copy into storage that is already there, so only the copying is measured.
void StoreOurs(benchmark::State& state)
{
    MemoryStream source(largeData());
    MemoryStream dest(std::string(largeData().size(), '\0'));
    CompThreadSafety engine;
    CompThreadSafety::Run r;
    r.source = &source;
    r.dest = &dest;
    r.inputCount = static_cast<std::int32_t>(largeData().size());
    for (auto _ : state) {
        // Rewinding the source and clearing the destination let the same streams and engine serve
        // every iteration.
        source.seek(0);
        dest.clear();
        std::int32_t sum = 0;
        benchmark::DoNotOptimize(engine.runMethod(r, sum));
    }
    setBytes(state, largeData().size());
}

void Memcpy(benchmark::State& state)
{
    std::string copy(largeData().size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), largeData().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    setBytes(state, largeData().size());
}

BENCHMARK(Lh5DecodeOurs);
BENCHMARK(Lh5DecodeLhasa);
BENCHMARK(Lh5EncodeOurs);
BENCHMARK(Deflate6);
BENCHMARK(StoreOurs);
BENCHMARK(Memcpy);


} // namespace

int main(int argc, char** argv)
{
    bench::initializeInterleaved(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto speed = [&](const char* ours, const char* peer) {
        // The peer's time over ours: 80 ms for the peer and 40 ms for ours gives 2.00; a missing
        // or zero time gives 0.
        return t.count(ours) && t.count(peer) && t[ours] > 0 ? t[peer] / t[ours] : 0.0;
    };
    // Sizes as percentages of the text; jlha's comes from its fixture stream, and the difference
    // is in percentage points.
    const double ourRatio = 100.0 * static_cast<double>(ourStream().size()) / static_cast<double>(text().size());
    const double jlhaRatio = 100.0 * static_cast<double>(jlhaStream().size()) / static_cast<double>(text().size());
    std::printf("LH5 decode speed / lhasa:        %.2f (goal >= 2)\n", speed("Lh5DecodeOurs", "Lh5DecodeLhasa"));
    std::printf("LH5 encode speed / deflate-6:    %.2f (goal >= 2)\n", speed("Lh5EncodeOurs", "Deflate6"));
    std::printf("LH5 size: ours %.2f%%, jlha %.2f%% of the text: %+.2f points (goal <= +1)\n", ourRatio, jlhaRatio,
                ourRatio - jlhaRatio);
    std::printf("store speed / memcpy:            %.2f (goal >= 0.5)\n", speed("StoreOurs", "Memcpy"));
    return 0;
}
