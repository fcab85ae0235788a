// Form headers and real form packages for the header and protocol tests.
#pragma once

#include "platform/Variant.h"

#include <filesystem>
#include <string>
#include <vector>

namespace package_steps {

struct HeaderLine {
    std::string section;
    std::string key;
    std::string value;
};

// A complete header for the package "abc.bvx", in the order the front-end writes it.
std::vector<HeaderLine> completeHeader();
// The complete header without one key, or with one key's value replaced.
std::vector<HeaderLine> without(const std::string& key);
std::vector<HeaderLine> with(const std::string& key, const std::string& value);
// The header as Windows writes it: Windows-1252, CRLF, one block per section.
std::string headerBytes(const std::vector<HeaderLine>& lines);

// Creates the package from the files, storing bare names; fails the test when the
// routines do not store every file.
void makePackage(const std::vector<std::filesystem::path>& files, const std::filesystem::path& package);
// The package's entry names in archive order.
std::vector<std::string> entriesOf(const std::filesystem::path& package);

// A 14-element protocol data array as the reception server fills it.
platform::Variant protocolData();

} // namespace package_steps
