// Typed values and blocks on the wire: hand-computed bytes for every type and one whole invoke.
#include "RawPeer.h"
#include "client/transport/RemoteSession.h"
#include "client/transport/TransportErrors.h"
#include "client/transport/WireReader.h"
#include "client/transport/WireWriter.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>

using client::EWireFormatError;
using client::WireReader;
using client::WireWriter;
using platform::Variant;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Returns the value alone: a writer with signature 0 still writes the eight-byte block header,
// which is cut off here.
Bytes encoded(const Variant& value)
{
    Bytes block = WireWriter(0).value(value).take();
    return Bytes(block.begin() + 8, block.end());
}

// Reads exactly one value; expectEnd turns any bytes left over into an error, which the "bytes
// left over" case relies on.
Variant decoded(const Bytes& bytes)
{
    WireReader reader(bytes.data(), bytes.size());
    Variant value = reader.value();
    reader.expectEnd();
    return value;
}

// Builds a one-dimensional variant array with lower bound 1, with the items put at 1 to n.
Variant variantArray(std::vector<Variant> items)
{
    Variant array = Variant::array(1, static_cast<int>(items.size()), platform::varVariant);
    for (std::size_t i = 0; i < items.size(); ++i)
        array.put(static_cast<int>(i + 1), items[i]);
    return array;
}

// Uses lower bound 0, so its bytes carry 0 where the other arrays in the table carry 1.
Variant int32Array()
{
    Variant array = Variant::array(0, 1, platform::varInteger);
    array.put(0, Variant(7));
    array.put(1, Variant(-1));
    return array;
}

// One table row: a value and the exact bytes it encodes to, checked in both directions.
struct GoldenValue {
    const char* name;
    Variant value;
    Bytes bytes;
};

std::vector<GoldenValue> goldenValues()
{
    // Each row opens with the four-byte type word. Text is a four-byte UTF-16 unit count and then
    // the units, so "Aé" is 2 units and a character outside the BMP is a surrogate pair, also 2.
    // Arrays carry 0x2000 in the type word, then the dimension count, lower bound and upper bound.
    // Byte and int32 arrays then give a byte count, while each element of a variant array has its
    // own type word.
    return {
        {"empty", Variant(), {0, 0, 0, 0}},
        {"null", Variant::null(), {1, 0, 0, 0}},
        {"int16", Variant::smallint(-2), {2, 0, 0, 0, 0xFE, 0xFF}},
        {"int32", Variant(0x12345678), {3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}},
        {"single", Variant::single(1.5f), {4, 0, 0, 0, 0, 0, 0xC0, 0x3F}},
        {"double", Variant(1.0), {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"currency", Variant::currency(12345), {6, 0, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0}},
        {"date", Variant::date(2.5), {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x40}},
        {"text", Variant("Aé"), {8, 0, 0, 0, 2, 0, 0, 0, 0x41, 0, 0xE9, 0}},
        {"text outside the BMP", Variant("\xF0\x9F\x98\x80"), {8, 0, 0, 0, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"empty text", Variant(""), {8, 0, 0, 0, 0, 0, 0, 0}},
        {"true", Variant(true), {11, 0, 0, 0, 0xFF, 0xFF}},
        {"false", Variant(false), {11, 0, 0, 0, 0, 0}},
        {"byte", Variant::byte(0xAB), {17, 0, 0, 0, 0xAB}},
        {"byte array", Variant::byteArray(1, {1, 2, 3}),
         {0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}},
        {"empty byte array", Variant::byteArray(1, {}),
         {0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"int32 array", int32Array(),
         {0x03, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"variant array", variantArray({Variant(5), Variant("x")}),
         {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,
          3, 0, 0, 0, 5, 0, 0, 0,
          8, 0, 0, 0, 1, 0, 0, 0, 0x78, 0}},
    };
}

} // namespace

TEST(WireCodecTest, EveryValueTypeHasItsHandComputedBytesBothWays)
{
    for (const GoldenValue& golden : goldenValues()) {
        SCOPED_TRACE(golden.name);
        // Checks both directions: the value's bytes, and the value read back from those bytes.
        EXPECT_EQ(encoded(golden.value), golden.bytes);
        EXPECT_EQ(decoded(golden.bytes), golden.value);
    }
}

TEST(WireCodecTest, ControlPacketNestsVariantsAndKeepsTheSizeAReal)
{
    // A variant array with bounds 1 to 3 holding text, a real and an integer; the real 1.0 keeps
    // type 5 and its eight bytes.
    const Variant packet = variantArray({Variant("T"), Variant(1.0), Variant(3)});
    const Bytes expected{0x0C, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,
                         8, 0, 0, 0, 1, 0, 0, 0, 0x54, 0,
                         5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
                         3, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(encoded(packet), expected);
    EXPECT_EQ(decoded(expected), packet);
}

TEST(WireCodecTest, NonZeroBooleanReadsTrueAndLoneSurrogateBecomesReplacement)
{
    // A boolean word of 1 reads as true, like 0xFFFF. A one-unit text holding only a high
    // surrogate reads as U+FFFD, whose UTF-8 is EF BF BD.
    EXPECT_EQ(decoded({11, 0, 0, 0, 1, 0}), Variant(true));
    EXPECT_EQ(decoded({8, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xD8}), Variant("\xEF\xBF\xBD"));
}

TEST(WireCodecTest, MalformedValuesAreRefusedWithoutReadingPastTheEnd)
{
    // Forty variant arrays, each with bounds 1 to 1 and holding the next one, ending in an empty
    // value.
    Bytes deep;
    for (int i = 0; i < 40; ++i)
        deep.insert(deep.end(), {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    deep.insert(deep.end(), {0, 0, 0, 0});

    // An int16 array with bounds 1 to 0x200001 and byte count 0x400002. The resize adds all those
    // element bytes, so the refusal cannot come from running short of data.
    Bytes manyShorts{0x02, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x01, 0, 0x20, 0, 0x02, 0, 0x40, 0};
    manyShorts.resize(manyShorts.size() + (0x200001u * 2));

    const std::vector<std::pair<const char*, Bytes>> cases{
        {"empty payload", {}},
        {"more elements than one payload may hold", manyShorts},
        {"short type word", {3, 0}},
        {"short int32", {3, 0, 0, 0, 1, 2}},
        {"text count past the end", {8, 0, 0, 0, 100, 0, 0, 0, 0x41, 0}},
        {"huge text count", {8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"byte count not matching the bounds", {0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}},
        {"byte count past the end", {0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 2}},
        {"inverted bounds", {0x11, 0x20, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"two dimensions", {0x11, 0x20, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7}},
        {"huge variant array", {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"nested too deep", deep},
        {"reference in a plain value", {0x03, 0x40, 0, 0, 1, 0, 0, 0}},
        {"dispatch interface", {9, 0, 0, 0, 1, 0, 0, 0}},
        {"interface without dispatch", {13, 0, 0, 0, 1, 0, 0, 0}},
        {"unknown type", {0x99, 0, 0, 0}},
        {"stray flag bits", {3, 0, 1, 0, 1, 0, 0, 0}},
        {"array of empty", {0x00, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"text array holding an array", {0x08, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                         0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"bytes left over", {3, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Every case must raise EWireFormatError. decoded also calls expectEnd, so trailing bytes
        // count as malformed.
        EXPECT_THROW(decoded(bytes), EWireFormatError);
    }
}

TEST(WireCodecTest, BlockHeaderRefusesPayloadsOverTheLimit)
{
    // The header's second word is the payload length. 0x04000001 is one byte over 64 MiB and is
    // refused; 0x04000000 is exactly 64 << 20 and is accepted.
    const Bytes over{0x02, 0xDB, 0, 0, 0x01, 0, 0, 0x04};
    EXPECT_THROW(client::parseBlockHeader(over.data()), EWireFormatError);
    const Bytes limit{0x02, 0xDB, 0, 0, 0, 0, 0, 0x04};
    EXPECT_EQ(client::parseBlockHeader(limit.data()).length, 64u << 20);
}

TEST(WireCodecTest, LargeByteArraysGoOutByReferenceAsTheSameBytes)
{
    // 70000 bytes, written so that some piece of the writer points at the variant's own storage,
    // as `referred` checks.
    Bytes large(70000);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 31);
    const Variant value = Variant::byteArray(1, large);
    WireWriter writer(0);
    // The array sits between two int32 values, so the referred piece must land in order between
    // copied bytes.
    writer.int32Value(7).value(value).int32Value(8);
    Bytes fromPieces;
    bool referred = false;
    // Joined together, the pieces must equal take() byte for byte and sum to size().
    for (const platform::ConstBuffer& piece : writer.pieces()) {
        const auto* begin = static_cast<const std::uint8_t*>(piece.data);
        fromPieces.insert(fromPieces.end(), begin, begin + piece.size);
        referred = referred || piece.data == value.bytes().data();
    }
    EXPECT_TRUE(referred);
    EXPECT_EQ(fromPieces.size(), writer.size());
    EXPECT_EQ(writer.take(), fromPieces);

    // Skips the eight-byte header and reads the three values back in the order they were written.
    WireReader reader(fromPieces.data() + 8, fromPieces.size() - 8);
    EXPECT_EQ(reader.int32Value(), 7);
    EXPECT_EQ(reader.value(), value);
    EXPECT_EQ(reader.int32Value(), 8);
    reader.expectEnd();
}

TEST(WireCodecTest, ByteArraysAreReadIntoStorageThereOrLeftWhereTheyLie)
{
    // The target already holds 4096 bytes with lower bound 0. valueInto keeps that storage, with
    // the pointer unchanged, and takes lower bound 1 from the block.
    const Bytes block = encoded(Variant::byteArray(1, Bytes(4096, 0x42)));
    Variant target = Variant::byteArray(0, Bytes(4096, 0));
    const std::uint8_t* storage = target.bytes().data();
    WireReader(block.data(), block.size()).valueInto(target);
    EXPECT_EQ(target, Variant::byteArray(1, Bytes(4096, 0x42)));
    EXPECT_EQ(target.bytes().data(), storage);

    const Bytes reference = WireWriter(0).variantReference(Variant::byteArray(1, Bytes(4096, 0x42))).take();
    client::WireReference argument;
    // With true, a by-reference byte array is left where it lies. argument.bytes points 24 bytes
    // past the header: six four-byte words, namely the reference type word 0x400C, then the
    // array's type word, dimension count, both bounds and byte count.
    WireReader(reference.data() + 8, reference.size() - 8).argument(argument, true);
    ASSERT_TRUE(argument.bytes);
    EXPECT_EQ(argument.typeWord, 0x400Cu);
    EXPECT_EQ(argument.bytes->data, reference.data() + 8 + 24);
    EXPECT_EQ(argument.bytes->size, 4096u);
    // variant() builds the value from those bytes and leaves argument.bytes empty afterwards.
    EXPECT_EQ(argument.variant(), Variant::byteArray(1, Bytes(4096, 0x42)));
    EXPECT_FALSE(argument.bytes);

    // Anything else is read as a value, in both forms.
    const Bytes text = encoded(Variant("x"));
    // A text read with true still lands in argument.value, with no bytes left pending.
    WireReader(text.data(), text.size()).argument(argument, true);
    EXPECT_FALSE(argument.bytes);
    EXPECT_EQ(argument.value, Variant("x"));
    // A byte-array target becomes a text when the block holds one.
    WireReader(text.data(), text.size()).valueInto(target);
    EXPECT_EQ(target, Variant("x"));
}

TEST(WireCodecTest, WholeInvokeOfSendDataPacketMatchesItsBytes)
{
    Bytes seen;
    client::testing::RawPeer peer([&](platform::TcpSocket& socket) {
        client::testing::RawPeer::acceptObjectAndName(socket, 6);
        const client::DataBlock invoke = client::testing::RawPeer::next(socket);
        // The peer rebuilds the whole invoke block with its signature, so `seen` includes the
        // eight-byte header. Its reply holds an int32 0, an int32 9 and the one-byte array 0xCC.
        seen = WireWriter(invoke.signature).raw(invoke.payload.data(), invoke.payload.size()).take();
        client::sendBlock(socket, WireWriter(client::wire::replySignature(client::wire::actInvoke))
                                      .int32Value(0).int32Value(9).value(Variant::byteArray(1, {0xCC})).take());
        client::testing::RawPeer::awaitClose(socket);
    });

    client::RemoteSession session;
    session.open("127.0.0.1", peer.port(), client::wire::ServerClassId, client::wire::ServerName, {});
    Variant block = Variant::byteArray(1, {0xAA, 0xBB});
    Variant count(2);
    session.invoke("SendDataPacket", {client::RemoteArgument::variantRef(block), client::RemoteArgument::integerRef(count)},
                   false);
    session.close();

    // The length is 80 = 0x50 bytes after the header: 46 for the six fixed words, 8 for the count,
    // 4 for the reference word and 22 for the byte array. The arguments go out last first.
    const Bytes expected{
        0x02, 0xDA, 0, 0, 0x50, 0, 0, 0,                      // invoke request, 80 bytes
        3, 0, 0, 0, 1, 0, 0, 0,                               // object 1
        3, 0, 0, 0, 6, 0, 0, 0,                               // member 6
        3, 0, 0, 0, 1, 0, 0, 0,                               // method call
        11, 0, 0, 0, 0, 0,                                    // no result wanted
        3, 0, 0, 0, 2, 0, 0, 0,                               // two arguments
        3, 0, 0, 0, 0, 0, 0, 0,                               // none named
        0x03, 0x40, 0, 0, 2, 0, 0, 0,                         // var Count, last argument first
        0x0C, 0x40, 0, 0,                                     // var Block: a reference to a variant
        0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB,
    };
    EXPECT_EQ(seen, expected);
    // Both by-reference arguments are overwritten with what the reply carries.
    EXPECT_EQ(count, Variant(9));
    EXPECT_EQ(block, Variant::byteArray(1, {0xCC}));
}

// A reply as long as the expected one but laid out otherwise is read for what it holds.
TEST(WireCodecTest, AReplyOfTheExpectedLengthButAnotherLayoutIsReadWhole)
{
    // 4996 bytes, four fewer than the 5000 sent.
    Bytes returned(4996);
    for (std::size_t i = 0; i < returned.size(); ++i)
        returned[i] = static_cast<std::uint8_t>(i * 3);
    client::testing::RawPeer peer([&](platform::TcpSocket& socket) {
        client::testing::RawPeer::acceptObjectAndName(socket, 6);
        client::testing::RawPeer::next(socket);
        // The count as a real takes 4 bytes more than an integer; the block has 4 fewer.
        client::sendBlock(socket, WireWriter(client::wire::replySignature(client::wire::actInvoke))
                                      .int32Value(0).value(Variant(4996.0))
                                      .value(Variant::byteArray(1, returned)).take());
        client::testing::RawPeer::awaitClose(socket);
    });
    client::RemoteSession session;
    session.open("127.0.0.1", peer.port(), client::wire::ServerClassId, client::wire::ServerName, {});
    Variant block = Variant::byteArray(1, Bytes(5000, 0x11));
    Variant count(5000);
    session.invoke("SendDataPacket", {client::RemoteArgument::variantRef(block), client::RemoteArgument::integerRef(count)},
                   false);
    session.close();
    // Both by-reference arguments take what the reply holds, not what was sent.
    EXPECT_EQ(count, Variant(4996));
    EXPECT_EQ(block, Variant::byteArray(1, returned));
}

// The request laid out by hand for a block of any size, and the block the server gives back.
TEST(WireCodecTest, BlocksOfEverySizeGoAndComeBackWhole)
{
    // 70000 is 0x011170 and needs the third length byte; for 511 and 512 that byte is zero.
    for (const std::size_t size : {511u, 512u, 70000u}) {
        SCOPED_TRACE(size);
        Bytes sent(size), returned(size);
        for (std::size_t i = 0; i < size; ++i) {
            sent[i] = static_cast<std::uint8_t>(i * 7);
            returned[i] = static_cast<std::uint8_t>(i * 13 + 1);
        }
        Bytes seen;
        client::testing::RawPeer peer([&](platform::TcpSocket& socket) {
            client::testing::RawPeer::acceptObjectAndName(socket, 6);
            const client::DataBlock invoke = client::testing::RawPeer::next(socket);
            // Only the payload is kept here, so `expected` below starts without the header.
            seen.assign(invoke.payload.data(), invoke.payload.data() + invoke.payload.size());
            client::sendBlock(socket, WireWriter(client::wire::replySignature(client::wire::actInvoke))
                                          .int32Value(0).int32Value(static_cast<std::int32_t>(size))
                                          .value(Variant::byteArray(1, returned)).take());
            client::testing::RawPeer::awaitClose(socket);
        });
        client::RemoteSession session;
        session.open("127.0.0.1", peer.port(), client::wire::ServerClassId, client::wire::ServerName, {});
        Variant block = Variant::byteArray(1, sent);
        Variant count(static_cast<std::int32_t>(size));
        session.invoke("SendDataPacket",
                       {client::RemoteArgument::variantRef(block), client::RemoteArgument::integerRef(count)}, false);
        session.close();

        // The low three bytes of the size, little-endian: 70000 gives 0x70, 0x11, 0x01. The fourth
        // byte is 0 for every size tried.
        const auto n = static_cast<std::uint8_t>(size), n1 = static_cast<std::uint8_t>(size >> 8),
                   n2 = static_cast<std::uint8_t>(size >> 16);
        // Same layout as the whole invoke above, with the count, the array's upper bound and its
        // byte count all equal to size.
        Bytes expected{3, 0, 0, 0, 1, 0, 0, 0,   3, 0, 0, 0, 6, 0, 0, 0,   3, 0, 0, 0, 1, 0, 0, 0,
                       11, 0, 0, 0, 0, 0,        3, 0, 0, 0, 2, 0, 0, 0,   3, 0, 0, 0, 0, 0, 0, 0,
                       0x03, 0x40, 0, 0, n, n1, n2, 0,
                       0x0C, 0x40, 0, 0, 0x11, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, n, n1, n2, 0, n, n1, n2, 0};
        expected.insert(expected.end(), sent.begin(), sent.end());
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(block, Variant::byteArray(1, returned));
    }
}
