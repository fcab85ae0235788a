// The file a loaded module (program or shared library) came from.
#include "platform/ModulePath.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>

namespace platform {

namespace {

// The loader names the main program by its argv[0], or not at all: /proc/self/exe is exact.
std::filesystem::path moduleFile(const void* address)
{
    Dl_info info{};
    link_map* module = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) || !module)
        return {};
    std::error_code error;
    const bool mainProgram = !module->l_name || !*module->l_name;
    const std::filesystem::path file = mainProgram ? std::filesystem::read_symlink("/proc/self/exe", error)
                                                   : std::filesystem::canonical(module->l_name, error);
    return error ? std::filesystem::path() : file;
}

} // namespace

std::string moduleFolder(const void* address)
{
    const std::filesystem::path file = moduleFile(address);
    if (file.empty())
        return {};
    std::string folder = file.parent_path().string();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace platform
