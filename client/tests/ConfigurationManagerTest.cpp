// The client configuration file: loading, replacing, and the failures with their texts.
#include "client/ConfigurationManager.h"

#include "client/BinaryFile.h"
#include "client/Exceptions.h"
#include "platform/Files.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using client::TConfigurationManager;
using testsupport::TestFolder;

// This returns what() of the first Error that action throws; exceptions of other types propagate,
// and "(nothing raised)" makes a failing EXPECT_EQ show a readable value.
template <typename Error, typename Action>
std::string messageOf(Action action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing raised)";
}

// The message names the full path, and a failed load leaves the configuration null.
TEST(ConfigurationManager, MissingFileIsNamedInTheMessage)
{
    TestFolder folder;
    const std::string path = (folder / "ravlink-Tirn.cfg").string();
    TConfigurationManager manager;
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.LoadClientConfiguration(path); }),
              "O arquivo de configurações (" + path + ") não foi encontrado.");
    EXPECT_TRUE(manager.ClientConfiguration().isNull());
}

// The saved file holds the array's bytes and nothing else, and six bytes load back as an array
// with bounds 1..6.
TEST(ConfigurationManager, SavedBytesLoadBackAsAByteArrayFromOne)
{
    TestFolder folder;
    const std::string path = (folder / "Configuracoes" / "ravlink-Tirn.cfg").string();
    const std::vector<std::uint8_t> bytes{0x0E, 0x01, 0x00, 0x00, 0xFF, 0x80};
    TConfigurationManager manager;
    manager.SaveClientConfiguration(path, platform::Variant::byteArray(1, bytes));
    EXPECT_EQ(testsupport::readFile(path), std::string(bytes.begin(), bytes.end()));

    manager.LoadClientConfiguration(path);
    const platform::Variant& loaded = manager.ClientConfiguration();
    ASSERT_TRUE(loaded.isArray());
    EXPECT_EQ(loaded.lowBound(), 1);
    EXPECT_EQ(loaded.highBound(), 6);
    EXPECT_EQ(loaded.bytes(), bytes);
}

// While the file is read-only, saving fails with the creation message and leaves "old" in place;
// once the attribute is cleared, the same call replaces the content.
TEST(ConfigurationManager, ReplacesAReadOnlyFileOnlyOnceItsAttributesAreReset)
{
    TestFolder folder;
    const auto path = folder.write("ravlink-Tirn.cfg", "old").string();
    ASSERT_TRUE(platform::setReadOnly(path, true));
    TConfigurationManager manager;
    const auto value = platform::Variant::byteArray(1, {'n', 'e', 'w'});

    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.SaveClientConfiguration(path, value); }),
              "Erro ao criar o arquivo de configurações (" + path + ").");
    EXPECT_EQ(testsupport::readFile(path), "old");

    ASSERT_TRUE(platform::setReadOnly(path, false));
    manager.SaveClientConfiguration(path, value);
    EXPECT_EQ(testsupport::readFile(path), "new");
}

// A path under two missing folders cannot be created, and it gives the same message as the
// read-only case.
TEST(ConfigurationManager, AFileThatCannotBeCreatedGivesTheCreationMessage)
{
    TestFolder folder;
    const std::string path = (folder / "a" / "b" / "ravlink-Tirn.cfg").string();
    TConfigurationManager manager;
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] {
                  manager.SaveClientConfiguration(path, platform::Variant::byteArray(1, {1}));
              }),
              "Erro ao criar o arquivo de configurações (" + path + ").");
}

TEST(BinaryFile, WritesUpToTheHighBoundAndRaisesWhenItCannotOpen)
{
    TestFolder folder;
    const std::string path = (folder / "b.bin").string();
    {
        client::TBinaryFile file(path, client::fmCreate);
        // Bounds 0..3 hold four bytes; the high bound counts three of them.
        EXPECT_TRUE(file.WriteVariant(platform::Variant::byteArray(0, {'a', 'b', 'c', 'd'})));
    }
    EXPECT_EQ(testsupport::readFile(path), "abc");
    {
        client::TBinaryFile file(path, client::fmCreate);
        // A value that is not an array makes WriteVariant return false, and the file that fmCreate
        // opened is left empty.
        EXPECT_FALSE(file.WriteVariant(platform::Variant("not an array")));
    }
    EXPECT_EQ(testsupport::readFile(path), "");

    // The temporary is built only for its constructor to throw; this message is in English, unlike
    // the configuration messages, and names the path it could not open.
    EXPECT_EQ(messageOf<client::EBinaryFileError>([&] {
                  client::TBinaryFile((folder / "none.bin").string(), client::fmOpenRead | client::fmShareExclusive);
              }),
              "Cannot open file " + (folder / "none.bin").string());
}

} // namespace
