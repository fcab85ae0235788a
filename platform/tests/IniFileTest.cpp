// The profile reader and writer on hand-written Windows-1252 files.
#include "platform/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    testsupport::TestFolder folder;
};

TEST_F(IniFileTest, ReadsLikeTheProfileFunctions)
{
    // Windows-1252 bytes: "Usuário" = Usu\xE1rio, "USUÁRIO" = USU\xC1RIO, "Código" = C\xF3digo.
    const auto file = folder.write("header.cfg",
        "; comentário\r\n"
        "[Documento]\r\n"
        "C\xF3" "digo Sistema=BVX\r\n"
        "  Nome Host  =   maquina   \r\n"
        "Aspas=\"  entre aspas  \"\r\n"
        "Simples='x'\r\n"
        "Meia=\"sem fim\r\n"
        "Vazio=\r\n"
        "Erro=erro\r\n"
        "Dupla=primeira\r\n"
        "dupla=segunda\r\n"
        "linha sem igual\r\n"
        "\r\n"
        "[ USU\xC1RIO ]\n"
        "Nome Solicitante=Jos\xE9 da Silva\n"
        "[Documento]\r\n"
        "Tardia=ignorada\r\n");
    // The file mixes CRLF and LF ends and has spaces around keys and section names, quoted values,
    // a repeated key, a line without '=' and a repeated section.
    IniFile ini(file.string());
    struct Row {
        const char* section;
        const char* key;
        const char* expected;
    } rows[] = {
        {"Documento", "Código Sistema", "BVX"},
        {"documento", "CÓDIGO SISTEMA", "BVX"},
        {"Documento", "Nome Host", "maquina"},
        {"Documento", "Aspas", "  entre aspas  "},
        {"Documento", "Simples", "x"},
        {"Documento", "Meia", "\"sem fim"},
        {"Documento", "Vazio", ""},
        {"Documento", "Erro", "erro"},
        {"Documento", "Dupla", "primeira"},
        {"Documento", "Ausente", "erro"},
        {"Documento", "linha sem igual", "erro"},
        {"Documento", "Tardia", "erro"},        // only the first section of a name counts
        {"Usuário", "Nome Solicitante", "José da Silva"},
        {"usuário", "nome solicitante", "José da Silva"},
        {"Usuario", "Nome Solicitante", "erro"},
        {"Ausente", "x", "erro"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ini.readString(row.section, row.key, "erro"), row.expected) << row.section << "/" << row.key;
    // Names keep the file's spelling without the surrounding spaces, and a repeated section is
    // listed each time.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Documento", "USUÁRIO", "Documento"}));
    EXPECT_EQ(ini.keyNames("usuÁrio"), (std::vector<std::string>{"Nome Solicitante"}));
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    IniFile ini((folder / "ausente.ini").string());
    EXPECT_EQ(ini.readString("a", "b", "erro"), "erro");
    EXPECT_EQ(ini.readInteger("a", "b", 7), 7);
    EXPECT_TRUE(ini.readBool("a", "b", true));
    EXPECT_TRUE(ini.sectionNames().empty());
}

TEST_F(IniFileTest, WritesWindows1252WithCrLfInPlace)
{
    IniFile ini((folder / "novo.rec").string());
    ini.writeString("Documento", "Código Sistema", "BVX");
    ini.writeString("Documento", "Versão Sistema", "4.0");
    // Writing to a new file creates it. "€" has a Windows-1252 byte, but "Ω" has none and is
    // written as '?', which is what reading it back returns.
    ini.writeString("Usuário", "Nome Solicitante", "João € Ω");
    EXPECT_EQ(testsupport::readFile(folder / "novo.rec"),
              "[Documento]\r\nC\xF3" "digo Sistema=BVX\r\nVers\xE3o Sistema=4.0\r\n"
              "[Usu\xE1rio]\r\nNome Solicitante=Jo\xE3o \x80 ?\r\n");
    EXPECT_EQ(ini.readString("USUÁRIO", "nome solicitante", ""), "João € ?");
}

TEST_F(IniFileTest, ReplacesAndInsertsKeepingOtherLines)
{
    const auto file = folder.write("f.ini",
        "; topo\n[A]\nUm = 1\nDois=2\n\n[B]\nx=y\n[A]\nUm=tardio\n");
    IniFile ini(file.string());
    // The first [A] holds the key. The file's spelling "Um" is kept, the spaces around '=' go, and
    // every line of the rewritten file ends in CRLF.
    ini.writeString("a", "UM", "novo");        // first occurrence, original spelling kept
    ini.writeString("A", "Tres", "3");          // after the section's last key, before the blank
    ini.writeInteger("B", "n", -5);
    ini.writeBool("B", "sim", true);
    EXPECT_EQ(testsupport::readFile(file),
              "; topo\r\n[A]\r\nUm=novo\r\nDois=2\r\nTres=3\r\n\r\n[B]\r\nx=y\r\nn=-5\r\nsim=1\r\n"
              "[A]\r\nUm=tardio\r\n");
    EXPECT_EQ(ini.readInteger("B", "n", 0), -5);
    EXPECT_TRUE(ini.readBool("B", "sim", false));
    // "y" is not an integer, so the default comes back.
    EXPECT_EQ(ini.readInteger("B", "x", 9), 9);
}

TEST_F(IniFileTest, LineBreaksInAValueNeverMakeKeysOrSections)
{
    IniFile ini((folder / "header.cfg").string());
    // CR and LF each become a space, so "Ana\r\n" turns into "Ana" followed by two spaces.
    ini.writeString("Usuário", "Nome", "Ana\r\n[Controles]\nEnviado=1\rX");
    EXPECT_EQ(testsupport::readFile(folder / "header.cfg"),
              "[Usu\xE1rio]\r\nNome=Ana  [Controles] Enviado=1 X\r\n");
    EXPECT_FALSE(ini.sectionExists("Controles"));
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    const auto file = folder.write("f.ini", "[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n");
    IniFile ini(file.string());
    // Deleting from a section that does not exist leaves the file unchanged.
    ini.deleteKey("a", "K");
    ini.eraseSection("b");
    ini.deleteKey("Z", "k");
    EXPECT_EQ(testsupport::readFile(file), "[A]\r\nj=2\r\n");
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_TRUE(ini.sectionExists("a"));
}

TEST_F(IniFileTest, UnwritableFileRaises)
{
    // The file's folder does not exist, so both the single write and the batch throw IniError.
    IniFile ini((folder / "sem pasta" / "f.ini").string());
    EXPECT_THROW(ini.writeString("A", "k", "v"), IniError);
    EXPECT_THROW(ini.writeStrings({{"A", "k", "v"}}), IniError);
}

// Several values at once give the file the same lines as one call each, but the file is
// written once: a new file takes the name, while the old one (still reachable through a
// second link) keeps its lines, and nothing else is left in the folder.
TEST_F(IniFileTest, SeveralValuesAreWrittenAtOnceThroughANewFile)
{
    const std::string before = "; topo\r\n[A]\r\nUm=1\r\n\r\n[B]\r\nx=y\r\n";
    // Section C is new and ends up at the end of the file, and "b" finds [B] regardless of case.
    const std::vector<IniValue> values{
        {"A", "Dois", "2"}, {"C", "Código", "ç"}, {"b", "X", "novo"}, {"A", "Tres", "3"}, {"C", "Outro", "z"}};
    const auto oneByOne = folder.write("um.ini", before);
    IniFile single(oneByOne.string());
    for (const IniValue& value : values)
        single.writeString(value.section, value.key, value.value);

    const auto atOnce = folder.write("todos.ini", before);
    // The hard link keeps the old file's contents under a second name. A write in place would
    // change both names; replacing the file through a new one leaves the old name with the old
    // lines.
    std::filesystem::create_hard_link(atOnce, folder / "antigo.ini");
    IniFile(atOnce.string()).writeStrings(values);

    EXPECT_EQ(testsupport::readFile(atOnce), testsupport::readFile(oneByOne));
    EXPECT_EQ(testsupport::readFile(folder / "antigo.ini"), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only these three names remain, so no temporary file is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"antigo.ini", "todos.ini", "um.ini"}));
}

} // namespace
