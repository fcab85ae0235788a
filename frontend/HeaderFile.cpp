// The form header "header.cfg": its keys in writing order, the writer and the reader.
#include "frontend/HeaderFile.h"

#include "client/configuration/FormHeader.h"
#include "client/configuration/OriginCode.h"
#include "foundation/GeneralUtilities.h"
#include "platform/Formatting.h"
#include "platform/IniFile.h"

#include <filesystem>

namespace frontend {

namespace h = client::form_header;

namespace {

// Lets the fixed header values return std::string like every other key's value.
std::string constant(const char* text)
{
    return text;
}

// Cuts at the first " (": "Ficha X (001)" gives "Ficha X". A title with no " (" gives an empty
// name, not the whole title.
std::string formNameOf(const std::string& formTitle)
{
    const auto cut = formTitle.find(" (");
    return cut == std::string::npos ? std::string() : formTitle.substr(0, cut);
}

// "/media/a/pkg.zip" gives "pkg.zip". A path ending in "/" gives an empty name.
std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

HostFacts HostFacts::ofThisMachine()
{
    // Each fact is a lambda, so the time, address and names are taken only when WriteHeaderFile
    // asks for that key, in key order.
    return {
        [] { return platform::formatDateTime(foundation::DateTimeFormat, platform::now()); },
        [] { return foundation::GetLocalIPAddress(); },
        [] { return foundation::GetLocalHostName(); },
        [] { return foundation::GetOSVersionText().text; },
        [] { return foundation::GetMachineDescription(); },
    };
}

std::vector<HeaderKey> headerKeys(const FormIdentity& identity, const std::string& packagePath,
                                  std::function<std::string()> fileCode, const HostFacts& host)
{
    const std::string packageName = fileNameOf(packagePath);
    // Each lambda holds its own copy of `identity` or `packageName`, so the keys stay valid after
    // the caller's values are gone. `fileCode` is moved into the last key, so the code is computed
    // after every other value.
    return {
        {h::Document, h::SystemCode, [] { return constant("BVX"); }},
        {h::Document, h::SystemVersion, [] { return constant("4.0"); }},
        {h::Document, h::SendingMedium, [] { return constant("IN"); }},
        {h::Document, h::UpdateDate, host.now},
        {h::Document, h::HostAddress, host.ipAddress},
        {h::Document, h::HostName, host.hostName},
        {h::Document, h::FormType, [identity] { return identity.requestType; }},
        {h::Document, h::FormName, [identity] { return formNameOf(identity.formTitle); }},
        {h::Document, h::FormVersion, [identity] { return identity.formVersion; }},
        {h::Document, h::OriginCode, [packageName] { return client::ComputeOriginCode(packageName); }},
        {h::Document, h::PackageFile, [packageName] { return packageName; }},
        {h::Document, h::OperatingSystem, host.osText},
        {h::Document, h::ComputerConfiguration, host.machineText},
        {h::User, h::ApplicantType, [] { return constant("F"); }},
        {h::User, h::ApplicantId, [identity] { return identity.applicantId; }},
        {h::User, h::ApplicantName, [identity] { return identity.applicantName; }},
        {h::User, h::AgencyId, [] { return constant("9999999999999999"); }},
        {h::Controls, h::ControlCode, std::move(fileCode)},
    };
}

void WriteHeaderFile(const std::string& headerPath, const std::vector<HeaderKey>& keys)
{
    // A header left by an earlier packing would keep its own keys and order.
    std::error_code ignored;
    // A missing header is not an error here; the error code is dropped.
    std::filesystem::remove(headerPath, ignored);
    // All values are gathered before anything is written. If one of them raises, the old header is
    // already removed and nothing new is written.
    std::vector<platform::IniValue> values;
    for (const HeaderKey& key : keys)
        values.push_back({key.section, key.key, key.value()});
    platform::IniFile(headerPath).writeStrings(values);
}

void WriteFormHeader(const PrincipalFields& fields, const std::string& workFolder, FileCodeLibrary& codeLibrary)
{
    const FormIdentity identity{fields.RequestType, fields.FormTitle, fields.FormVersion, fields.ApplicantId,
                                fields.ApplicantName};
    // The send step has just checked the form against its code; computing it a third time over
    // the whole form would give the same text.
    auto fileCode = [&] { return fields.FileCode.empty() ? codeLibrary.ComputeFileCode(fields.FormPath) : fields.FileCode; };
    WriteHeaderFile(workFolder + client::form_header::FileName,
                    headerKeys(identity, fields.PackagePath, fileCode, HostFacts::ofThisMachine()));
}

HeaderSummary ReadHeaderSummary(const std::string& headerPath)
{
    const platform::IniFile header(headerPath);
    // Missing keys read as "", so a header without a form name or version gives the title " ()".
    return {
        header.readString(h::User, h::ApplicantName, ""),
        header.readString(h::User, h::ApplicantId, ""),
        header.readString(h::Document, h::FormName, "") + " ("
            + header.readString(h::Document, h::FormVersion, "") + ")",
    };
}

} // namespace frontend
