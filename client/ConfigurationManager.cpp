// The client configuration file: the list of reception servers kept between runs.
#include "client/ConfigurationManager.h"

#include "client/BinaryFile.h"
#include "client/Exceptions.h"
#include "platform/Files.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace client {

namespace {

bool fileExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports false instead of throwing when the path cannot be examined.
    return std::filesystem::is_regular_file(path, error);
}

// A read-only file is not deleted, whatever the folder allows: its attributes must be
// reset first.
void deleteFile(const std::string& path)
{
    // Save catches this exception and turns it into an EConfigurationError.
    if (platform::isReadOnly(path))
        throw std::runtime_error("read-only file " + path);
    std::filesystem::remove(path);
}

} // namespace

void TConfigurationManager::LoadClientConfiguration(const std::string& path)
{
    // Cleared first, so a failed load leaves the configuration null rather than the previous one.
    clientConfiguration_ = platform::Variant::null();
    if (!fileExists(path))
        throw EConfigurationError("O arquivo de configurações (" + path + ") não foi encontrado.");
    TBinaryFile file(path, fmOpenRead | fmShareExclusive);
    try {
        platform::Variant bytes;
        file.ReadVariant(bytes);
        clientConfiguration_ = bytes;
    } catch (const std::exception&) {
        throw EConfigurationError("Erro na leitura do arquivo de configurações (" + path + ").");
    }
}

void TConfigurationManager::SaveClientConfiguration(const std::string& path,
                                                    const platform::Variant& value)
{
    try {
        // The old file is deleted before the new one is created; a read-only old file stops the
        // save here.
        if (fileExists(path))
            deleteFile(path);
        TBinaryFile file(path, fmCreate);
        file.WriteVariant(value);
    } catch (const std::exception&) {
        // Any std::exception from deleting, creating or writing becomes this error naming the
        // path.
        throw EConfigurationError("Erro ao criar o arquivo de configurações (" + path + ").");
    }
}

} // namespace client
