// Decoders of the remote-call wire and the server list file over arbitrary bytes.
#include "client/transport/DataBlock.h"
#include "client/transport/ServerList.h"
#include "client/transport/TransportErrors.h"
#include "client/transport/WireReader.h"
#include "client/transport/WireWriter.h"

#include <cstdlib>

namespace {

// A value that decoded must encode to bytes that decode and encode to the same bytes again.
void checkRoundTrip(const platform::Variant& value)
{
    // The first 8 bytes of the writer's output are skipped, so the reader sees only the encoded
    // value.
    const std::vector<std::uint8_t> once = client::WireWriter(0).value(value).take();
    client::WireReader reader(once.data() + 8, once.size() - 8);
    const platform::Variant again = reader.value();
    // The re-read value has to take up every remaining byte, not just a prefix of them.
    reader.expectEnd();
    // Bytes are compared rather than values; a mismatch aborts, which the fuzzer reports as a
    // crash.
    if (client::WireWriter(0).value(again).take() != once)
        std::abort();
}

// Values are read back to back until the bytes end or a format error stops the loop, and each one
// is round-tripped.
void decodeValues(const std::uint8_t* data, std::size_t size)
{
    client::WireReader reader(data, size);
    try {
        while (!reader.atEnd())
            checkRoundTrip(reader.value());
    } catch (const client::EWireFormatError&) {
    }
}

void decodeArguments(const std::uint8_t* data, std::size_t size)
{
    client::WireReader reader(data, size);
    try {
        while (!reader.atEnd())
            reader.argument();
    } catch (const client::EWireFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs long enough for a block header are also tried as one framed block; the payload is the
    // smaller of the declared length and the bytes present, so a header claiming 100 with 40 bytes
    // after it decodes 40.
    if (size >= client::wire::BlockHeaderSize) {
        try {
            const client::BlockHeader header = client::parseBlockHeader(data);
            const std::size_t payload = size - client::wire::BlockHeaderSize;
            decodeValues(data + client::wire::BlockHeaderSize, header.length < payload ? header.length : payload);
        } catch (const client::EWireFormatError&) {
        }
    }
    // The same bytes are then decoded unframed as values, as call arguments and as a server list
    // file, so one input reaches every decoder.
    decodeValues(data, size);
    decodeArguments(data, size);
    try {
        client::ServerList::fromBytes(std::vector<std::uint8_t>(data, data + size));
    } catch (const client::EServerListError&) {
    }
    return 0;
}
