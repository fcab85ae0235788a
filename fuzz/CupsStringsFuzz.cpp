// Any bytes as a queue's strings file: the reader ends, and every pair it gives reads back alike.
#include "report/device/CupsStrings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pairs = report::ParseCupsStrings(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string written;
    for (const auto& [key, value] : pairs)
        written += quoted(key) + " = " + quoted(value) + ";\n";
    if (report::ParseCupsStrings(written) != pairs)
        __builtin_trap();
    return 0;
}
