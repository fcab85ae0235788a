// Small text rules shared by identification and verification: line ends, bounds, hexadecimal checksums.
#include "identify/FormText.h"

#include <algorithm>

namespace identify {

std::string_view withoutLineEnd(std::string_view line)
{
    const std::size_t end = line.find_first_of("\r\n");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

bool hasLineEnd(std::string_view line)
{
    return line.find_first_of("\r\n") != std::string_view::npos;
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
