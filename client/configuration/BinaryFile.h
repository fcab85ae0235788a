// A whole file moved into or out of a variant byte array.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace client {

// File modes as the library passes them: reading with exclusive sharing, or creating.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmCreate = 0xFFFF;

class TBinaryFile {
public:
    // Creates the file's folder when it is missing (one level) and opens the file;
    // any failure raises EBinaryFileError.
    TBinaryFile(const std::string& path, std::uint16_t mode);

    // Writes as many bytes as the array's high bound, from the start of its data;
    // false on any failure.
    bool WriteVariant(const platform::Variant& value);
    // A byte array 1..file size holding the whole file.
    void ReadVariant(platform::Variant& value);

private:
    std::fstream stream_;
    std::string path_;
};

} // namespace client
