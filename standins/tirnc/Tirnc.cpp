// Stand-in for the outside file-code library: "%08X-%010u" of a file's CRC-32 and size.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <vector>

#include <zlib.h>

extern "C" __attribute__((visibility("default"))) void tirncFileCode(const char* path, char* code) __asm__(
    "calc_crc32$qqspct1");

namespace {

constexpr std::size_t CodeSize = 20;

// False when the file cannot be read whole or is too large for the code's size field.
bool fileChecksum(const char* path, std::uint32_t& checksum, std::uint32_t& size)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<char> chunk(1 << 16);
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t total = 0;
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = file.gcount();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(got));
        total += static_cast<std::uint64_t>(got);
    }
    if (!file.eof() || total > std::numeric_limits<std::uint32_t>::max())
        return false;
    checksum = static_cast<std::uint32_t>(crc);
    size = static_cast<std::uint32_t>(total);
    return true;
}

} // namespace

// The caller owns both buffers; code holds at least 20 bytes and is left empty on failure.
void tirncFileCode(const char* path, char* code)
{
    if (!code)
        return;
    code[0] = '\0';
    std::uint32_t checksum = 0;
    std::uint32_t size = 0;
    if (path && fileChecksum(path, checksum, size))
        std::snprintf(code, CodeSize, "%08X-%010u", static_cast<unsigned>(checksum), static_cast<unsigned>(size));
}
