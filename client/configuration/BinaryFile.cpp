// A whole file moved into or out of a variant byte array.
#include "client/configuration/BinaryFile.h"

#include "client/errors/Exceptions.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace client {

namespace {

// Only the immediate parent folder is made, because create_directory does not create missing
// ancestors. Errors go into the error code and are dropped, so a folder that cannot be made shows
// up as the open failing. A bare file name has an empty parent and is skipped.
void createFolderOneLevel(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        std::filesystem::create_directory(folder, error);
}

std::ios::openmode openModeFor(std::uint16_t mode)
{
    // fmCreate is tested first because its low bits are set and would otherwise fall into read and
    // write. The trunc flag empties a file that already exists.
    if (mode == fmCreate)
        return std::ios::out | std::ios::trunc | std::ios::binary;
    // Only the two low access bits choose the mode, so fmOpenRead | fmShareExclusive (0x10) opens
    // for reading. The sharing bits change nothing here.
    if ((mode & 0x3) == 0)
        return std::ios::in | std::ios::binary;
    return std::ios::in | std::ios::out | std::ios::binary;
}

} // namespace

TBinaryFile::TBinaryFile(const std::string& path, std::uint16_t mode)
    : path_(path)
{
    createFolderOneLevel(path);
    stream_.open(path, openModeFor(mode));
    if (!stream_.is_open())
        throw EBinaryFileError((mode == fmCreate ? "Cannot create file " : "Cannot open file ") + path);
}

bool TBinaryFile::WriteVariant(const platform::Variant& value)
{
    try {
        const auto& bytes = value.bytes();
        // The high bound counts bytes from the start: the whole array for the low bound 1.
        const auto count = std::min<std::size_t>(std::max(value.highBound(), 0), bytes.size());
        stream_.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(count));
        stream_.flush();
        // A failed write or flush leaves the stream in a failed state, and that is what turns into
        // false here.
        return bool(stream_);
    } catch (const std::exception&) {
        return false;
    }
}

void TBinaryFile::ReadVariant(platform::Variant& value)
{
    // Reading always starts at byte 0, whatever the stream position was left at.
    stream_.seekg(0);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream_),
                                          std::istreambuf_iterator<char>()};
    // Only a hard read error raises. Reaching the end of the file is the normal way this read
    // finishes.
    if (stream_.bad())
        throw EBinaryFileError("Read error on \"" + path_ + "\"");
    // The low bound 1 makes the high bound equal the file size, which is the count WriteVariant
    // writes back.
    value = platform::Variant::byteArray(1, bytes);
}

} // namespace client
