// UTF-8 <-> UTF-16 conversion for the texts that travel as OLE texts.
#include "client/transport/Utf16.h"

namespace client {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at text[at], advancing at; Replacement for any malformed sequence.
char32_t nextCodePoint(const std::string& text, std::size_t& at)
{
    // Requires at < text.size(), which the loop in toUtf16 ensures; a byte below 0x80 is its own
    // code point.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    // The lead byte sets the sequence length and gives its own payload bits; a stray continuation
    // byte, or a lead of F8 or above, yields U+FFFD after consuming just that byte.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, point = lead & 0x07, minimum = 0x10000;
    } else {
        return Replacement;
    }
    // A missing or wrong continuation byte is left unconsumed, so it is decoded again as a lead:
    // C3 41 gives U+FFFD, then A.
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            return Replacement;
        point = (point << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    // The minimum rejects overlong forms, so C0 80 (zero written in two bytes) becomes U+FFFD
    // rather than NUL; encoded surrogates and values past U+10FFFF also become U+FFFD.
    return point < minimum || point > 0x10FFFF || surrogate ? Replacement : point;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::u16string toUtf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t point = nextCodePoint(utf8, at);
        if (point < 0x10000) {
            out += static_cast<char16_t>(point);
        } else {
            // Splits a supplementary point into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
            // which gives D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string fromUtf16(const char16_t* units, std::size_t count)
{
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        char32_t point = unit;
        // A high surrogate joins only a low surrogate that comes right after it, and both are
        // consumed; any other surrogate, lone or reversed, becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            point = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            point = Replacement;
        appendUtf8(out, point);
    }
    return out;
}

} // namespace client
