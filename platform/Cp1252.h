// Windows-1252 at the 8-bit file boundaries; text in memory is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to Windows-1252; characters without a Windows-1252 form, and broken UTF-8
// sequences, become "?".
std::string utf8ToCp1252(std::string_view utf8);

// Windows-1252 to UTF-8; the five unassigned bytes (0x81 0x8D 0x8F 0x90 0x9D) map to the
// control characters of the same number, as Windows maps them.
std::string cp1252ToUtf8(std::string_view bytes);

} // namespace platform
