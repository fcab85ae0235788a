// What the system says about itself: its version and the machine's processor and memory.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The operating system in the parts Windows reports: a name, major and minor version,
// build number and a further text (Windows's service-pack text).
struct OsVersion {
    bool known = false;
    std::string name;        // os-release NAME, e.g. "Debian GNU/Linux"
    int major = 0;           // kernel release "6.1.0-18-amd64": 6, 1, build 0
    int minor = 0;
    int build = 0;
    std::string extra;       // os-release VERSION, e.g. "12 (bookworm)"
};
OsVersion osVersion();
// The same from given texts (an os-release file's content and a kernel release).
OsVersion osVersionFrom(const std::string& osRelease, const std::string& kernelRelease);

// The processor in GetSystemInfo's numbers: architecture 0 Intel, 1 MIPS, 2 ALPHA,
// 3 PowerPC, 0xFFFF unknown; processor type 586 for every x86 (as Windows reports any
// Pentium or later), 4000 for MIPS, 21064 for ALPHA, else 0; level the family number.
struct ProcessorInfo {
    int architecture = 0xFFFF;
    int type = 0;
    int level = 0;
    int count = 1;
};
ProcessorInfo processorInfo();
ProcessorInfo processorInfoFor(const std::string& machine);   // uname's machine text

// Total physical memory in bytes.
std::int64_t physicalMemory();

} // namespace platform
