// The file code through Tirnc.so's one export.
#include "frontend/FileCodeLibrary.h"

#include "foundation/GeneralUtilities.h"
#include "frontend/BrevaneErrors.h"
#include "frontend/ExportBinding.h"
#include "frontend/LibraryMessages.h"

#include <array>
#include <filesystem>

namespace frontend {

FileCodeLibrary::~FileCodeLibrary()
{
    foundation::FreeLibraryHandle(handle_);
}

bool FileCodeLibrary::load(const std::string& exeFolder)
{
    return foundation::LoadLibraryIfExists(exeFolder + kLibraryFile, handle_);
}

std::string FileCodeLibrary::ComputeFileCode(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    if (!codeFunctionBound_) {
        if (!bindExport(handle_, calcCodeFunction_, "@calc_crc32$qqspct1"))
            throw ELibraryLoadError(reinstallMessage(kLibraryFile));
        codeFunctionBound_ = true;
    }
    // The library writes at most 19 characters and a terminator; the last byte stays a terminator.
    std::array<char, 21> code{};
    calcCodeFunction_(path.c_str(), code.data());
    return code.data();
}

} // namespace frontend
