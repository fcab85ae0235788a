// Any bytes as the hosts file and as os-release with a kernel release: the host's address is empty
// or a dotted IPv4 address, and the system's version has a name.
#include "platform/Host.h"
#include "platform/SystemInfo.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Passed in rather than read from the machine, so an input gives one answer everywhere; the
// seeds and the kept inputs name it.
const char* const HostName = "vm";

// Four numbers from 0 to 255 between three dots, and nothing else.
bool dottedIPv4(const std::string& text)
{
    std::istringstream in(text);
    for (int part = 0; part < 4; ++part) {
        int number = -1;
        char dot = '.';
        if (part > 0 && !(in >> dot))
            return false;
        if (dot != '.' || !(in >> number) || number < 0 || number > 255)
            return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream("fuzz-hosts", std::ios::binary | std::ios::trunc) << bytes;
    const std::string address = platform::hostsFileAddress("fuzz-hosts", HostName);
    if (!address.empty() && !dottedIPv4(address))
        __builtin_trap();

    // The os-release text up to the last line, the kernel release after it.
    const std::size_t split = bytes.rfind('\n');
    const platform::OsVersion version = split == std::string::npos
        ? platform::osVersionFrom(bytes, bytes)
        : platform::osVersionFrom(bytes.substr(0, split), bytes.substr(split + 1));
    if (version.name.empty())
        __builtin_trap();
    return 0;
}
