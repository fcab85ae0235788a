// File date-times in the packed DOS form the archive stores (date high word, time low word).
#pragma once

#include <cstdint>
#include <string>

namespace compression {

// The file's last-write time in local time, packed; 0 when it cannot be read.
std::int32_t fileDosDateTime(const std::string& path);
// Sets the file's last-write time from a packed local date-time; false when it cannot.
bool setFileDosDateTime(const std::string& path, std::int32_t dosDateTime);

} // namespace compression
