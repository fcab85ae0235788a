// Writes GIF files byte by byte for the tests, with an LZW coder that sends every pixel as a literal.
#include "GifWriter.h"

namespace giftest {

// Appends the code above the bits still pending and sends out each full byte, low bits first. For
// example, Put(4, 3) then Put(1, 3) holds 12 in 6 bits and sends no byte yet.
void CodeWriter::Put(int code, int width)
{
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
        bytes_.push_back(static_cast<char>(bits_ & 0xFF));
        bits_ >>= 8;
        count_ -= 8;
    }
}

// Pads the last partial byte with zeros; because the method is const, it can be called at any
// point without changing the writer.
std::string CodeWriter::Bytes() const
{
    std::string out = bytes_;
    if (count_ > 0)
        out.push_back(static_cast<char>(bits_ & 0xFF));
    return out;
}

std::string LiteralLzw(const std::vector<std::uint8_t>& pixels, int codeSize, const LzwOptions& options)
{
    // With codeSize 2, clear is 4, end is 5, the first free table entry is 6, and codes start 3
    // bits wide.
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    int width = codeSize + 1;
    int next = end + 1;
    bool first = true;
    bool omitClear = options.omitClearAfterFullTable;
    CodeWriter writer;
    auto reset = [&] {
        writer.Put(clear, width);
        width = codeSize + 1;
        next = end + 1;
        first = true;
    };
    if (options.firstClear)
        reset();
    for (std::uint8_t pixel : pixels) {
        writer.Put(pixel, width);
        // The first literal after a clear adds no table entry, so it is skipped before counting.
        if (first) {
            first = false;
            continue;
        }
        // The decoder adds one entry per code after the first.
        ++next;
        // Widens the code when the next entry would no longer fit. With codeSize 2, the second and
        // third pixels raise next from 6 to 8, so the fourth pixel goes out at 4 bits.
        if (next == 1 << width) {
            if (width < 12) {
                ++width;
            } else if (omitClear) {
                omitClear = false;
            } else {
                reset();
            }
        }
    }
    // The end code is written at whatever width is current at that point.
    if (options.endCode)
        writer.Put(end, width);
    return writer.Bytes();
}

// Splits 600 bytes into blocks of 255, 255 and 90, then a zero length; empty data gives only the
// zero.
std::string SubBlocks(const std::string& data)
{
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string part = data.substr(at, 255);
        out.push_back(static_cast<char>(part.size()));
        out += part;
    }
    out.push_back('\0');
    return out;
}

// GIF stores 16-bit values little-endian.
void GifBuilder::Word(int value)
{
    bytes_.push_back(static_cast<char>(value & 0xFF));
    bytes_.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void GifBuilder::Table(const std::vector<Colour>& table)
{
    for (const Colour& c : table) {
        bytes_.push_back(static_cast<char>(c.r));
        bytes_.push_back(static_cast<char>(c.g));
        bytes_.push_back(static_cast<char>(c.b));
    }
}

// Returns the smallest bit count, at least 1, whose power of two holds count: 2 gives 1, 3 gives
// 2, 256 gives 8.
static int BitsOf(std::size_t count)
{
    int bits = 1;
    while ((std::size_t{1} << bits) < count)
        ++bits;
    return bits;
}

GifBuilder& GifBuilder::Header(const std::string& version, int width, int height,
                               const std::vector<Colour>& globalTable, int bitsPerPixel)
{
    bytes_ = "GIF" + version;
    Word(width);
    Word(height);
    const int bits = globalTable.empty() ? (bitsPerPixel ? bitsPerPixel : 1) : BitsOf(globalTable.size());
    // Bit 0x80 marks a global table, and the low three bits hold the bit count minus one, taken
    // from bitsPerPixel (or 1) when there is no table.
    bytes_.push_back(static_cast<char>((globalTable.empty() ? 0 : 0x80) | (bits - 1)));
    // Background colour index and pixel aspect ratio, both written as zero.
    bytes_.push_back('\0');
    bytes_.push_back('\0');
    Table(globalTable);
    return *this;
}

GifBuilder& GifBuilder::GraphicControl(int disposal, bool transparent, int delay, int transparentIndex)
{
    // Extension introducer 0x21, graphic control label 0xF9, then a block size of 4.
    bytes_ += "\x21\xF9\x04";
    // The disposal method goes in bits 2 to 4 and the transparency flag in bit 0.
    bytes_.push_back(static_cast<char>(disposal << 2 | (transparent ? 1 : 0)));
    Word(delay);
    bytes_.push_back(static_cast<char>(transparentIndex));
    bytes_.push_back('\0');
    return *this;
}

GifBuilder& GifBuilder::Comment(const std::vector<std::string>& blocks)
{
    // Each comment block is written with its own size as its length byte, so no block may exceed
    // 255 bytes.
    bytes_ += "\x21\xFE";
    for (const std::string& block : blocks) {
        bytes_.push_back(static_cast<char>(block.size()));
        bytes_ += block;
    }
    bytes_.push_back('\0');
    return *this;
}

GifBuilder& GifBuilder::Application(const std::string& identifier, const std::vector<std::string>& blocks)
{
    // Application extension, whose first block holds 11 bytes; the identifier is cut to at most 11
    // characters.
    bytes_ += "\x21\xFF\x0B";
    bytes_ += identifier.substr(0, 11);
    for (const std::string& block : blocks) {
        bytes_.push_back(static_cast<char>(block.size()));
        bytes_ += block;
    }
    bytes_.push_back('\0');
    return *this;
}

GifBuilder& GifBuilder::Image(int left, int top, int width, int height, bool interlaced,
                              const std::vector<Colour>& localTable, int codeSize, const std::string& lzw)
{
    bytes_.push_back(',');
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    // 0x40 marks interlacing; 0x80 and the table's bit count minus one describe a local table.
    int packed = interlaced ? 0x40 : 0;
    if (!localTable.empty())
        packed |= 0x80 | (BitsOf(localTable.size()) - 1);
    bytes_.push_back(static_cast<char>(packed));
    Table(localTable);
    // The LZW minimum code size byte comes before the sub-blocks of image data.
    bytes_.push_back(static_cast<char>(codeSize));
    bytes_ += SubBlocks(lzw);
    return *this;
}

GifBuilder& GifBuilder::Raw(const std::string& bytes)
{
    bytes_ += bytes;
    return *this;
}

GifBuilder& GifBuilder::Trailer()
{
    bytes_.push_back(';');
    return *this;
}

std::vector<Colour> Palette(int bits)
{
    std::vector<Colour> table;
    // Each red value equals the colour's index, which keeps the colours distinct for up to 8 bits.
    for (int i = 0; i < 1 << bits; ++i)
        table.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>(i * 7)});
    return table;
}

std::vector<int> InterlacedOrder(int height)
{
    std::vector<int> order;
    // Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from
    // 1. A height of 5 gives 0, 4, 2, 1, 3.
    const int start[] = {0, 4, 2, 1};
    const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < height; row += step[pass])
            order.push_back(row);
    return order;
}

} // namespace giftest
