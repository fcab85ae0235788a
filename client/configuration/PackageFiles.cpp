// Files of the work folder and entries of a form package, as header and protocol steps see them.
#include "client/configuration/PackageFiles.h"

#include "client/configuration/FormHeader.h"
#include "client/configuration/ProtocolRecord.h"
#include "client/errors/Exceptions.h"
#include "compression/QorCompress.h"
#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace client::package_files {

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(const std::string& a, const std::string& b)
{
    // The four-iterator std::equal also compares lengths, so "header.cfg" and "header.cfg.bak"
    // never count as the same name; only ASCII letters are folded, so accented letters must match
    // exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

void EnsureWorkFolder(const std::string& workFolder)
{
    std::error_code error;
    if (std::filesystem::is_directory(workFolder, error))
        return;
    std::filesystem::create_directory(workFolder, error);
    // create_directory reports no error when something of that name already exists, so the second
    // is_directory check is what catches a plain file standing where the folder should be.
    if (error || !std::filesystem::is_directory(workFolder, error))
        throw ECreateDirectoryError("Erro ao criar o diretório de trabalho.");
}

std::string FindFile(const std::string& folder, const std::string& name)
{
    // The result is folder + found, so the folder must end in a separator; when several files
    // match in different cases, the first one listed wins.
    for (const std::string& found : platform::filesMatching(folder, "*"))
        if (sameName(found, name))
            return folder + found;
    return {};
}

void RemoveQuietly(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

void RemoveFile(const std::string& folder, const std::string& name)
{
    // Looks the name up again after each removal so that copies that differ only in case, such as
    // "header.cfg" and "HEADER.CFG", all go; the loop stops at the first removal that fails, so a
    // file that cannot be deleted does not make it spin.
    for (std::string path = FindFile(folder, name); !path.empty(); path = FindFile(folder, name)) {
        std::error_code error;
        if (!std::filesystem::remove(path, error))
            return;
    }
}

std::vector<std::string> Entries(const std::string& packagePath)
{
    return compression::qor::ListArchiveFiles(packagePath);
}

int CountNamed(const std::vector<std::string>& entries, const std::string& name)
{
    return int(std::count_if(entries.begin(), entries.end(),
                             [&name](const std::string& entry) { return sameName(entry, name); }));
}

bool HoldsFormFile(const std::vector<std::string>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
        // Entries carrying either reserved name, in any case, do not count, so an empty package or
        // one holding only the header and the record gives false.
        return !sameName(entry, form_header::FileName) && !sameName(entry, protocol_record::FileName);
    });
}

} // namespace client::package_files
