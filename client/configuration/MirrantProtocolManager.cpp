// Records a package's protocol data inside the package itself, as its entry "protocolo.rec".
#include "client/configuration/MirrantProtocolManager.h"

#include "client/configuration/PackageFiles.h"
#include "client/configuration/ProtocolRecord.h"
#include "client/errors/Exceptions.h"
#include "compression/QorCompressVariants.h"
#include "foundation/GeneralUtilities.h"

#include <filesystem>
#include <utility>

namespace client {

namespace pr = protocol_record;

namespace {

// An entry already named like the record (the form file itself, or an earlier record)
// would be replaced by it and lost. A package that cannot be listed cannot take the
// record either.
bool holdsRecordEntry(const std::string& packagePath)
{
    try {
        return package_files::CountNamed(package_files::Entries(packagePath), pr::FileName) > 0;
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace

TMirrantProtocolManager::TMirrantProtocolManager()
    : TMirrantProtocolManager(foundation::WorkFolder())
{
}

TMirrantProtocolManager::TMirrantProtocolManager(std::string workFolder)
    : workFolder_(std::move(workFolder))
{
}

void TMirrantProtocolManager::RegisterProtocol(std::uint8_t target, std::uint8_t)
{
    if (target != 1 || ProtocolData.isNull())
        return;
    const std::string recordPath = workFolder_ + pr::FileName;
    try {
        WriteRecord(recordPath);
    } catch (const std::exception&) {
        throw EProtocolError(FailureText("Problemas ao criar o arquivo com os dados da transmissão!"));
    }
    try {
        AddRecordToPackage(recordPath);
    } catch (...) {
        package_files::RemoveQuietly(recordPath);
        throw;
    }
    package_files::RemoveQuietly(recordPath);
}

void TMirrantProtocolManager::WriteRecord(const std::string& recordPath)
{
    // The ini layer keeps the lines it finds: a record left by an earlier run must go first.
    package_files::RemoveFile(workFolder_, pr::FileName);
    pr::Write(recordPath, ProtocolData);
}

void TMirrantProtocolManager::AddRecordToPackage(const std::string& recordPath)
{
    if (!std::filesystem::is_regular_file(recordPath))
        throw EProtocolError(FailureText("Problemas ao criar o arquivo com os dados da transmissão!"));
    if (!std::filesystem::is_regular_file(PackagePath))
        throw EProtocolError(FailureText("O arquivo transmitido não foi encontrado!"));
    if (holdsRecordEntry(PackagePath)
        || !compression::AddFilesToArchiveChecked(foundation::StringToVariantArray(recordPath), PackagePath))
        throw EProtocolError(FailureText("Problemas ao compactar o arquivo com os dados da transmissão!"));
}

std::string TMirrantProtocolManager::FailureText(const std::string& problem) const
{
    std::string fileName;
    try {
        fileName = ProtocolData.get(1).toText();
    } catch (const std::exception&) {
    }
    return "Erro ao protocolar a transmissão do arquivo \"" + fileName + "\". " + problem;
}

} // namespace client
