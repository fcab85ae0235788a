// Small text rules shared by identification and verification: line ends, bounds, hexadecimal checksums.
#include "identify/FormText.h"

#include <algorithm>
#include <cstring>

namespace identify {

namespace {

// Where the first CR or LF lies, or the line's size; memchr keeps long lines cheap.
std::size_t lineEndPosition(std::string_view line)
{
    std::size_t end = line.size();
    for (const char mark : {'\r', '\n'})
        if (const void* found = std::memchr(line.data(), mark, end))
            end = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    return end;
}

} // namespace

std::string_view withoutLineEnd(std::string_view line)
{
    return line.substr(0, lineEndPosition(line));
}

std::string bounded(std::string_view text, std::size_t limit)
{
    return std::string(text.substr(0, std::min(text.size(), limit)));
}

std::string checksumText(std::uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[i] = digits[value & 0xF];
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace identify
