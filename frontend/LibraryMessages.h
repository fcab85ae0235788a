// Texts about the libraries beside the program, shared by every place that loads one.
#pragma once

#include <string>

namespace frontend {

// "A biblioteca ... não foi encontrada": the library file itself is missing.
std::string libraryMissingMessage(const std::string& libraryPath);
// "Erro ao carregar o arquivo ...": the library lacks an export.
std::string reinstallMessage(const std::string& libraryFile);
// MirrantClient.so is not in `folder`.
std::string clientLibraryMissingMessage(const std::string& folder);
// MirrantClient.so lacks an export.
std::string clientLibraryOutdatedMessage();

} // namespace frontend
