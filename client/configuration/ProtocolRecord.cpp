// The protocol record's format: which element goes under which key, and how it is spelled.
#include "client/configuration/ProtocolRecord.h"

#include "client/configuration/ConfigurationFile.h"
#include "platform/Formatting.h"

#include <utility>

namespace client::protocol_record {

namespace {

// The message goes on one ini line: its line breaks are spelled out.
std::string withSpelledLineBreaks(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 6))
        text.replace(at, 2, "<CRLF>");
    return text;
}

// The key and the element it comes from (protocol data numbered from 1), in file order.
struct RecordKey {
    const char* section;
    const char* key;
    int element;
};

constexpr RecordKey RecordKeys[] = {
    {Document, PackageFile, 1},
    {Document, FileSize, 9},
    {Document, UpdateDate, 10},
    {Document, HostAddress, 2},
    {Document, ProtocolNumber, 3},
    {Document, TransmissionStart, 11},
    {Document, TransmissionEnd, 4},
    {Document, FormType, 12},
    {Document, FormName, 5},
    {Document, FormVersion, 6},
    {Document, FormMessage, 14},
    {User, ApplicantId, 7},
    {User, AgencyId, 13},
    {User, ApplicantName, 8},
};

std::string recordValue(const platform::Variant& data, int element)
{
    const platform::Variant value = data.get(element);
    if (element == 4 || element == 11)
        return platform::formatDateTime(DateTimeFormat, value.toDate());
    if (element == 14)
        return withSpelledLineBreaks(value.toText());
    return value.toText();
}

} // namespace

void Write(const std::string& path, const platform::Variant& protocolData)
{
    std::vector<platform::IniValue> values;
    for (const RecordKey& key : RecordKeys)
        values.push_back({key.section, key.key, recordValue(protocolData, key.element)});
    TConfigurationFile(path, true).WriteTexts(values);
}

void Read(const std::string& path, platform::Variant& protocolData)
{
    TConfigurationFile record(path, false);
    const std::pair<int, const char*> documentKeys[] = {
        {1, PackageFile}, {2, HostAddress}, {4, TransmissionEnd},
        {3, ProtocolNumber}, {5, FormName}, {6, FormVersion}};
    for (const auto& [element, key] : documentKeys)
        protocolData.put(element, record.ReadText(Document, key));
    protocolData.put(8, record.ReadText(User, ApplicantName));
    protocolData.put(7, record.ReadText(User, ApplicantId));
}

} // namespace client::protocol_record
