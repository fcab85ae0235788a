// Any bytes through the Windows-1252 codec: decoding then encoding gives the bytes back,
// and encoding arbitrary (even broken) UTF-8 never fails.
#include "platform/Cp1252.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (platform::utf8ToCp1252(platform::cp1252ToUtf8(bytes)) != bytes)
        __builtin_trap();
    (void)platform::utf8ToCp1252(bytes);
    return 0;
}
