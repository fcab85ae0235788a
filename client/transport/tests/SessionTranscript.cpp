// A hand-written byte transcript of one client-server session, and blocks compared with it.
#include "SessionTranscript.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace transcript {

namespace {

// Four bytes of signature and a four-byte little-endian payload length make the eight-byte header
// that checkMessage requires and CompareBlock compares against.
constexpr std::size_t SignatureSize = 4;
constexpr std::size_t HeaderSize = 8;
// This is an index into Message::fields, not a byte offset: field 1 must hold the payload length,
// and it sits at bytes 4 to 7 of the message.
constexpr std::size_t LengthField = 1;  // the field after the signature
// This is the most characters a masked address text may hold; a larger count makes addressTextSize
// find no address.
constexpr std::uint32_t LongestAddress = 15;

[[noreturn]] void malformed(int line, const std::string& why)
{
    throw std::runtime_error("transcript line " + std::to_string(line) + ": " + why);
}

// Writes bytes as upper-case hex pairs with single spaces, so {0x0A, 0xFF} gives "0A FF"; an empty
// run reads "(nothing)", so a report shows a missing range instead of a blank.
std::string hex(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    // Holds a space, two digits and the terminator.
    char two[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, i ? " %02X" : "%02X", data[i]);
        text += two;
    }
    return text.empty() ? "(nothing)" : text;
}

std::string offset(std::size_t at)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%zX", at);
    return text;
}

// Each whitespace-separated word must be exactly two hex digits: "0a" and "0A" both read as 10,
// while "A" or "0x0A" stops the read with the line number.
Bytes parseHex(const std::string& text, int line)
{
    Bytes bytes;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word.size() != 2 || word.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            malformed(line, "\"" + word + "\" is not one hex byte");
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    }
    if (bytes.empty())
        malformed(line, "a field without bytes");
    return bytes;
}

// The size of a dotted address text (count + UTF-16 units) at `at`, or nothing when none is there.
std::optional<std::size_t> addressTextSize(const Bytes& bytes, std::size_t at)
{
    if (at + 4 > bytes.size())
        return std::nullopt;
    const std::uint32_t count = LittleEndianWord(bytes.data() + at);
    // The count is tested against LongestAddress before the sum, so a huge count cannot make the
    // bounds check wrap.
    if (count > LongestAddress || at + 4 + 2 * std::size_t{count} > bytes.size())
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = bytes[at + 4 + 2 * i];
        const std::uint8_t high = bytes[at + 5 + 2 * i];
        if (high != 0 || (low != '.' && (low < '0' || low > '9')))
            return std::nullopt;
    }
    return 4 + 2 * std::size_t{count};
}

void checkMessage(const Message& message)
{
    // The signature must be field 0 and the length field 1, four bytes each, so bytes 0 to 7 of
    // bytes() are exactly the header.
    if (message.fields.size() < 2 || message.fields[0].bytes.size() != SignatureSize
        || message.fields[LengthField].bytes.size() != 4)
        malformed(message.line, "a message opens with its signature and its payload length, four bytes each");
    const Bytes whole = message.bytes();
    // For example, a payload length of 12 needs the fields after the header to hold 12 bytes,
    // which makes the whole message 20.
    if (LittleEndianWord(whole.data() + 4) != whole.size() - HeaderSize)
        malformed(message.fields[LengthField].line,
                  "payload length " + std::to_string(LittleEndianWord(whole.data() + 4)) + ", fields hold "
                      + std::to_string(whole.size() - HeaderSize) + " bytes");
    // At most one masked field is allowed, and it must be a well-formed address text that fills
    // the field exactly, so CompareBlock can measure the block's own text in its place.
    int masked = 0;
    for (const Field& field : message.fields) {
        if (!field.masked)
            continue;
        if (++masked > 1)
            malformed(field.line, "one masked field per message");
        if (addressTextSize(field.bytes, 0) != field.bytes.size())
            malformed(field.line, "a masked field is a dotted address text: count and characters");
    }
}

void addField(std::vector<Message>& messages, const std::string& text, int line)
{
    // Without a '>' the whole line becomes the side and fails the check below.
    const std::size_t arrow = text.find('>');
    const std::string side = text.substr(0, arrow);
    if (side != "C" && side != "S" && side != "C~")
        malformed(line, "a field line opens with C>, S> or C~>");
    if (messages.empty())
        malformed(line, "a field before the first message");
    Message& message = messages.back();
    // All fields of a message share one side; "C~" counts as 'C', so masked fields belong to
    // client messages.
    if (!message.fields.empty() && message.side != side[0])
        malformed(line, "one message, one side");
    message.side = side[0];
    const std::size_t note = text.find(';');
    if (note == std::string::npos)
        malformed(line, "a field without its name after \";\"");
    Field field;
    field.bytes = parseHex(text.substr(arrow + 1, note - arrow - 1), line);
    // The name is everything after ';', with leading spaces dropped.
    field.name = text.substr(text.find_first_not_of(' ', note + 1));
    field.line = line;
    field.masked = side == "C~";
    message.fields.push_back(std::move(field));
}

std::string differs(const Message& message, const Field& field, std::size_t at, const Bytes& expected,
                    const Bytes& block)
{
    // Clamps the "got" run to the block: when `at` is at or past the block's end, it reads
    // "(nothing)".
    const std::size_t available = at < block.size() ? std::min(expected.size(), block.size() - at) : 0;
    return "message \"" + message.name + "\" (line " + std::to_string(message.line) + "), field \"" + field.name
           + "\" (line " + std::to_string(field.line) + ") at offset " + offset(at) + ": expected "
           + hex(expected.data(), expected.size()) + ", got " + hex(block.data() + at, available);
}

} // namespace

std::uint32_t LittleEndianWord(const std::uint8_t* at)
{
    // Byte 0 is the least significant, so 50 00 00 00 reads as 80.
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

Bytes Message::bytes() const
{
    Bytes whole;
    for (const Field& field : fields)
        whole.insert(whole.end(), field.bytes.begin(), field.bytes.end());
    return whole;
}

std::vector<Message> ReadTranscript(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<Message> messages;
    std::string text;
    // The count includes notes and blank lines, so errors point at the file's own line.
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        if (text.rfind("== ", 0) == 0) {
            // A message is checked when the next "== " line opens and the last one after the loop,
            // so each is checked once, with all its fields present.
            if (!messages.empty())
                checkMessage(messages.back());
            // 'C' is only a default; addField replaces it with the side of the first field.
            messages.push_back({'C', text.substr(3), line, {}});
            continue;
        }
        addField(messages, text, line);
    }
    if (messages.empty())
        throw std::runtime_error(file.string() + " holds no message");
    checkMessage(messages.back());
    return messages;
}

std::string CompareBlock(const Message& message, const Bytes& block)
{
    // The length is checked last: when a field differs, the field says more than the length.
    std::ptrdiff_t growth = 0;
    // `at` is the offset in the block. After a masked field, it differs from the offset in the
    // transcript by `growth`.
    std::size_t at = 0;
    for (std::size_t i = 0; i < message.fields.size(); ++i) {
        const Field& field = message.fields[i];
        if (field.masked) {
            // The block's own address text is measured where the masked field sits, and its size
            // may differ from the transcript's.
            const std::optional<std::size_t> size = addressTextSize(block, at);
            if (!size)
                return differs(message, field, at, field.bytes, block) + " (no dotted address text there)";
            growth = static_cast<std::ptrdiff_t>(*size) - static_cast<std::ptrdiff_t>(field.bytes.size());
            at += *size;
            continue;
        }
        // Clamped so the iterator never lies past the block's end; the size test before std::equal
        // keeps it from reading past it.
        const auto from = block.begin() + static_cast<std::ptrdiff_t>(std::min(at, block.size()));
        const bool equal = at + field.bytes.size() <= block.size() && std::equal(field.bytes.begin(), field.bytes.end(), from);
        // A differing length field passes here and is judged below, once the growth has been
        // added.
        if (!equal && i != LengthField)
            return differs(message, field, at, field.bytes, block);
        at += field.bytes.size();
    }
    const Field& lengthField = message.fields[LengthField];
    // The expected length is the written one plus growth (for example 40 + 6 = 46), turned back
    // into four little-endian bytes.
    const auto length = static_cast<std::uint32_t>(LittleEndianWord(lengthField.bytes.data()) + growth);
    const Bytes expected = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    // A block shorter than the header fails here, and the length field is reported as the one that
    // differs.
    if (block.size() < HeaderSize || !std::equal(expected.begin(), expected.end(), block.begin() + SignatureSize))
        return differs(message, lengthField, SignatureSize, expected, block);
    // Every field matched but the block runs on; at most 32 of the extra bytes are shown.
    if (at != block.size())
        return "message \"" + message.name + "\" (line " + std::to_string(message.line) + "): "
               + std::to_string(block.size() - at) + " bytes after the last field, at offset " + offset(at) + ": "
               + hex(block.data() + at, std::min<std::size_t>(block.size() - at, 32));
    return {};
}

} // namespace transcript
