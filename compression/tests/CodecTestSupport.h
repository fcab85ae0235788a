// Helpers of the codec tests: one engine run over memory, and the data kinds of the tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

struct Coded {
    std::string bytes;
    std::int32_t checksum = 0;
};

// Codes data with a built-in method; lets EUnableToCompress through.
Coded encode(int method, const std::string& data, std::int32_t key = 0);
// Decodes an entry of the given uncompressed size; checksum receives the byte sum.
std::string decode(int method, const std::string& coded, std::int32_t size, std::int32_t* checksum = nullptr,
                   std::int32_t key = 0);

std::uint32_t byteSum(const std::string& data);

struct DataKind {
    const char* name;
    std::string (*make)(std::size_t size);
};
// Zeros, one repeated byte, 0x94-heavy, spaces only, text, random bytes.
const std::vector<DataKind>& dataKinds();
std::string text(std::size_t size);
std::string randomBytes(std::size_t size, unsigned seed = 1);

// An LHA file holding one level-0 entry with the given method ("-lh5-", "-lh1-") and coded data.
std::string lhaLevel0(const std::string& method, const std::string& name, const std::string& coded,
                      const std::string& original);
std::uint16_t crc16(const std::string& data);

} // namespace codectest
