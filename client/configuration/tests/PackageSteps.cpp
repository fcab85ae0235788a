// Form headers and real form packages for the header and protocol tests.
#include "PackageSteps.h"

#include "compression/QorCompressVariants.h"
#include "platform/Cp1252.h"
#include "platform/Formatting.h"

#include <gtest/gtest.h>

namespace package_steps {

// The origin code "TirnBYCWC" is the one computed for "abc.bvx", so this header validates only
// against a package of that name (any case). Each section's lines are adjacent, so headerBytes
// writes one block per section.
std::vector<HeaderLine> completeHeader()
{
    return {
        {"Documento", "Código Sistema", "BVX"},
        {"Documento", "Versão Sistema", "4.0"},
        {"Documento", "Meio Envio", "IN"},
        {"Documento", "Data Atualização", "05/03/1999 14:07:31"},
        {"Documento", "Endereço Host", "10.0.0.7"},
        {"Documento", "Nome Host", "estacao"},
        {"Documento", "Tipo Solicitação", "BOL"},
        {"Documento", "Nome Solicitação", "Bolsa de Iniciação"},
        {"Documento", "Versão Solicitação", "1.0"},
        {"Documento", "Origem Solicitação", "TirnBYCWC"},
        {"Documento", "Nome Arquivo", "abc.bvx"},
        {"Documento", "Sistema Operacional", "Linux 6.1"},
        {"Documento", "Configurações Computador", "Processador Intel 686 (1 CPU)"},
        {"Usuário", "Tipo Solicitante", "F"},
        {"Usuário", "Identificação Solicitante", "12345678901"},
        {"Usuário", "Nome Solicitante", "José da Conceição"},
        {"Usuário", "Identificação Tirn", "9999999999999999"},
        {"Controles", "Código", "0A1B2C3D-0000001234"},
    };
}

std::vector<HeaderLine> without(const std::string& key)
{
    auto lines = completeHeader();
    // Key names in completeHeader are all distinct, so at most one line goes. An unknown key
    // leaves the full header.
    std::erase_if(lines, [&key](const HeaderLine& line) { return line.key == key; });
    return lines;
}

std::vector<HeaderLine> with(const std::string& key, const std::string& value)
{
    auto lines = completeHeader();
    // The value is replaced in place, so the key keeps its position in the order. An unknown key
    // leaves the header unchanged.
    for (HeaderLine& line : lines)
        if (line.key == key)
            line.value = value;
    return lines;
}

std::string headerBytes(const std::vector<HeaderLine>& lines)
{
    std::string text;
    std::string section;
    for (const HeaderLine& line : lines) {
        // A new "[section]" line is written only when the section differs from the previous
        // line's. Lines of one section that are not adjacent would therefore open a second block
        // with the same name.
        if (line.section != section) {
            section = line.section;
            text += "[" + section + "]\r\n";
        }
        text += line.key + "=" + line.value + "\r\n";
    }
    // The text is converted once at the end, so accented keys and values such as "Usuário" are
    // written as single Windows-1252 bytes.
    return platform::utf8ToCp1252(text);
}

void makePackage(const std::vector<std::filesystem::path>& files, const std::filesystem::path& package)
{
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.string());
    // The ASSERT inside this void helper returns only from the helper, so the calling test keeps
    // running after the failure.
    ASSERT_TRUE(compression::qor::CreateArchiveFromFilesChecked(names, package.string())) << package;
}

std::vector<std::string> entriesOf(const std::filesystem::path& package)
{
    return compression::qor::ListArchiveFiles(package.string());
}

platform::Variant protocolData()
{
    // Builds a date-time in March 1999 on the given day, with zero milliseconds.
    auto at = [](int day, int hour, int minute, int second) {
        return platform::Variant::date(platform::encodeDateTime({1999, 3, day, hour, minute, second, 0}));
    };
    // As the record test reads them: element 4 is the transmission end and element 11 its start.
    // Element 9 is the size, 10 the update date as text, 12 the type, 13 the Tirn identification
    // and 14 the message.
    auto data = platform::Variant::array(1, 14, platform::varVariant);
    data.put(1, platform::Variant("abc.bvx"));
    data.put(2, platform::Variant("127.0.0.1"));
    data.put(3, platform::Variant("1999000123"));
    data.put(4, at(5, 14, 7, 31));
    data.put(5, platform::Variant("Bolsa de Iniciação"));
    data.put(6, platform::Variant("1.0"));
    data.put(7, platform::Variant("12345678901"));
    data.put(8, platform::Variant("José da Conceição"));
    data.put(9, platform::Variant(std::int32_t(2048)));
    data.put(10, platform::Variant("04/03/1999 10:00:00"));
    data.put(11, at(5, 14, 5, 2));
    data.put(12, platform::Variant("BOL"));
    data.put(13, platform::Variant("9999999999999999"));
    data.put(14, platform::Variant("Primeira linha\r\nSegunda linha"));
    return data;
}

} // namespace package_steps
