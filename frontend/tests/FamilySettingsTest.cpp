// The family's settings unit: typed reads from the registry store, their defaults and names.
#include "frontend/FamilySettings.h"

#include "foundation/qorDialogs.h"
#include "platform/Registry.h"
#include "platform/tests/PlatformPrinters.h"

#include "TestFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

using frontend::ReadRegistryValue;
using frontend::RegistryValueKind;
using platform::Variant;

namespace {

const std::string kKey = "SOFTWARE\\Ambrel\\Teste";

// Each test reads a store of its own.
class FamilySettings : public testing::Test {
protected:
    // The last argument 1 overwrites any path an earlier test left in the environment.
    void SetUp() override { setenv("BREVANE_REGISTRY", (folder / "registry.ini").c_str(), 1); }
    testsupport::TestFolder folder;
};

TEST_F(FamilySettings, ReadsEachKindOrItsDefault)
{
    ASSERT_TRUE(platform::registryWrite(kKey, "Ligado", "1"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Desligado", "0"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Numero", "-42"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Real", "3.25"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Texto", "C:\\Arquivos de programas\\Ambrel, 1999"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Data", "36224.5")); // 05/03/1999 12:00
    ASSERT_TRUE(platform::registryWrite(kKey, "Palavra", "abc"));
    ASSERT_TRUE(platform::registryWrite(kKey, "Vazio", ""));
    ASSERT_TRUE(platform::registryWrite(kKey, "Infinito", "inf"));

    struct Row {
        std::string key;
        const char* name;
        RegistryValueKind kind;
        // The Variant's type is checked as well as its value, so Integer reads must come out as
        // int32_t and Float reads as double.
        Variant expected;
    } rows[] = {
        {kKey, "Ligado", RegistryValueKind::Boolean, true},
        {kKey, "Desligado", RegistryValueKind::Boolean, false},
        {kKey, "Numero", RegistryValueKind::Integer, std::int32_t{-42}},
        {kKey, "Real", RegistryValueKind::Float, 3.25},
        {kKey, "Numero", RegistryValueKind::Float, -42.0},
        {kKey, "Texto", RegistryValueKind::Text, "C:\\Arquivos de programas\\Ambrel, 1999"},
        {kKey, "Numero", RegistryValueKind::Text, "-42"},
        {kKey, "Data", RegistryValueKind::DateTime, Variant::date(36224.5)},
        // Values that do not read as their kind, missing values and missing keys.
        {kKey, "Palavra", RegistryValueKind::Boolean, true},
        {kKey, "Palavra", RegistryValueKind::Integer, std::int32_t{0}},
        {kKey, "Real", RegistryValueKind::Integer, std::int32_t{0}},
        {kKey, "Vazio", RegistryValueKind::Float, 0.0},
        {kKey, "Infinito", RegistryValueKind::DateTime, Variant::date(0)},
        {kKey, "Falta", RegistryValueKind::Boolean, true},
        {kKey, "Falta", RegistryValueKind::Integer, std::int32_t{0}},
        {kKey, "Falta", RegistryValueKind::Float, 0.0},
        {kKey, "Falta", RegistryValueKind::Text, ""},
        {kKey, "Falta", RegistryValueKind::DateTime, Variant::date(0)},
        {"SOFTWARE\\Nenhum", "Ligado", RegistryValueKind::Boolean, true},
    };
    for (const Row& row : rows) {
        const Variant value = ReadRegistryValue(row.key, row.name, row.kind);
        // The type check fails on its own, with the row's name and kind, when a read returns the
        // right number in the wrong kind, such as -42.0 for an Integer read.
        EXPECT_EQ(value.type(), row.expected.type()) << row.name << " kind " << static_cast<int>(row.kind);
        EXPECT_EQ(value, row.expected) << row.name << " kind " << static_cast<int>(row.kind);
    }
}

TEST_F(FamilySettings, NamesAreCleanedAndABlankOneIsRefused)
{
    ASSERT_TRUE(platform::registryWrite(kKey, "Versao", "7"));
    // Blanks around a name go, as do characters a name cannot hold; the key keeps "\" and ".".
    EXPECT_EQ(ReadRegistryValue(" " + kKey + " ", "\tVersao ", RegistryValueKind::Integer), Variant(std::int32_t{7}));
    ASSERT_TRUE(platform::registryWrite(kKey, "Vers o", "8"));
    // The ã cannot be part of a name and is stored as a blank, so "Versão" finds the value written
    // as "Vers o".
    EXPECT_EQ(ReadRegistryValue(kKey, "Versão", RegistryValueKind::Integer), Variant(std::int32_t{8}));

    // Each of these is blank once cleaned: an empty name, a name of blanks and forbidden
    // characters, an empty section, and a section of forbidden characters. Each must throw, never
    // return a value.
    for (const auto& [section, name] : {std::pair<std::string, std::string>{kKey, ""}, {kKey, " ?* "},
                                        {"", "Versao"}, {"<>", "Versao"}}) {
        try {
            ReadRegistryValue(section, name, RegistryValueKind::Text);
            ADD_FAILURE() << "read with section '" << section << "' and name '" << name << "'";
        } catch (const foundation::EDialogsError& e) {
            EXPECT_STREQ(e.what(), "DSAIdentsGetState gravando especificador em branco");
        }
    }
}

TEST_F(FamilySettings, InstallationFolderReadAtStart)
{
    // The folder is read when the object is built, so a new object is made after the write for it
    // to be seen.
    EXPECT_EQ(frontend::FamilySettings().InstallationFolder(), "") << "a machine without the family";
    ASSERT_TRUE(platform::registryWrite("SOFTWARE\\Ambrel", "DiretorioInstalacao", "C:\\Ambrel\\"));
    EXPECT_EQ(frontend::FamilySettings().InstallationFolder(), "C:\\Ambrel\\");
}

} // namespace
