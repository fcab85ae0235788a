// The typed ini wrapper: the "erro" rule, typed reads and writes, and the bytes on disk.
#include "client/configuration/ConfigurationFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using client::TConfigurationFile;
using testsupport::TestFolder;

// One case per row: the key's line under [Controles], and whether ValueExists must report "Código"
// as present.
struct ExistsRow {
    std::string line;                   // the key's line as the file holds it
    bool present;
};

// Lets gtest name a failing row by its line text instead of dumping the struct's bytes.
void PrintTo(const ExistsRow& row, std::ostream* out)
{
    *out << "the line \"" << row.line << "\"";
}

class ValueExistsTable : public testing::TestWithParam<ExistsRow> {};

TEST_P(ValueExistsTable, CountsTheTextErroAsMissing)
{
    TestFolder folder;
    // The key is stored as Windows-1252 bytes while the lookup below passes UTF-8 "Código", so
    // each row also checks that conversion.
    const auto path = folder.write("a.ini", "[Controles]\r\n" + GetParam().line + "\r\n");
    TConfigurationFile file(path.string(), false);
    EXPECT_EQ(file.ValueExists("Controles", "Código"), GetParam().present) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Values, ValueExistsTable, testing::Values(
    ExistsRow{"C\xF3" "digo=erro", false},
    ExistsRow{"C\xF3" "digo = erro ", false},       // values are trimmed
    ExistsRow{"C\xF3" "digo=\"erro\"", false},      // and lose their quotes
    ExistsRow{"C\xD3" "DIGO=erro", false},          // names ignore case, accents too
    ExistsRow{"C\xF3" "digo=Erro", true},           // the value compares exactly
    ExistsRow{"C\xF3" "digo=ERRO", true},
    ExistsRow{"C\xF3" "digo=", true},               // an empty value is a value
    ExistsRow{"C\xF3" "digo=erro2", true},
    ExistsRow{"Outro=1", false}));

TEST(ConfigurationFile, ReadsEachKindWithItsDefault)
{
    TestFolder folder;
    const auto path = folder.write("a.ini", "[S]\r\nn=42\r\nb=1\r\nz=0\r\nt=Jos\xE9\r\n");
    TConfigurationFile file(path.string(), false);
    platform::Variant value;

    file.ReadValue("S", "n", value, client::ivInteger);
    EXPECT_EQ(value.toInt32(), 42);
    // A missing key gives the kind's default rather than leaving the variant as it was: 0 here, a
    // boolean false and an empty text further down.
    file.ReadValue("S", "missing", value, client::ivInteger);
    EXPECT_EQ(value.toInt32(), 0);
    file.ReadValue("S", "b", value, client::ivBoolean);
    EXPECT_TRUE(value.toBool());
    file.ReadValue("S", "z", value, client::ivBoolean);
    EXPECT_FALSE(value.toBool());
    file.ReadValue("S", "missing", value, client::ivBoolean);
    EXPECT_EQ(value.type(), platform::varBoolean);
    EXPECT_FALSE(value.toBool());
    file.ReadValue("S", "t", value, client::ivText);
    EXPECT_EQ(value.toText(), "José");
    file.ReadValue("S", "missing", value, client::ivText);
    EXPECT_EQ(value.toText(), "");

    value = platform::Variant("untouched");
    // Kind 3 is none of the three handled kinds, so the read leaves the variant untouched.
    file.ReadValue("S", "n", value, 3);
    EXPECT_EQ(value.toText(), "untouched");
}

TEST(ConfigurationFile, WritesWindows1252LinesWithCrLf)
{
    TestFolder folder;
    const std::string path = (folder / "w.ini").string();
    {
        TConfigurationFile file(path, false);
        EXPECT_TRUE(file.WriteValue("Usuário", "Nome", client::ivText, platform::Variant("José Ação")));
        // The double 41.6 written as an integer comes out as 42, rounded rather than cut to 41.
        EXPECT_TRUE(file.WriteValue("Usuário", "Idade", client::ivInteger, platform::Variant(41.6)));
        EXPECT_TRUE(file.WriteValue("Usuário", "Ativo", client::ivBoolean, platform::Variant(true)));
        // Kind 5 still returns true, yet the expected bytes hold no "Nada" line: nothing is
        // written for it.
        EXPECT_TRUE(file.WriteValue("Usuário", "Nada", 5, platform::Variant("x")));
    }
    EXPECT_EQ(testsupport::readFile(path),
              "[Usu\xE1rio]\r\nNome=Jos\xE9 A\xE7\xE3o\r\nIdade=42\r\nAtivo=1\r\n");
}

TEST(ConfigurationFile, WriteFailuresGiveFalseWithoutRaising)
{
    TestFolder folder;
    // The folder "missing" does not exist and the second argument is false, so no folder is made
    // and the write fails.
    TConfigurationFile unwritable((folder / "missing" / "w.ini").string(), false);
    EXPECT_FALSE(unwritable.WriteValue("S", "k", client::ivText, platform::Variant("v")));

    TConfigurationFile file((folder / "w.ini").string(), false);
    // A text that is not a number fails an integer write and a null fails a text write; both
    // report false instead of raising.
    EXPECT_FALSE(file.WriteValue("S", "k", client::ivInteger, platform::Variant("not a number")));
    EXPECT_FALSE(file.WriteValue("S", "k", client::ivText, platform::Variant::null()));
}

TEST(ConfigurationFile, CreatesOneMissingFolderLevelWhenAsked)
{
    TestFolder folder;
    // With true the constructor makes the one missing level "new", so the write succeeds.
    TConfigurationFile oneLevel((folder / "new" / "w.ini").string(), true);
    EXPECT_TRUE(oneLevel.WriteValue("S", "k", client::ivText, platform::Variant("v")));
    EXPECT_EQ(testsupport::readFile(folder / "new" / "w.ini"), "[S]\r\nk=v\r\n");

    // Two missing levels show up only when the file is written.
    TConfigurationFile twoLevels((folder / "a" / "b" / "w.ini").string(), true);
    EXPECT_FALSE(twoLevels.WriteValue("S", "k", client::ivText, platform::Variant("v")));
}

} // namespace
