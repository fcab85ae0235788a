// Text in and out of the caller's zero-terminated buffers at the Tirn1 boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace identify {

// The UTF-8 text of an "in" buffer; a null buffer is empty.
std::string takeText(const char* buffer);

// Writes Windows-1252 text as UTF-8 into a buffer of the given size: at most size - 1
// bytes, cut at a whole character, then the terminator. A null buffer is skipped.
void putText(char* buffer, std::size_t size, std::string_view cp1252);

} // namespace identify
