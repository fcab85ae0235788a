// The codec engine and the built-in methods: known vectors, boundary tables, damaged streams.
#include "CodecTestSupport.h"

#include "compression/CompThreadSafety.h"
#include "compression/CompressionErrors.h"

#include <gtest/gtest.h>

using namespace codectest;
using namespace compression;

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(RunLengthCodec, CodesTheKnownVectors)
{
    // Each row is followed by a run of twenty 'z' (coded z 0x94 20) so that the coded form
    // stays within the engine's budget even where the row alone grows.
    const std::string tail(20, 'z');
    const std::string codedTail = bytes({'z', 0x94, 20});
    struct Row {
        std::string input;
        std::string coded;
    } rows[] = {
        {std::string(1000, 'b'), bytes({'b', 0x94, 255, 'b', 0x94, 255, 'b', 0x94, 255, 'b', 0x94, 235})},
        {bytes({0x94, 0x94, 0x94}), bytes({0x94, 0, 0x94, 0, 0x94, 0})},
        {"aab", "aab"},
        {"abbbc", bytes({'a', 'b', 0x94, 3, 'c'})},
        {bytes({'a', 0x94, 'a', 'a', 'a'}), bytes({'a', 0x94, 0, 'a', 0x94, 3})},
        {std::string(256, 'c'), bytes({'c', 0x94, 255, 'c'})},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(encode(1, row.input + tail).bytes, row.coded + codedTail);
        EXPECT_EQ(decode(1, row.coded + codedTail, static_cast<int>(row.input.size() + tail.size())), row.input + tail);
    }
    // Alone, a coding that grows is refused by the budget.
    EXPECT_THROW(encode(1, bytes({0x94, 0x94, 0x94})), EUnableToCompress);
}

TEST(RunLengthCodec, AMarkerPairLeavesTheMarkerAsThePreviousByte)
{
    // Streams our coder never writes (a count right after a pair): the pair's marker is repeated.
    struct Row {
        std::string coded;
        std::string decoded;
    } rows[] = {
        {bytes({'b', 0x94, 5, 0x94, 3}), bytes({'b', 'b', 'b', 'b', 'b', 0x94, 0x94})},
        {bytes({'b', 0x94, 1, 0x94, 2}), bytes({'b', 0x94})},
        {bytes({0x94, 0, 0x94, 3}), bytes({0x94, 0x94, 0x94})},
        {bytes({'b', 0x94, 3, 'c', 0x94, 2}), "bbbcc"},
        {bytes({0x94, 3, 'd'}), bytes({0, 0, 'd'})}, // the previous byte starts as 0
    };
    for (const Row& row : rows)
        EXPECT_EQ(decode(1, row.coded, static_cast<int>(row.decoded.size())), row.decoded);
}

TEST(RunLengthCodec, MarkerAtTheEndIsDamage)
{
    EXPECT_THROW(decode(1, bytes({'a', 0x94}), 2), ECorruptData);
}

TEST(CodecEngine, StoreUsesTheWholeBudgetAndKeepsTheBytes)
{
    const std::string data = randomBytes(20000);
    const Coded coded = encode(0, data);
    EXPECT_EQ(coded.bytes, data);
    EXPECT_EQ(static_cast<std::uint32_t>(coded.checksum), byteSum(data));
}

TEST(CodecEngine, KeyScramblesTheCodedBytesButNotTheChecksum)
{
    const std::string data = text(5000);
    for (int method : {0, 1, 2, 4}) {
        const Coded plain = encode(method, data);
        const Coded locked = encode(method, data, 0x12345678);
        EXPECT_NE(plain.bytes, locked.bytes) << method;
        EXPECT_EQ(plain.checksum, locked.checksum) << method;
        std::int32_t sum = 0;
        EXPECT_EQ(decode(method, locked.bytes, 5000, &sum, 0x12345678), data) << method;
        EXPECT_EQ(sum, plain.checksum);
    }
    // Key bytes go least significant first.
    const Coded stored = encode(0, std::string(5, '\0'), 0x04030201);
    EXPECT_EQ(stored.bytes, bytes({1, 2, 3, 4, 1}));
}

TEST(CodecEngine, AMethodNoCodecServesCodesNothing)
{
    for (int method : {3, 5, 255}) {
        std::vector<int> seen;
        MemoryStream source(text(100));
        MemoryStream dest;
        CompThreadSafety engine;
        CompThreadSafety::Run run;
        run.source = &source;
        run.dest = &dest;
        run.method = method;
        run.inputCount = 100;
        run.progress = [&](int& p) { seen.push_back(p); };
        for (bool expanding : {false, true}) {
            run.expanding = expanding;
            run.outputCount = expanding ? 100 : 0;
            std::int32_t sum = -1;
            EXPECT_EQ(engine.runMethod(run, sum), 0) << method;
            EXPECT_EQ(sum, 0) << method;
        }
        EXPECT_EQ(source.position(), 0) << method;
        EXPECT_EQ(dest.size(), 0) << method;
        EXPECT_EQ(seen, (std::vector<int>{0, 100, 0, 100})) << method;
    }
}

TEST(CodecEngine, ProgressSeesStartAndEndAndCanSkipTheEntry)
{
    std::vector<int> seen;
    MemoryStream source;
    MemoryStream dest;
    CompThreadSafety engine;
    CompThreadSafety::Run run;
    run.source = &source;
    run.dest = &dest;
    run.method = 4;
    run.progress = [&](int& p) { seen.push_back(p); };
    std::int32_t sum = -1;
    EXPECT_EQ(engine.runMethod(run, sum), 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(seen, (std::vector<int>{0, 100}));

    MemoryStream full(text(100));
    run.source = &full;
    run.inputCount = 100;
    run.progress = [](int& p) { p = -1; };
    EXPECT_EQ(engine.runMethod(run, sum), 0);
    EXPECT_EQ(dest.size(), 0);
}

TEST(CodecEngine, ExpandNeverWritesPastTheRecordedSize)
{
    const std::string data(3000, 'q');
    for (int method : {0, 1}) {
        const Coded coded = encode(method, data);
        EXPECT_THROW(decode(method, coded.bytes, 2000), ECorruptData) << method;
    }
    for (int method : {2, 4}) {
        const Coded coded = encode(method, data);
        // The last match passes the smaller size: it is cut there.
        EXPECT_EQ(decode(method, coded.bytes, 2001), std::string(2001, 'q')) << method;
    }
}

// Every method over every boundary size and data kind: what is coded decodes to the same
// bytes and the same byte sum; a coding that would grow is refused by the budget.
TEST(CodecBoundaries, EveryMethodSizeAndKindRoundTrips)
{
    const std::size_t sizes[] = {0, 1, 255, 256, 257, 7935, 7936, 7937, 8191, 8192, 8193,
                                 16383, 16384, 16385, 1 << 20};
    for (int method : {0, 1, 2, 4}) {
        for (const DataKind& kind : dataKinds()) {
            for (std::size_t size : sizes) {
                const std::string data = kind.make(size);
                SCOPED_TRACE(std::to_string(method) + " " + kind.name + " " + std::to_string(size));
                Coded coded;
                try {
                    coded = encode(method, data);
                } catch (const EUnableToCompress&) {
                    EXPECT_NE(method, 0);
                    EXPECT_TRUE(std::string(kind.name) == "random" || std::string(kind.name) == "marker" || size < 8);
                    continue;
                }
                EXPECT_EQ(static_cast<std::uint32_t>(coded.checksum), byteSum(data));
                EXPECT_LE(coded.bytes.size(), data.size());
                if (size == 0) {
                    EXPECT_TRUE(coded.bytes.empty());
                }
                std::int32_t sum = 0;
                EXPECT_EQ(decode(method, coded.bytes, static_cast<std::int32_t>(size), &sum), data);
                EXPECT_EQ(sum, coded.checksum);
            }
        }
    }
}

TEST(Lh5Codec, LongRunsUseMatchesOfAtMost256WithDistanceZero)
{
    const std::string data(100000, 'z');
    const Coded coded = encode(4, data);
    // 390 matches of 256 bytes, each a handful of bits.
    EXPECT_LT(coded.bytes.size(), 200u);
    EXPECT_EQ(decode(4, coded.bytes, 100000), data);
}

// Bit fields packed most significant first, as the LH5 blocks are written.
std::string packBits(std::initializer_list<std::pair<int, unsigned>> fields)
{
    std::string s;
    unsigned pending = 0;
    int n = 0;
    for (auto [width, value] : fields) {
        for (int b = width - 1; b >= 0; --b) {
            pending = (pending << 1) | ((value >> b) & 1);
            if (++n == 8) {
                s += static_cast<char>(pending);
                pending = 0;
                n = 0;
            }
        }
    }
    if (n > 0)
        s += static_cast<char>(pending << (8 - n));
    return s + std::string(4, '\0');
}

// One block with the single-symbol forms of all three tables.
std::string singleSymbolBlock(unsigned count, unsigned symbol)
{
    return packBits({{16, count}, {5, 0}, {5, 0}, {9, 0}, {9, symbol}, {4, 0}, {4, 0}});
}

TEST(Lh5Codec, SingleSymbolBlocksDecode)
{
    EXPECT_EQ(decode(4, singleSymbolBlock(5, 'A'), 5), "AAAAA");
}

TEST(Lh5Codec, BadTablesAreRejected)
{
    const std::string rows[] = {
        singleSymbolBlock(5, 510),                               // character outside the table
        singleSymbolBlock(0, 'A'),                               // a block of no codes
        packBits({{16, 1}, {5, 0}, {5, 19}}),                    // length class outside the table
        packBits({{16, 1}, {5, 20}}),                            // 20 length classes announced
        packBits({{16, 1}, {5, 2}, {3, 7}, {13, 0x1FFF}}),       // a length over 16
        packBits({{16, 1}, {5, 2}, {3, 1}, {3, 2}}),             // lengths 1, 2: code space not full
        // Classes 2 and 3 of length 1, then 510 character lengths starting with a zero run
        // of 20 + 511 that passes the table's end.
        packBits({{16, 1}, {5, 4}, {3, 0}, {3, 0}, {3, 1}, {2, 0}, {3, 1}, {9, 510}, {1, 0}, {9, 511}}),
        packBits({{16, 1}, {5, 0}, {5, 0}, {9, 0}, {9, 'A'}, {4, 15}}), // 15 distance classes
    };
    for (const std::string& row : rows)
        EXPECT_THROW(decode(4, row, 5), ELZHBadDecodeTable) << testing::PrintToString(row);
}

TEST(Lh5Codec, TruncatedStreamIsDamageNotAnEnd)
{
    const std::string data = text(20000);
    const Coded coded = encode(4, data);
    EXPECT_THROW(decode(4, coded.bytes.substr(0, coded.bytes.size() / 2), 20000), ECorruptData);
    EXPECT_THROW(decode(2, encode(2, data).bytes.substr(0, 100), 20000), ECorruptData);
}

} // namespace
