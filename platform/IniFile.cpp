// Profile (ini) files as the Windows profile functions read and write them.
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Formatting.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace platform {

namespace {

using Lines = std::vector<std::string>;

// Windows-1252 lower case of one byte: ASCII, the Latin-1 letters and the four pairs above 0x80.
unsigned char folded(unsigned char c)
{
    // Letters here differ from their lower case by 0x20, such as 0xC9 to 0xE9; 0xD7, which sits in
    // that range, is no letter and stays as it is.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    // These four capitals do not sit 0x20 below their lower case, so each is mapped on its own.
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

// Bytes are compared one by one, so both names must already be Windows-1252; callers convert UTF-8
// names before looking them up.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(static_cast<unsigned char>(a[i])) != folded(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The name of a section header line, or nothing for other lines.
std::optional<std::string> sectionOf(const std::string& line)
{
    // A header is any trimmed line starting with '['. Its name is the trimmed text up to the first
    // ']', or to the end when there is none: "[ Main ] x" gives "Main".
    const std::string text = trim(line);
    if (text.empty() || text[0] != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    return trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The key of a "key=value" line, or nothing for other lines.
std::optional<std::string> keyOf(const std::string& line)
{
    const std::string text = trim(line);
    const std::size_t equals = text.find('=');
    // The key is the trimmed text before the first '=', so "a=b=c" has key "a" and value "b=c".
    if (text.empty() || text[0] == ';' || text[0] == '[' || equals == std::string::npos)
        return std::nullopt;
    return trim(text.substr(0, equals));
}

struct SectionRange {
    std::size_t header;   // index of the "[name]" line
    std::size_t end;      // one past its last line
};

std::optional<SectionRange> findSection(const Lines& lines, const std::string& section)
{
    // Only the first matching header counts. Its range runs up to the next header line, with blank
    // and comment lines included.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionOf(lines[end]))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const Lines& lines, const SectionRange& range, const std::string& key)
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto name = keyOf(lines[i]);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

std::string textOf(const Lines& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::string unquoted(std::string value)
{
    // Quotes are removed only when both ends hold the same quote mark; a lone quote character is
    // kept.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

Lines IniFile::load() const
{
    // A file that cannot be opened reads as no lines, the same as an empty one.
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Lines lines;
    std::size_t start = 0;
    // Lines are split on LF and a trailing CR is dropped, so LF and CRLF files both load. A final
    // LF adds no empty line, because start then equals the size.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void IniFile::save(const Lines& lines) const
{
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << textOf(lines);
    // The stream is closed before it is checked, so a failure while flushing also raises IniError.
    out.close();
    if (!out)
        throw IniError("Unable to write to " + path_);
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    const Lines lines = load();
    const auto range = findSection(lines, utf8ToCp1252(section));
    const auto at = range ? findKey(lines, *range, utf8ToCp1252(key)) : std::nullopt;
    if (!at)
        return defaultValue;
    const std::string& line = lines[*at];
    // The value is everything after the first '=', trimmed first and only then unquoted.
    return cp1252ToUtf8(unquoted(trim(line.substr(line.find('=') + 1))));
}

int IniFile::readInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    // A missing key comes back as empty text; the default is used only when strToInt throws
    // ConvertError.
    const std::string text = readString(section, key, "");
    try {
        return strToInt(text);
    } catch (const ConvertError&) {
        return defaultValue;
    }
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // The default passes through as 1 or 0. Text "2" reads true, and text that is not a number
    // gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::put(Lines& lines, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string sectionName = utf8ToCp1252(trim(section));
    const std::string keyName = utf8ToCp1252(trim(key));
    // A line break inside a value would start a new key or section of its own making.
    std::string bytes = utf8ToCp1252(value);
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const auto range = findSection(lines, sectionName);
    if (!range) {
        // A new section goes at the very end of the file, with no blank line added before it.
        lines.push_back("[" + sectionName + "]");
        lines.push_back(keyName + "=" + bytes);
    } else if (const auto at = findKey(lines, *range, keyName)) {
        // The replaced line keeps the key exactly as the file spells it, case and all, and takes
        // the new value.
        lines[*at] = *keyOf(lines[*at]) + "=" + bytes;
    } else {
        // After the section's last non-blank line, so blank lines stay between sections.
        std::size_t insertAt = range->end;
        // Take a header at 0, "a=1" at 1, a blank line at 2 and the next header at 3. The end is
        // 3, insertAt steps back to 2, and the new key lands after "a=1" with the blank line kept
        // before the next header.
        while (insertAt > range->header + 1 && trim(lines[insertAt - 1]).empty())
            --insertAt;
        lines.insert(lines.begin() + static_cast<long>(insertAt), keyName + "=" + bytes);
    }
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    Lines lines = load();
    put(lines, section, key, value);
    save(lines);
}

void IniFile::writeStrings(const std::vector<IniValue>& values)
{
    Lines lines = load();
    for (const IniValue& value : values)
        put(lines, value.section, value.key, value.value);
    // replaceFile writes the whole text at once; when it returns false the file is left unchanged
    // and IniError is thrown.
    if (!replaceFile(path_, textOf(lines)))
        throw IniError("Unable to write to " + path_);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::sectionNames() const
{
    std::vector<std::string> names;
    // Every header line is listed, so duplicate sections appear once for each time they occur.
    for (const std::string& line : load())
        if (const auto name = sectionOf(line))
            names.push_back(cp1252ToUtf8(*name));
    return names;
}

std::vector<std::string> IniFile::keyNames(const std::string& section) const
{
    const Lines lines = load();
    std::vector<std::string> names;
    // Keys come only from the first matching section, in file order, duplicates included.
    if (const auto range = findSection(lines, utf8ToCp1252(section)))
        for (std::size_t i = range->header + 1; i < range->end; ++i)
            if (const auto name = keyOf(lines[i]))
                names.push_back(cp1252ToUtf8(*name));
    return names;
}

bool IniFile::sectionExists(const std::string& section) const
{
    return findSection(load(), utf8ToCp1252(section)).has_value();
}

void IniFile::deleteKey(const std::string& section, const std::string& key)
{
    Lines lines = load();
    const auto range = findSection(lines, utf8ToCp1252(section));
    const auto at = range ? findKey(lines, *range, utf8ToCp1252(key)) : std::nullopt;
    if (!at)
        return;
    // Only the first matching line goes, so a later duplicate key becomes the one that is read.
    lines.erase(lines.begin() + static_cast<long>(*at));
    save(lines);
}

void IniFile::eraseSection(const std::string& section)
{
    Lines lines = load();
    const auto range = findSection(lines, utf8ToCp1252(section));
    if (!range)
        return;
    // The header and every line up to the next header are removed, comments and blank lines
    // included; a later section with the same name remains.
    lines.erase(lines.begin() + static_cast<long>(range->header), lines.begin() + static_cast<long>(range->end));
    save(lines);
}

} // namespace platform
