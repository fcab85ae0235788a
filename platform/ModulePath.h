// The file a loaded module (program or shared library) came from.
#pragma once

#include <string>

namespace platform {

// The folder, ending in "/", of the module that holds the address (a function or object of
// that module); empty when the address belongs to no loaded module.
std::string moduleFolder(const void* address);

} // namespace platform
