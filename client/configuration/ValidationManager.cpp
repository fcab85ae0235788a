// Takes the form header out of a package, checks it and finds a package's protocol record.
#include "client/configuration/ValidationManager.h"

#include "client/configuration/FormHeader.h"
#include "client/configuration/OriginCode.h"
#include "client/configuration/PackageFiles.h"
#include "client/configuration/ProtocolRecord.h"
#include "client/errors/Exceptions.h"
#include "compression/QorCompressVariants.h"
#include "foundation/GeneralUtilities.h"
#include "platform/Files.h"
#include "platform/Formatting.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace client {

namespace {

namespace fh = form_header;
namespace pr = protocol_record;

constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;

struct HeaderKey {
    const char* section;
    const char* key;
};

// The keys a complete header holds, in the order they are checked.
constexpr std::array<HeaderKey, 16> RequiredKeys{{
    {fh::Document, fh::SystemCode},
    {fh::Document, fh::SystemVersion},
    {fh::Document, fh::SendingMedium},
    {fh::Document, fh::HostAddress},
    {fh::Document, fh::HostName},
    {fh::Document, fh::FormType},
    {fh::Document, fh::FormName},
    {fh::Document, fh::FormVersion},
    {fh::Document, fh::PackageFile},
    {fh::Document, fh::OperatingSystem},
    {fh::Document, fh::ComputerConfiguration},
    {fh::User, fh::ApplicantType},
    {fh::User, fh::ApplicantId},
    {fh::User, fh::AgencyId},
    {fh::User, fh::ApplicantName},
    {fh::Controls, fh::ControlCode},
}};

// By the millisecond, the clock's own step: the clock and a date text read back reach the
// same moment by different sums, which may differ in the last bit of a double.
bool laterThan(double dateTime, double moment)
{
    return std::llround(dateTime * MSecsPerDay) > std::llround(moment * MSecsPerDay);
}

// Dates loaded here are shown to the reception server; one in the future is taken for
// a wrong clock and replaced by the present moment.
std::string clampedUpdateDate(const std::string& text, double now)
{
    if (text.empty())
        return text;
    if (laterThan(platform::strToDateTime(text), now))
        return platform::formatDateTime(foundation::DateTimeFormat, now);
    return text;
}

} // namespace

TValidationManager::TValidationManager()
    : TValidationManager(foundation::WorkFolder())
{
}

TValidationManager::TValidationManager(std::string workFolder)
    : Now(platform::now), workFolder_(std::move(workFolder))
{
}

TValidationManager::~TValidationManager() = default;

void TValidationManager::ExtractHeaderFile()
{
    package_files::EnsureWorkFolder(workFolder_);
    // A header left by an earlier run must not pass for this package's own.
    package_files::RemoveFile(workFolder_, fh::FileName);
    try {
        // Two entries of that name would be written to one file, the last one winning:
        // a form file named like the header must not replace it.
        if (package_files::CountNamed(package_files::Entries(PackagePath), fh::FileName) > 1)
            throw std::runtime_error("o pacote possui mais de uma entrada " + std::string(fh::FileName));
        compression::ExpandArchiveFiles(foundation::StringToVariantArray(fh::FileName),
                                        PackagePath, workFolder_, true);
    } catch (const std::exception& error) {
        package_files::RemoveQuietly(HeaderPath);
        throw EExpandFileError("Erro ao extrair o arquivo de header de \"" + PackagePath
                               + "\" Erro: " + error.what() + ".");
    }
    const std::string extracted = package_files::FindFile(workFolder_, fh::FileName);
    if (extracted.empty())
        throw ERenameFileError("O arquivo " + PackagePath + ") não possui o arquivo de controle (header) ("
                               + fh::FileName + ").");
    if (!platform::renameNoReplace(extracted, HeaderPath))
        throw ERenameFileError("Erro ao renomear o arquivo de header para \"" + HeaderPath + "\".");
}

bool TValidationManager::ValidateHeader(std::uint8_t mode)
{
    headerFile_ = std::make_unique<TConfigurationFile>(HeaderPath, false);
    bool valid = true;
    if (mode == 0 || mode == 1) {
        std::string stored;
        std::string computed;
        try {
            stored = headerFile_->ReadText(fh::Document, fh::OriginCode);
            computed = ComputeOriginCode(PackageName);
        } catch (const std::exception& error) {
            if (mode != 0)
                throw;
            headerFile_.reset();
            throw EGeneralError("Origem informada = " + stored + " - Origem calculada = " + computed
                                + " - Exceção = " + error.what());
        }
        valid = stored == computed;
        if (mode == 0 && !valid) {
            headerFile_.reset();
            throw EGeneralError("Origem informada = " + stored + " - Origem calculada = " + computed);
        }
        for (std::size_t i = 0; mode == 1 && valid && i < RequiredKeys.size(); ++i)
            valid = headerFile_->ValueExists(RequiredKeys[i].section, RequiredKeys[i].key);
    }
    if (valid)
        valid = LoadHeader();
    headerFile_.reset();
    package_files::RemoveQuietly(HeaderPath);
    return valid;
}

bool TValidationManager::LoadHeader()
{
    foundation::SetDateFormats();
    auto read = [this](const char* section, const char* key) {
        return headerFile_->ReadText(section, key);
    };
    Header.SystemCode = read(fh::Document, fh::SystemCode);
    Header.SystemVersion = read(fh::Document, fh::SystemVersion);
    Header.SendingMedium = read(fh::Document, fh::SendingMedium);
    Header.UpdateDate = read(fh::Document, fh::UpdateDate);
    Header.HostAddress = read(fh::Document, fh::HostAddress);
    Header.HostName = read(fh::Document, fh::HostName);
    Header.FormType = read(fh::Document, fh::FormType);
    Header.FormName = read(fh::Document, fh::FormName);
    Header.FormVersion = read(fh::Document, fh::FormVersion);
    Header.OriginCode = read(fh::Document, fh::OriginCode);
    Header.FileName = read(fh::Document, fh::PackageFile);
    Header.OperatingSystem = read(fh::Document, fh::OperatingSystem);
    Header.ComputerConfiguration = read(fh::Document, fh::ComputerConfiguration);
    Header.ApplicantType = read(fh::User, fh::ApplicantType);
    Header.ApplicantId = read(fh::User, fh::ApplicantId);
    Header.AgencyId = read(fh::User, fh::AgencyId);
    Header.ApplicantName = read(fh::User, fh::ApplicantName);
    Header.ControlCode = read(fh::Controls, fh::ControlCode);
    Header.UpdateDate = clampedUpdateDate(Header.UpdateDate, Now());
    return true;
}

bool TValidationManager::ExtractProtocolFile()
{
    bool sent = false;
    try {
        // A form file that happens to be named like the record does not make a package
        // sent: a sent package holds its form file beside the record.
        const auto entries = package_files::Entries(PackagePath);
        sent = compression::ArchiveContainsFile(PackagePath, pr::FileName)
               && package_files::HoldsFormFile(entries);
    } catch (const std::exception&) {
        throw ECompressSearchError("Erro ao procurar pelo arquivo de protocolo.");
    }
    if (!sent)
        return false;
    package_files::EnsureWorkFolder(workFolder_);
    // Whatever record an earlier run left must never be read as this package's.
    package_files::RemoveFile(workFolder_, pr::FileName);
    try {
        compression::ExpandArchiveFiles(foundation::StringToVariantArray(pr::FileName),
                                        PackagePath, workFolder_, true);
        if (!std::filesystem::is_regular_file(workFolder_ + pr::FileName))
            throw std::runtime_error("record not written");
    } catch (const std::exception&) {
        foundation::DeleteFilesByMask(workFolder_ + "*.rec");
        throw EExpandFileError("Erro ao extrair o arquivo de protocolo de \"" + PackagePath + "\".");
    }
    return true;
}

bool TValidationManager::ReadProtocolFile(platform::Variant& protocolData)
{
    const std::string recordPath = workFolder_ + pr::FileName;
    // Reading a record that is not there would give empty values, and a package that
    // seems sent with nothing to show.
    if (!std::filesystem::is_regular_file(recordPath))
        return false;
    bool read = true;
    try {
        foundation::SetDateFormats();
        pr::Read(recordPath, protocolData);
    } catch (const std::exception&) {
        read = false;
    }
    package_files::RemoveQuietly(recordPath);
    return read;
}

} // namespace client
