// Texts about the libraries beside the program.
#include "frontend/LibraryMessages.h"

namespace frontend {

// Takes the full library path, unlike reinstallMessage, which takes only the file name.
std::string libraryMissingMessage(const std::string& libraryPath)
{
    return "A biblioteca " + libraryPath
        + " não foi encontrada. Instale a biblioteca e repita esta operação.";
}

std::string reinstallMessage(const std::string& libraryFile)
{
    return "Erro ao carregar o arquivo " + libraryFile
        + ". Reinstale este arquivo e repita esta operação novamente.";
}

// `folder` is quoted between single quotes inside the text.
std::string clientLibraryMissingMessage(const std::string& folder)
{
    return "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja "
           "instalada no diretório '" + folder + "'.";
}

// Takes no folder, because the file was found but lacks an export.
std::string clientLibraryOutdatedMessage()
{
    return "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja "
           "atualizada.";
}

} // namespace frontend
