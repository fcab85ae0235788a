// Typed reading and writing of one ini file, such as the form header or the protocol record.
#include "client/configuration/ConfigurationFile.h"

#include "client/errors/Exceptions.h"
#include "platform/IniFile.h"

#include <filesystem>
#include <system_error>

namespace client {

namespace {

// The text that stands for a missing key.
const std::string MissingValue = "erro";

// This works the same way as the BinaryFile helper: one level only, and errors are ignored.
void createFolderOneLevel(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        std::filesystem::create_directory(folder, error);
}

} // namespace

TConfigurationFile::TConfigurationFile(const std::string& path, bool createFolder)
    : path_(path)
{
    try {
        if (createFolder)
            createFolderOneLevel(path);
        // The ini file is opened without checking that it exists, so a missing file simply reads
        // as empty.
        ini_ = std::make_unique<platform::IniFile>(path);
    } catch (const std::exception& error) {
        // Any std::exception raised while making the folder or opening the file reaches callers as
        // EIniFileError, with the same text.
        throw EIniFileError(error.what());
    }
}

// Every change reaches the disk when it is made, so closing has nothing left to write.
TConfigurationFile::~TConfigurationFile() = default;

bool TConfigurationFile::ValueExists(const std::string& section, const std::string& key)
{
    // A key is found by asking for it with a sentinel default and checking whether that default
    // came back.
    return ini_->readString(section, key, MissingValue) != MissingValue;
}

void TConfigurationFile::ReadValue(const std::string& section, const std::string& key,
                                   platform::Variant& value, std::uint8_t kind)
{
    switch (kind) {
    case ivInteger:
        // The result is narrowed to std::int32_t, so the variant always holds a 32-bit integer.
        value = platform::Variant(std::int32_t(ini_->readInteger(section, key, 0)));
        break;
    case ivBoolean:
        value = platform::Variant(ini_->readBool(section, key, false));
        break;
    case ivText:
        value = platform::Variant(ini_->readString(section, key, ""));
        break;
    default:
        break;
    }
}

std::string TConfigurationFile::ReadText(const std::string& section, const std::string& key)
{
    return ini_->readString(section, key, "");
}

bool TConfigurationFile::WriteValue(const std::string& section, const std::string& key,
                                    std::uint8_t kind, const platform::Variant& value)
{
    try {
        switch (kind) {
        case ivInteger:
            // The conversions toInt32, toBool and toText may throw on a variant of another kind.
            // The catch below turns that into false.
            ini_->writeInteger(section, key, value.toInt32());
            break;
        case ivBoolean:
            ini_->writeBool(section, key, value.toBool());
            break;
        case ivText:
            ini_->writeString(section, key, value.toText());
            break;
        default:
            break;
        }
        // Reaching this line means the ini layer accepted the write. Unknown kinds also get here
        // and report success.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TConfigurationFile::WriteTexts(const std::vector<platform::IniValue>& values)
{
    try {
        ini_->writeStrings(values);
    } catch (const platform::IniError& error) {
        // Only platform::IniError is translated. Any other exception passes through to the caller
        // unchanged.
        throw EIniFileError(error.what());
    }
}

} // namespace client
