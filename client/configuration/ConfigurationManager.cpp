// The client configuration file: the list of reception servers kept between runs.
#include "client/configuration/ConfigurationManager.h"

#include "client/configuration/BinaryFile.h"
#include "client/errors/Exceptions.h"
#include "client/configuration/DataPacketTable.h"
#include "client/transport/ServerList.h"
#include "foundation/GeneralUtilities.h"
#include "platform/Files.h"
#include "platform/Formatting.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace client {

namespace {

// The error code form returns false instead of throwing when the path cannot be examined. A folder
// with this name also counts as missing.
bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A read-only file is not deleted, whatever the folder allows: its attributes must be
// reset first.
void deleteFile(const std::string& path)
{
    // The runtime_error raised here is caught in SaveClientConfiguration and reported there as
    // EConfigurationError.
    if (platform::isReadOnly(path))
        throw std::runtime_error("read-only file " + path);
    std::filesystem::remove(path);
}

// The settings table's first row, field by field; a missing field or row reads as empty.
class SettingsRow {
public:
    // The table is held by reference, so the table must outlive the row object.
    explicit SettingsRow(const DataPacketTable& table) : table_(table) {}

    std::string text(const char* field) const
    {
        // Field names match without regard to case, so "nro_porta" finds NRO_PORTA.
        const int index = table_.fieldIndex(field);
        if (table_.rowCount() == 0 || index < 0)
            return {};
        // A null cell reads as empty, the same as a missing row or field.
        return table_.value(0, index).value_or("");
    }
    int integer(const char* field) const
    {
        const std::string value = text(field);
        // Empty text gives 0 without calling the converter at all.
        return value.empty() ? 0 : platform::strToInt(value);
    }
    double real(const char* field) const
    {
        const std::string value = text(field);
        return value.empty() ? 0 : platform::strToFloat(value);
    }
    // Only an exact capital "S" is true. "s", "N" and empty text all read as false.
    bool flag(const char* field) const { return text(field) == "S"; }

private:
    const DataPacketTable& table_;
};

std::string withTrailingSeparator(std::string folder)
{
    // Only a forward slash counts as the separator. "" becomes "/", and "saida" becomes "saida/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

void TConfigurationManager::ReadServerSettings(const std::string& path)
{
    try {
        settings_.LocalHostName = foundation::GetLocalHostName();
        settings_.LocalIPAddress = foundation::GetLocalIPAddress();
    } catch (const std::exception&) {
        // If either lookup fails, both fields become "Indefinido", even when the host name had
        // already been read.
        settings_.LocalHostName = settings_.LocalIPAddress = "Indefinido";
    }
    // The host fields are set before this check, so a missing file leaves them updated while every
    // other setting keeps its earlier value.
    if (!fileExists(path))
        throw EConfigurationError("O arquivo de configurações (" + path + ") não foi encontrado.");
    // A malformed file raises EDataPacketError from here. It is not wrapped into
    // EConfigurationError.
    const DataPacketTable table = DataPacketTable::load(path);
    const SettingsRow row(table);
    settings_.NickName = row.text("TXT_NICK_NAME");
    settings_.Port = row.integer("NRO_PORTA");
    settings_.MaxConnections = row.integer("NRO_CONEXOES");
    settings_.TimeOut = row.integer("NRO_TIMEOUT");
    settings_.OutputFolder = withTrailingSeparator(row.text("DSC_DIRETORIO_SAIDA"));
    settings_.DatabaseServerName = row.text("NME_SERVIDOR");
    settings_.DatabaseUserName = row.text("NME_USUARIO");
    settings_.StoredDatabasePassword = row.text("DSC_SENHA");
    settings_.UpdateConfiguration = row.flag("STA_ATUALIZA_ARQ_CFG");
    settings_.MinimumFreeDiskPercentage = row.real("NRO_PERC_DISCO_LIVRE");
    settings_.DiskUseAlarm = row.flag("STA_ALARME_DISK_USE");
    settings_.DiskSpaceAlarm = row.flag("STA_ALARME_DISK_SPACE");
    settings_.DatabaseDisconnectAlarm = row.flag("STA_ALARME_DB_DISCONNECT");
    settings_.DatabaseAccessAlarm = row.flag("STA_ALARME_DB_ACCESS");
    settings_.LogConnectionStatus = row.flag("STA_LOG_STATUS_CONEXOES");
}

void TConfigurationManager::LoadClientConfiguration(const std::string& path)
{
    // The value is reset first, so any failure below leaves the configuration null rather than
    // holding an older one.
    clientConfiguration_ = platform::Variant::null();
    if (!fileExists(path))
        throw EConfigurationError("O arquivo de configurações (" + path + ") não foi encontrado.");
    // The file is opened outside the try block, so an open failure leaves this method as
    // EBinaryFileError.
    TBinaryFile file(path, fmOpenRead | fmShareExclusive);
    try {
        platform::Variant bytes;
        file.ReadVariant(bytes);
        // Bytes the broker could not take as its server list are no configuration.
        ServerList::fromVariant(bytes);
        // The bytes are assigned only after the check passes.
        clientConfiguration_ = bytes;
    } catch (const std::exception&) {
        throw EConfigurationError("Erro na leitura do arquivo de configurações (" + path + ").");
    }
}

void TConfigurationManager::SaveClientConfiguration(const std::string& path,
                                                    const platform::Variant& value)
{
    try {
        // The file in place stays as it is unless the new bytes are a server list.
        ServerList::fromVariant(value);
        if (fileExists(path))
            deleteFile(path);
        // fmCreate also creates the file's folder, one level only, when it is missing.
        TBinaryFile file(path, fmCreate);
        file.WriteVariant(value);
    } catch (const std::exception&) {
        throw EConfigurationError("Erro ao criar o arquivo de configurações (" + path + ").");
    }
}

} // namespace client
