// Short strings of the library's C interface.
#include "client/library/ShortString.h"

#include <algorithm>
#include <cstring>

namespace client {

std::string cutUtf8(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes so the cut falls before a whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string fromShortString(const unsigned char* shortString)
{
    if (!shortString)
        return {};
    return std::string(reinterpret_cast<const char*>(shortString + 1), shortString[0]);
}

void toShortString(const std::string& text, unsigned char* out, std::size_t maxBytes)
{
    const std::string cut = cutUtf8(text, std::min(maxBytes, ShortStringMax));
    out[0] = static_cast<unsigned char>(cut.size());
    std::memcpy(out + 1, cut.data(), cut.size());
}

} // namespace client
