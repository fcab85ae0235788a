// Profile (ini) files as the Windows profile functions read and write them.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// One value of a profile file.
struct IniValue {
    std::string section;
    std::string key;
    std::string value;
};

// A profile file that cannot be written ("Unable to write to <path>").
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One profile file. Text in and out is UTF-8; the file holds Windows-1252 bytes with CRLF
// line ends. Every call reads the file afresh and every change rewrites it at once, in
// place, keeping the other lines as they were. Section and key names compare
// case-insensitively, accented letters included; names and values are trimmed; a value
// enclosed in matching single or double quotes loses them; of duplicate sections or keys
// the first counts. Lines starting with ";" are comments.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal or "$" hex text; the default when missing or not a number.
    int readInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // An integer that is not 0.
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Replaces the first such key in place, or adds it at the end of its section, or adds
    // the section at the end of the file. Line breaks in the value are written as blanks.
    // IniError when the file cannot be written.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    // The same for several values, in order, with the file written once: whole, through a
    // temporary file renamed over it, so it never holds only some of them.
    void writeStrings(const std::vector<IniValue>& values);
    void writeInteger(const std::string& section, const std::string& key, int value);
    void writeBool(const std::string& section, const std::string& key, bool value);   // "1" / "0"

    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(const std::string& section) const;
    bool sectionExists(const std::string& section) const;
    void deleteKey(const std::string& section, const std::string& key);
    void eraseSection(const std::string& section);

private:
    std::vector<std::string> load() const;
    void save(const std::vector<std::string>& lines) const;
    static void put(std::vector<std::string>& lines, const std::string& section, const std::string& key,
                    const std::string& value);

    std::string path_;
};

} // namespace platform
