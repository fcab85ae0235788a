// Files of the work folder and entries of a form package, as header and protocol steps see them.
#pragma once

#include <string>
#include <vector>

namespace client::package_files {

// Creates the work folder when it is missing (one level);
// ECreateDirectoryError "Erro ao criar o diretório de trabalho." when it cannot.
void EnsureWorkFolder(const std::string& workFolder);

// The path of the file of that name in the folder, whatever the letter case it was
// written in (an archive may store "HEADER.CFG"); empty when there is none.
std::string FindFile(const std::string& folder, const std::string& name);

// Removes the file when it is there; failures are left for the next step to find.
void RemoveQuietly(const std::string& path);

// Removes every file of that name in the folder, whatever its letter case.
void RemoveFile(const std::string& folder, const std::string& name);

// The package's entry names in archive order; the archive routines' failures propagate.
std::vector<std::string> Entries(const std::string& packagePath);

// How many entries carry the name, compared without regard to case as the archive
// component compares names when it expands or replaces entries.
int CountNamed(const std::vector<std::string>& entries, const std::string& name);

// True when an entry other than the header and the protocol record is present: the
// form file itself.
bool HoldsFormFile(const std::vector<std::string>& entries);

} // namespace client::package_files
