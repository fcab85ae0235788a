// The outside checksum library, loaded from beside Tirn1 for one verification.
#include "identify/ChecksumLibrary.h"

#include "identify/Tirn1.h"

#include "platform/ModulePath.h"

namespace identify {

namespace {

constexpr const char* ChecksumExport = "_crc32";

// An address inside this module, to find the folder it was loaded from.
void anchor() {}

} // namespace

ChecksumLibrary::ChecksumLibrary()
{
    const std::string folder = platform::moduleFolder(reinterpret_cast<const void*>(&anchor));
    if (folder.empty())
        return;
    library_ = platform::loadLibrary(folder + TIRN1_CHECKSUM_LIBRARY_FILE);
    function_ = reinterpret_cast<ChecksumFunction>(platform::procedureAddress(library_, ChecksumExport));
}

ChecksumLibrary::~ChecksumLibrary()
{
    if (library_)
        platform::freeLibrary(library_);
}

} // namespace identify
