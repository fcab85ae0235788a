// Text in and out of the caller's zero-terminated buffers at the Tirn1 boundary.
#include "identify/BufferText.h"

#include "platform/Cp1252.h"

#include <cstring>

namespace identify {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string takeText(const char* buffer)
{
    return buffer ? std::string(buffer) : std::string();
}

void putText(char* buffer, std::size_t size, std::string_view cp1252)
{
    if (!buffer || size == 0)
        return;
    const std::string utf8 = platform::cp1252ToUtf8(cp1252);
    std::size_t length = utf8.size();
    if (length > size - 1) {
        length = size - 1;
        while (length > 0 && isContinuationByte(utf8[length]))
            --length;
    }
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = '\0';
}

} // namespace identify
