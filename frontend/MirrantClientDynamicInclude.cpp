// MirrantClient.so bound by name, in the order of its export ordinals; the first missing name stops it.
#include "frontend/MirrantClientDynamicInclude.h"

#include "foundation/GeneralUtilities.h"
#include "frontend/LibraryMessages.h"

namespace frontend {

MirrantClientDynamicInclude::MirrantClientDynamicInclude(std::string exeFolder)
    : exeFolder_(std::move(exeFolder))
{
    // Loading in the constructor lets CheckMirrantClientLibrary be asked right after construction.
    LoadMirrantClientLibrary();
}

MirrantClientDynamicInclude::~MirrantClientDynamicInclude()
{
    foundation::FreeLibraryHandle(handle_);
}

void MirrantClientDynamicInclude::LoadMirrantClientLibrary()
{
    // Both flags start true and at most one is cleared. A missing file leaves complete_ true, and
    // binding is never tried.
    if (!foundation::LoadLibraryIfExists(exeFolder_ + kLibraryFile, handle_))
        loaded_ = false;
    else if (!BindMirrantClientExports())
        complete_ = false;
}

bool MirrantClientDynamicInclude::BindMirrantClientExports()
{
    return client::BindMirrantClientExports(exports_, [this](const char* name) {
        void* address = nullptr;
        // The lookup's found flag is ignored; a name the library lacks comes back as null.
        foundation::GetProcedureAddress(handle_, address, name);
        return address;
    });
}

std::optional<std::string> MirrantClientDynamicInclude::CheckMirrantClientLibrary() const
{
    // The missing file is checked first, so its message wins over the outdated one.
    if (!loaded_)
        return clientLibraryMissingMessage(exeFolder_);
    if (!complete_)
        return clientLibraryOutdatedMessage();
    return std::nullopt;
}

} // namespace frontend
