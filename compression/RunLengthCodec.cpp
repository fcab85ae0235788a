// Run-length coder and decoder around the marker byte 0x94.
#include "RunLengthCodec.h"

#include "CompThreadSafety.h"
#include "CompressionErrors.h"

namespace compression {

namespace {

constexpr std::uint8_t Marker = 0x94;

// Writes one byte outside a run; the marker itself always travels as marker, 0.
void putLiteral(CompThreadSafety& engine, std::uint8_t b)
{
    engine.putOutputByte(b);
    if (b == Marker)
        engine.putOutputByte(0);
}

void closeRun(CompThreadSafety& engine, std::uint8_t b, int count)
{
    if (count == 2) {
        engine.putOutputByte(b);
    } else {
        engine.putOutputByte(Marker);
        engine.putOutputByte(static_cast<std::uint8_t>(count));
    }
}

} // namespace

void rleCompress(CompThreadSafety& engine)
{
    bool first = true;
    bool inRun = false;
    std::uint8_t previous = 0;
    int runCount = 0;
    for (;;) {
        const auto b = static_cast<std::uint8_t>(engine.getInputByte());
        if (engine.endOfInput())
            break;
        if (inRun) {
            if (b == previous && runCount < 255) {
                ++runCount;
                continue;
            }
            closeRun(engine, previous, runCount);
            inRun = false;
        } else if (b != Marker && !first && b == previous) {
            inRun = true;
            runCount = 2;
            continue;
        }
        putLiteral(engine, b);
        previous = b;
        first = false;
    }
    if (inRun)
        closeRun(engine, previous, runCount);
}

void rleExpand(CompThreadSafety& engine, int)
{
    std::uint8_t previous = 0;
    for (;;) {
        const auto b = static_cast<std::uint8_t>(engine.getInputByte());
        if (engine.endOfInput())
            return;
        if (b != Marker) {
            engine.putOutputByte(b);
            previous = b;
            continue;
        }
        const int n = engine.getInputByte();
        if (engine.endOfInput())
            throw ECorruptData();
        if (n == 0)
            engine.putOutputByte(Marker);
        for (int i = 1; i < n; ++i)
            engine.putOutputByte(previous);
        // Whatever the count, a marker pair leaves the marker as the byte a next pair repeats.
        // The coder writes a count only right after the literal byte it repeats, so only
        // foreign data can tell the difference.
        previous = Marker;
    }
}

} // namespace compression
