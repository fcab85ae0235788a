// Looking up a library export straight into a typed procedure variable.
#pragma once

#include "foundation/GeneralUtilities.h"

#include <string>

namespace frontend {

// Clears `slot`, then fills it with the export `name`; false when the library lacks it.
template <class Function>
bool bindExport(platform::LibraryHandle library, Function& slot, const std::string& name)
{
    void* address = nullptr;
    const bool found = foundation::GetProcedureAddress(library, address, name);
    slot = reinterpret_cast<Function>(address);
    return found;
}

} // namespace frontend
