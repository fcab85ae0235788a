// The broker's list of reception servers and its file form, the client configuration file.
#include "client/transport/ServerList.h"

#include "platform/Cp1252.h"

namespace client {

namespace {

// The only tag bytes this format uses; wherever a tag is expected, fromBytes faults on any other
// byte.
enum ValueTag : std::uint8_t {
    tagNull = 0x00,
    tagList = 0x01,
    tagInt8 = 0x02,
    tagInt16 = 0x03,
    tagInt32 = 0x04,
    tagString = 0x06,
    tagFalse = 0x08,
    tagTrue = 0x09,
    tagCollection = 0x0E,
};

constexpr std::int32_t DefaultPort = 211;

// Every read or write failure in this file leaves as EServerListError, with the reason appended.
[[noreturn]] void fault(const std::string& what)
{
    throw EServerListError("Lista de servidores inválida: " + what);
}

// Cursor over a borrowed vector, which must outlive the reader; each read checks the bytes left,
// so a truncated stream faults instead of reading past the end.
class StreamReader {
public:
    explicit StreamReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint8_t byte()
    {
        if (at_ >= bytes_.size())
            fault("fim inesperado");
        return bytes_[at_++];
    }

    // One length byte (0..255) and then that many raw bytes, unconverted; a length byte of 0 gives
    // the empty name that fromBytes takes as the end of an item's properties.
    std::string shortText()
    {
        const std::size_t length = byte();
        // Compared with the bytes left rather than computing at_ + length, so the check cannot
        // overflow.
        if (length > bytes_.size() - at_)
            fault("texto truncado");
        std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                         bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return text;
    }

    // Reads the width the tag names, least significant byte first, then sign-extends: FE FF under
    // tagInt16 is 0xFFFE, which becomes -2.
    std::int32_t integer(std::uint8_t tag)
    {
        const int size = tag == tagInt8 ? 1 : tag == tagInt16 ? 2 : tag == tagInt32 ? 4 : 0;
        if (size == 0)
            fault("inteiro esperado");
        std::uint32_t bits = 0;
        for (int i = 0; i < size; ++i)
            bits |= std::uint32_t{byte()} << (8 * i);
        if (size == 1)
            return static_cast<std::int8_t>(bits);
        if (size == 2)
            return static_cast<std::int16_t>(bits);
        return static_cast<std::int32_t>(bits);
    }

    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// The tag is read before the name is checked, and the name decides which tag it may have; any
// other name faults, because its value cannot be skipped. A property repeated in one item
// overwrites the earlier value.
void readProperty(StreamReader& reader, const std::string& name, ServerItem& item)
{
    const std::uint8_t tag = reader.byte();
    if (name == "ComputerName") {
        if (tag != tagString)
            fault("ComputerName não é texto");
        item.ComputerName = platform::cp1252ToUtf8(reader.shortText());
    } else if (name == "Port") {
        item.Port = reader.integer(tag);
    } else if (name == "Enabled") {
        if (tag != tagFalse && tag != tagTrue)
            fault("Enabled não é booleano");
        item.Enabled = tag == tagTrue;
    } else {
        fault("propriedade desconhecida " + name);
    }
}

// One length byte cannot describe more than 255 bytes, so longer text faults instead of being cut;
// the limit applies to the bytes after conversion.
void appendText(std::vector<std::uint8_t>& out, const std::string& bytes)
{
    if (bytes.size() > 255)
        fault("texto com mais de 255 caracteres");
    out.push_back(static_cast<std::uint8_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Writes the narrowest tag that holds the value, then that many little-endian bytes: 8080 is
// 0x1F90, too big for int8, so it becomes 03 90 1F.
void appendInteger(std::vector<std::uint8_t>& out, std::int32_t value)
{
    int size = 4;
    std::uint8_t tag = tagInt32;
    if (value >= -128 && value <= 127)
        size = 1, tag = tagInt8;
    else if (value >= -32768 && value <= 32767)
        size = 2, tag = tagInt16;
    out.push_back(tag);
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

} // namespace

// Reads the collection tag, then the items, then the closing tagNull, and then requires the end of
// the bytes; the shortest valid input, 0E 00, gives no items.
ServerList ServerList::fromBytes(const std::vector<std::uint8_t>& bytes)
{
    StreamReader reader(bytes);
    if (reader.byte() != tagCollection)
        fault("não começa por uma coleção");
    ServerList list;
    for (std::uint8_t marker = reader.byte(); marker != tagNull; marker = reader.byte()) {
        if (marker != tagList)
            fault("item mal formado");
        if (list.items.size() == MaxItems)
            fault("mais de 255 servidores");
        ServerItem item;
        for (std::string name = reader.shortText(); !name.empty(); name = reader.shortText())
            readProperty(reader, name, item);
        list.items.push_back(std::move(item));
    }
    if (!reader.atEnd())
        fault("bytes após o fim da coleção");
    return list;
}

std::vector<std::uint8_t> ServerList::toBytes() const
{
    if (items.size() > MaxItems)
        fault("mais de 255 servidores");
    std::vector<std::uint8_t> out{tagCollection};
    for (const ServerItem& item : items) {
        out.push_back(tagList);
        appendText(out, "ComputerName");
        out.push_back(tagString);
        appendText(out, platform::utf8ToCp1252(item.ComputerName));
        // Port is left out when 211 and Enabled when true, so fromBytes restores both from the
        // ServerItem defaults and the round trip gives an equal list.
        if (item.Port != DefaultPort) {
            appendText(out, "Port");
            appendInteger(out, item.Port);
        }
        if (!item.Enabled) {
            appendText(out, "Enabled");
            out.push_back(tagFalse);
        }
        // This zero is the length byte of an empty name, which fromBytes reads as the end of the
        // item's properties.
        out.push_back(tagNull);
    }
    out.push_back(tagNull);
    return out;
}

// Any variant other than a byte array faults here before parsing, a Null one included.
ServerList ServerList::fromVariant(const platform::Variant& bytes)
{
    if (bytes.type() != (platform::varByte | platform::varArray))
        fault("não é um array de bytes");
    return fromBytes(bytes.bytes());
}

platform::Variant ServerList::toVariant() const
{
    return platform::Variant::byteArray(1, toBytes());
}

} // namespace client
