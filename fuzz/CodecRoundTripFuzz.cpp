// Fuzz target: what one method (chosen at build time) codes decodes to the same bytes and sum.
#include "compression/CompThreadSafety.h"
#include "compression/CompressionErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Runs the build-time method once over input into a fresh memory stream and returns the bytes
// written; the checksum is handed to runMethod by reference.
std::string runOnce(const std::string& input, bool expanding, std::int32_t outputCount, std::int32_t& checksum)
{
    compression::MemoryStream source(input);
    compression::MemoryStream dest;
    compression::CompThreadSafety engine;
    compression::CompThreadSafety::Run run;
    run.source = &source;
    run.dest = &dest;
    run.method = FUZZ_METHOD;
    run.expanding = expanding;
    run.inputCount = static_cast<std::int32_t>(input.size());
    run.outputCount = outputCount;
    engine.runMethod(run, checksum);
    return dest.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::int32_t codedSum = 0;
    std::string coded;
    try {
        // Coding pass: expanding is false, and the output count is given as 0.
        coded = runOnce(original, false, 0, codedSum);
    } catch (const compression::EUnableToCompress&) {
        // An input the method refuses to code is skipped rather than treated as a failure.
        return 0;
    }
    std::int32_t decodedSum = 0;
    // Decoding pass: expanding is true, and the original size is the output count.
    const std::string decoded = runOnce(coded, true, static_cast<std::int32_t>(size), decodedSum);
    // Aborts when the bytes or the sums differ, or when coding grew the data; for example, 100
    // input bytes coded to 101 fail.
    if (decoded != original || decodedSum != codedSum || coded.size() > size)
        std::abort();
    return 0;
}
