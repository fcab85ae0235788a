// Stand-in for the outside checksum library: CRC-32 continued from the caller's running value.
#include <cstdint>

#include <zlib.h>

extern "C" __attribute__((visibility("default"))) std::uint32_t impborlCrc32(
    const char* data, const std::uint32_t* length, const std::uint32_t* running) __asm__("_crc32");

std::uint32_t impborlCrc32(const char* data, const std::uint32_t* length, const std::uint32_t* running)
{
    return static_cast<std::uint32_t>(crc32(*running, reinterpret_cast<const Bytef*>(data), *length));
}
