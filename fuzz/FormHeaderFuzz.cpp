// Any bytes as a package's form header: checked in each mode and read by the front-end, or refused
// cleanly; a checked header is removed afterwards and its update date never lies in the future.
#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"
#include "frontend/HeaderFile.h"
#include "platform/Formatting.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = std::filesystem::current_path().string() + "/";
    const std::string header = folder + "ABC.BVXheader";
    for (const std::uint8_t mode : {1, 0, 2}) {
        writeFile(header, data, size);
        client::TValidationManager validator(folder);
        // The origin code of this name is TirnBYCWC, which the seeds hold.
        validator.PackageName = "ABC.BVX";
        validator.PackagePath = folder + "ABC.BVX";
        validator.HeaderPath = header;
        try {
            const bool valid = validator.ValidateHeader(mode);
            if (std::filesystem::exists(header))
                __builtin_trap();
            if (valid && !validator.Header.UpdateDate.empty()
                && platform::strToDateTime(validator.Header.UpdateDate) > platform::now())
                __builtin_trap();
        } catch (const client::EGeneralError&) {
        } catch (const platform::ConvertError&) {
            // An update date that is no date: left to the caller, as the send road expects.
        }
    }
    writeFile(header, data, size);
    try {
        (void)frontend::ReadHeaderSummary(header);
    } catch (const platform::IniError&) {
    }
    return 0;
}
