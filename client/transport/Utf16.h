// UTF-8 <-> UTF-16 conversion for the texts that travel as OLE texts.
#pragma once

#include <string>

namespace client {

// Malformed input never fails: bad UTF-8 bytes and lone surrogates become U+FFFD.
std::u16string toUtf16(const std::string& utf8);
std::string fromUtf16(const char16_t* units, std::size_t count);

} // namespace client
