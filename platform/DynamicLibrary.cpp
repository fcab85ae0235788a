// Loading shared libraries by absolute path and finding their exports.
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <filesystem>

namespace platform {

LibraryHandle loadLibrary(const std::string& fileName)
{
    if (fileName.empty())
        return nullptr;
    std::error_code error;
    // The error_code overload turns a working folder that cannot be read into a nullptr result
    // instead of an exception.
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    if (error)
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* procedureAddress(LibraryHandle library, const std::string& name)
{
    if (!library)
        return nullptr;
    const std::string symbol = !name.empty() && name[0] == '@' ? name.substr(1) : name;
    // Clears any earlier dlerror state, so a caller that checks dlerror after a null result sees
    // only this lookup's error.
    dlerror();
    return dlsym(library, symbol.c_str());
}

bool freeLibrary(LibraryHandle library)
{
    return library && dlclose(library) == 0;
}

} // namespace platform
