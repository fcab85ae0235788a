// The form header: every key in order, Windows-1252 with CRLF, values taken when written.
#include "frontend/HeaderFile.h"
#include "platform/IniFile.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace frontend;

namespace {

FormIdentity identity(const std::string& title)
{
    // In order: request type, title, version, applicant identification and applicant name.
    return {"015", title, "101", "12345678901", "José Araújo"};
}

HostFacts fixedHost()
{
    // In order: the clock, the host address (empty here, so "Endereço Host=" has no value), the
    // host name, the operating system and the processor.
    return {[] { return std::string("12/12/2026 13:45:07"); }, [] { return std::string(); },
            [] { return std::string("estacao"); }, [] { return std::string("SO Indefinido"); },
            [] { return std::string("Processador Intel 686 (1 CPU)"); }};
}

// The file's lines without their CRLF, blank lines left out; fails on a bare LF.
std::vector<std::string> linesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // When no CRLF follows, a failure is recorded and substr takes the rest as the last line;
        // start is then set to the size to end the loop.
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "last line without CRLF";
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in " << line;
        // Blank lines are dropped, so spacing between sections does not affect the comparison.
        if (!line.empty())
            lines.push_back(line);
        start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

} // namespace

TEST(HeaderFile, WritesEveryKeyInOrderAsWindows1252)
{
    testsupport::TestFolder folder;
    const std::string headerPath = (folder / "header.cfg").string();
    // The full package path goes in, but only "abc.bvx" is written as the file name.
    WriteHeaderFile(headerPath, headerKeys(identity("Solicitação de Bolsa (101)"), "/work/Trabalho/abc.bvx",
                                           [] { return std::string("0A1B2C3D-0000004096"); }, fixedHost()));
    // Accented letters as single Windows-1252 bytes: \xF3 ó, \xE3 ã, \xE1 á, \xE9 é, \xE7 ç.
    const std::vector<std::string> expected = {
        "[Documento]",
        "C\xF3" "digo Sistema=BVX",
        "Vers\xE3" "o Sistema=4.0",
        "Meio Envio=IN",
        "Data Atualiza\xE7\xE3" "o=12/12/2026 13:45:07",
        "Endere\xE7" "o Host=",
        "Nome Host=estacao",
        "Tipo Solicita\xE7\xE3" "o=015",
        "Nome Solicita\xE7\xE3" "o=Solicita\xE7\xE3" "o de Bolsa",
        "Vers\xE3" "o Solicita\xE7\xE3" "o=101",
        "Origem Solicita\xE7\xE3" "o=TirnBYCWC",
        "Nome Arquivo=abc.bvx",
        "Sistema Operacional=SO Indefinido",
        "Configura\xE7\xF5" "es Computador=Processador Intel 686 (1 CPU)",
        "[Usu\xE1" "rio]",
        "Tipo Solicitante=F",
        "Identifica\xE7\xE3" "o Solicitante=12345678901",
        "Nome Solicitante=Jos\xE9" " Ara\xFA" "jo",
        "Identifica\xE7\xE3" "o Tirn=9999999999999999",
        "[Controles]",
        "C\xF3" "digo=0A1B2C3D-0000004096",
    };
    // The comparison is exact and in order: 3 sections and 18 keys.
    EXPECT_EQ(linesOf(testsupport::readFile(headerPath)), expected);
}

TEST(HeaderFile, FormNameIsCutAtItsFirstOpeningParenthesis)
{
    struct Case {
        std::string title;
        std::string writtenName;
        std::string titleReadBack;
    };
    const Case cases[] = {
        {"Bolsa (101)", "Bolsa", "Bolsa (101)"},
        {"Bolsa (Doutorado) (101)", "Bolsa", "Bolsa (101)"},
        {"Sem versão", "", " (101)"},
    };
    for (const Case& c : cases) {
        testsupport::TestFolder folder;
        const std::string headerPath = (folder / "header.cfg").string();
        const auto keys = headerKeys(identity(c.title), "abc.bvx", [] { return std::string(); }, fixedHost());
        // keys[7] is the eighth key, the request name, following the order of the first test.
        EXPECT_EQ(keys[7].value(), c.writtenName) << c.title;
        WriteHeaderFile(headerPath, keys);
        const HeaderSummary summary = ReadHeaderSummary(headerPath);
        // The title is read back as name + " (" + version + ")", so the empty name gives " (101)".
        EXPECT_EQ(summary.formTitle, c.titleReadBack) << c.title;
        EXPECT_EQ(summary.applicantName, "José Araújo");
        EXPECT_EQ(summary.applicantId, "12345678901");
    }
}

TEST(HeaderFile, ValuesAreTakenWhenWrittenAndASecondWriteReplacesTheFirst)
{
    testsupport::TestFolder folder;
    const std::string headerPath = (folder / "header.cfg").string();
    HostFacts host = fixedHost();
    int clock = 0;
    // The keys are built while clock is 0 and written at 1 and then at 2; the timestamp ending in
    // 02 shows that values are taken from the callbacks at each write, not when the keys are
    // built.
    host.now = [&clock] { return "12/12/2026 13:45:0" + std::to_string(clock); };
    const auto keys = headerKeys(identity("Bolsa (101)"), "abc.bvx", [] { return std::string("X"); }, host);
    clock = 1;
    WriteHeaderFile(headerPath, keys);
    clock = 2;
    WriteHeaderFile(headerPath, keys);

    const std::string bytes = testsupport::readFile(headerPath);
    const auto lines = linesOf(bytes);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Documento]"), 1);
    // 21 lines means the second write replaced the file rather than adding a second copy.
    EXPECT_EQ(lines.size(), 21u);
    EXPECT_NE(bytes.find("=12/12/2026 13:45:02\r\n"), std::string::npos);
}

TEST(HeaderFile, AnUnreadableHostNameStopsTheWriting)
{
    testsupport::TestFolder folder;
    const std::string headerPath = (folder / "header.cfg").string();
    HostFacts host = fixedHost();
    host.hostName = []() -> std::string { throw std::runtime_error("host name"); };
    EXPECT_THROW(WriteHeaderFile(headerPath, headerKeys(identity("Bolsa (101)"), "abc.bvx",
                                                        [] { return std::string(); }, host)),
                 std::runtime_error);
    // Nothing is written before every value is known: no header rather than half of one.
    EXPECT_FALSE(std::filesystem::exists(headerPath));
}

TEST(HeaderFile, MissingHeaderReadsAsEmpty)
{
    testsupport::TestFolder folder;
    const HeaderSummary summary = ReadHeaderSummary((folder / "header.cfg").string());
    EXPECT_EQ(summary.applicantName, "");
    // With no file, the name and version read as empty and the title still takes the " (" +
    // version + ")" shape.
    EXPECT_EQ(summary.formTitle, " ()");
}

// The send step has checked the form against its code just before the header is written; the
// header takes that code instead of reading the whole form a third time (here the code library
// is not even loaded, so computing it would fail).
TEST(HeaderFile, TheFormsHeaderCarriesTheCodeTheSendStepChecked)
{
    testsupport::TestFolder folder;
    PrincipalFields fields;
    fields.FormPath = folder.write("FORM.TXT", "conteudo").string();
    fields.PackagePath = (folder / "FORM.bvx").string();
    fields.FileCode = "0A1B2C3D-0000000008";
    FileCodeLibrary notLoaded;
    // The folder with its trailing separator serves as the work folder, and the header goes there
    // as header.cfg.
    WriteFormHeader(fields, folder.path().string() + "/", notLoaded);
    const platform::IniFile header((folder / "header.cfg").string());
    EXPECT_EQ(header.readString("Controles", "Código", "?"), "0A1B2C3D-0000000008");
}
