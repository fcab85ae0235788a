// Small text rules shared by identification and verification: line ends, bounds, hexadecimal checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace identify {

// The most characters a message or a long field holds, its buffer's terminator aside.
constexpr std::size_t MaxTextLength = 254;

// The line up to its first CR or LF.
std::string_view withoutLineEnd(std::string_view line);

// The first characters of the text, at most limit of them.
std::string bounded(std::string_view text, std::size_t limit = MaxTextLength);

// The checksum as eight upper-case hexadecimal digits with leading zeros.
std::string checksumText(std::uint32_t value);

// True when the text begins with the prefix.
bool startsWith(std::string_view text, std::string_view prefix);

} // namespace identify
