// Writes GIF files byte by byte for the tests, with an LZW coder that sends every pixel as a literal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct Colour {
    std::uint8_t r, g, b;
};

// The codes of a literal-only LZW stream: a clear code, one literal per pixel, the end code.
// The code width follows the table a decoder builds from them. When the table fills up a
// clear code follows, unless `omitClearAfterFullTable` (a faulty stream). A `firstClear` of
// false leaves out the leading clear code.
struct LzwOptions {
    bool omitClearAfterFullTable = false;
    bool firstClear = true;
    bool endCode = true;
};
std::string LiteralLzw(const std::vector<std::uint8_t>& pixels, int codeSize, const LzwOptions& options = {});

// Packs codes of the given widths least-significant bit first.
class CodeWriter {
public:
    void Put(int code, int width);
    std::string Bytes() const;

private:
    std::string bytes_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

// Cuts data into sub-blocks of at most 255 bytes and ends them with a zero length.
std::string SubBlocks(const std::string& data);

class GifBuilder {
public:
    GifBuilder& Header(const std::string& version, int width, int height, const std::vector<Colour>& globalTable,
                       int bitsPerPixel = 0);
    GifBuilder& GraphicControl(int disposal, bool transparent, int delay, int transparentIndex);
    GifBuilder& Comment(const std::vector<std::string>& blocks);
    GifBuilder& Application(const std::string& identifier, const std::vector<std::string>& blocks);
    // left, top, width, height; an empty local table means none.
    GifBuilder& Image(int left, int top, int width, int height, bool interlaced, const std::vector<Colour>& localTable,
                      int codeSize, const std::string& lzw);
    GifBuilder& Raw(const std::string& bytes);
    GifBuilder& Trailer();
    const std::string& Bytes() const { return bytes_; }

private:
    void Word(int value);
    void Table(const std::vector<Colour>& table);

    std::string bytes_;
};

// A table of 2^bits colours, each different.
std::vector<Colour> Palette(int bits);

// Rows in the order an interlaced image stores them.
std::vector<int> InterlacedOrder(int height);

} // namespace giftest
