// Fuzz target: lists and expands an archive held in memory, writing every entry to memory.
#include "compression/Archiver.h"
#include "compression/CompressionErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counts what an entry writes.
class CountingSink : public compression::Stream {
public:
    std::size_t read(void*, std::size_t) override { return 0; }
    // Nothing is stored: each write only adds its byte count to size_, so position and size always
    // report the total written.
    void write(const void*, std::size_t count) override { size_ += static_cast<std::int64_t>(count); }
    std::int64_t position() const override { return size_; }
    void seek(std::int64_t) override {}
    std::int64_t size() const override { return size_; }

private:
    std::int64_t size_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    compression::TArchiver archiver;
    // Caps expansion at 1 << 24 = 16,777,216 bytes; the check at the end holds the archiver to
    // this limit.
    archiver.MaxExpandSize = 1 << 24;
    std::vector<compression::ListedEntry> listed;
    try {
        compression::MemoryStream stream(bytes);
        // A failed listing is caught so that the expansion below still runs on the same bytes from
        // a fresh stream.
        archiver.ScanCompressedStream(stream, listed);
    } catch (const compression::ECompressionError&) {
    }
    std::int64_t written = 0;
    // Each entry gets its own sink, and its destructor adds that entry's count to written.
    archiver.CreateOutput = [&written](const std::string&) {
        struct Counted : CountingSink {
            std::int64_t* total;
            ~Counted() override { *total += size(); }
        };
        auto sink = std::make_unique<Counted>();
        sink->total = &written;
        return std::unique_ptr<compression::Stream>(std::move(sink));
    };
    try {
        compression::MemoryStream stream(bytes);
        archiver.ExpandStreamToFiles(stream, nullptr);
    } catch (const compression::ECompressionError&) {
    }
    // Aborting tells the fuzzer the cap was broken, e.g. two 10 MiB entries total 20 MiB, over 16
    // MiB.
    if (written > archiver.MaxExpandSize)
        std::abort();
    return 0;
}
