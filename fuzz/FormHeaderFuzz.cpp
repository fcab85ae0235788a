// Any bytes as a package's form header: checked in each mode and read by the front-end, or refused
// cleanly; a checked header is removed afterwards and its update date never lies in the future.
#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"
#include "frontend/HeaderFile.h"
#include "platform/Formatting.h"
#include "platform/IniFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The clock is pinned, so an input gives one answer at any hour: at 05/03/2024 10:00:02, a second
// whose text reads back one bit above the clock's own value for it.
const double PinnedNow = 1709632802000.0 / 86400000.0 + 25569.0;

// At the header's own resolution: a date read back from its text and the clock reach the same
// moment by different sums.
bool laterThanNow(const std::string& date)
{
    constexpr double msPerDay = 86400000.0;
    return std::llround(platform::strToDateTime(date) * msPerDay) > std::llround(PinnedNow * msPerDay);
}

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
        validator.Now = [] { return PinnedNow; };
        try {
            const bool valid = validator.ValidateHeader(mode);
            if (std::filesystem::exists(header))
                __builtin_trap();
            if (valid && !validator.Header.UpdateDate.empty() && laterThanNow(validator.Header.UpdateDate))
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
