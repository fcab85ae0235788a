// What the system says about itself: its version and the machine's processor and memory.
#include "platform/SystemInfo.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {

// Returns the value of the first line that begins with the name followed by "=", so looking up
// NAME never matches PRETTY_NAME; for a line NAME="Debian GNU/Linux" the result is Debian
// GNU/Linux, and when no line matches the result is an empty string.
std::string osReleaseValue(const std::string& content, const std::string& name)
{
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + "=", 0) != 0)
            continue;
        std::string value = line.substr(name.size() + 1);
        // Quotes are stripped only when the same quote character opens and closes the value; a
        // value that is a single quote character, or has mismatched quotes, is returned as it
        // stands.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// A file that cannot be opened yields an empty string rather than an error.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

OsVersion osVersionFrom(const std::string& osRelease, const std::string& kernelRelease)
{
    OsVersion v;
    v.name = osReleaseValue(osRelease, "NAME");
    if (v.name.empty())
        v.name = "Linux";
    v.extra = osReleaseValue(osRelease, "VERSION");
    // For the kernel release "6.1.0-18-amd64" the reads give major 6, '.', minor 1, then '.' and
    // build 0; the "-18-amd64" tail is never read, and a release such as "5.15" leaves build at 0.
    char dot1 = 0, dot2 = 0;
    std::istringstream numbers(kernelRelease);
    v.known = static_cast<bool>(numbers >> v.major >> dot1 >> v.minor) && dot1 == '.';
    if (v.known && numbers >> dot2 && dot2 == '.')
        numbers >> v.build;
    return v;
}

OsVersion osVersion()
{
    utsname names {};
    if (uname(&names) != 0)
        return {};
    // When the /etc file is missing or empty, the /usr/lib copy is read; a failing uname returns a
    // default version with known false.
    std::string release = readWhole("/etc/os-release");
    if (release.empty())
        release = readWhole("/usr/lib/os-release");
    return osVersionFrom(release, names.release);
}

ProcessorInfo processorInfoFor(const std::string& machine)
{
    ProcessorInfo info;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell, so the count falls back to one processor.
    info.count = online > 0 ? static_cast<int>(online) : 1;
    if (machine == "x86_64" || machine == "i686" || machine == "i586" || machine == "i386") {
        info.architecture = 0;
        info.type = 586;
        info.level = 6;
    } else if (machine.rfind("mips", 0) == 0) {
        info.architecture = 1;
        info.type = 4000;
        info.level = 4;
    } else if (machine == "alpha") {
        info.architecture = 2;
        info.type = 21064;
        info.level = 21064;
    } else if (machine.rfind("ppc", 0) == 0) {
        // PowerPC keeps type and level 0, and any unlisted machine keeps the default architecture
        // 0xFFFF.
        info.architecture = 3;
    }
    return info;
}

ProcessorInfo processorInfo()
{
    utsname names {};
    return processorInfoFor(uname(&names) == 0 ? names.machine : "");
}

std::int64_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    // The product is formed in 64 bits so a 32-bit long cannot overflow; either value unknown
    // gives 0.
    return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : 0;
}

} // namespace platform
