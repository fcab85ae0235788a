// Typed reading and writing of one ini file, such as the form header or the protocol record.
#pragma once

#include "platform/IniFile.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace client {

// Kinds of value of ReadValue and WriteValue.
inline constexpr std::uint8_t ivInteger = 0;
inline constexpr std::uint8_t ivBoolean = 1;
inline constexpr std::uint8_t ivText = 2;

class TConfigurationFile {
public:
    // Opens the ini file, creating its folder first (one level) when asked; a folder that
    // cannot be created shows up only when the file is written. EIniFileError on failure.
    TConfigurationFile(const std::string& path, bool createFolder);
    ~TConfigurationFile();
    TConfigurationFile(const TConfigurationFile&) = delete;
    TConfigurationFile& operator=(const TConfigurationFile&) = delete;

    // A key is present when reading it with the default "erro" gives anything else, so a
    // key holding the text "erro" counts as missing.
    bool ValueExists(const std::string& section, const std::string& key);
    // Integer (default 0), Boolean (default false) or text (default empty); other kinds
    // leave the value untouched.
    void ReadValue(const std::string& section, const std::string& key,
                   platform::Variant& value, std::uint8_t kind);
    // The text of a key, empty when it is missing.
    std::string ReadText(const std::string& section, const std::string& key);
    // Writes the value converted to the kind; false on any failure, nothing raised; other
    // kinds write nothing and give true.
    bool WriteValue(const std::string& section, const std::string& key, std::uint8_t kind,
                    const platform::Variant& value);
    // Writes the texts in order, the file once and whole (see platform::IniFile::writeStrings);
    // EIniFileError when it cannot be written.
    void WriteTexts(const std::vector<platform::IniValue>& values);

private:
    std::unique_ptr<platform::IniFile> ini_;
    std::string path_;
};

} // namespace client
