// Fuzz target: one decoder (chosen at build time) over arbitrary coded data. The first two
// bytes give the entry's size; the rest is the coded stream.
#include "compression/CompThreadSafety.h"
#include "compression/CompressionErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int entrySize = data[0] | (data[1] << 8);
    compression::MemoryStream source(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    compression::MemoryStream dest;
    compression::CompThreadSafety engine;
    compression::CompThreadSafety::Run run;
    run.source = &source;
    run.dest = &dest;
    run.method = FUZZ_METHOD;
    run.expanding = true;
    run.inputCount = static_cast<std::int32_t>(size - 2);
    run.outputCount = entrySize;
    std::int32_t checksum = 0;
    try {
        engine.runMethod(run, checksum);
    } catch (const compression::ECompressionError&) {
        return 0;
    }
    if (dest.size() > entrySize)
        std::abort();
    return 0;
}
