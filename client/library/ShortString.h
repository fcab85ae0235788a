// Short strings of the library's C interface: a length byte and up to 255 bytes of UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace client {

inline constexpr std::size_t ShortStringMax = 255;

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);

// The text of a short string; a null pointer reads as the empty text.
std::string fromShortString(const unsigned char* shortString);

// Writes text as a short string of at most maxBytes (<= 255) bytes into out, which
// must hold maxBytes + 1 bytes.
void toShortString(const std::string& text, unsigned char* out, std::size_t maxBytes);

} // namespace client
