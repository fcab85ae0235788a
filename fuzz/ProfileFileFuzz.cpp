// Any bytes as a profile file: every section and key reads back, and a write then reads
// back exactly, whatever else the file holds.
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = "fuzz-profile.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    platform::IniFile ini(path);
    for (const std::string& section : ini.sectionNames())
        for (const std::string& key : ini.keyNames(section))
            (void)ini.readInteger(section, key, ini.readString(section, key, "erro").size() > 3);
    ini.writeString("Usuário", "Nome Solicitante", "José");
    if (ini.readString("USUÁRIO", "nome solicitante", "erro") != "José")
        __builtin_trap();
    return 0;
}
