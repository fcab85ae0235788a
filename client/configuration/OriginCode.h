// The origin code that ties a form header to the package file it was written for.
#pragma once

#include <string>

namespace client {

// "Tirn" plus five characters taken from the upper-cased name (first, last, second,
// second-to-last, third-to-last), each raised by one within a byte. Works on the
// name's Windows-1252 bytes, as the header stores them. Names shorter than three
// characters give "Tirn" alone, a code no real package name produces.
std::string ComputeOriginCode(const std::string& fileName);

} // namespace client
