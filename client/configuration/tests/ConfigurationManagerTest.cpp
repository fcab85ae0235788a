// The client configuration file: loading, replacing, and the failures with their texts.
#include "client/configuration/ConfigurationManager.h"

#include "client/configuration/BinaryFile.h"
#include "client/errors/Exceptions.h"
#include "client/transport/ServerList.h"
#include "client/transport/tests/ServerListPrinters.h"
#include "platform/Files.h"

#include "RaisedMessage.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using client::TConfigurationManager;
using testsupport::TestFolder;

// One server "srv" on port 2001, disabled, in the file form written out by hand.
std::vector<std::uint8_t> oneServerBytes()
{
    std::vector<std::uint8_t> bytes{0x0E, 0x01, 12};
    for (char c : std::string("ComputerName"))
        bytes.push_back(std::uint8_t(c));
    bytes.insert(bytes.end(), {0x06, 3, 's', 'r', 'v', 4, 'P', 'o', 'r', 't', 0x03, 0xD1, 0x07, 7});
    for (char c : std::string("Enabled"))
        bytes.push_back(std::uint8_t(c));
    bytes.insert(bytes.end(), {0x08, 0x00, 0x00});
    return bytes;
}

using raised_message::messageOf;

// A missing file raises EConfigurationError naming the path, and the loaded configuration stays
// null.
TEST(ConfigurationManager, MissingFileIsNamedInTheMessage)
{
    TestFolder folder;
    const std::string path = (folder / "ravlink-Tirn.cfg").string();
    TConfigurationManager manager;
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.LoadClientConfiguration(path); }),
              "O arquivo de configurações (" + path + ") não foi encontrado.");
    EXPECT_TRUE(manager.ClientConfiguration().isNull());
}

TEST(ConfigurationManager, SavedBytesLoadBackAsAByteArrayFromOne)
{
    TestFolder folder;
    // The folder "Configuracoes" does not exist yet, so the save has to create that one level.
    const std::string path = (folder / "Configuracoes" / "ravlink-Tirn.cfg").string();
    const std::vector<std::uint8_t> bytes = oneServerBytes();
    TConfigurationManager manager;
    // A byte array from bound 1 is written exactly as its bytes, with nothing added before or
    // after.
    manager.SaveClientConfiguration(path, platform::Variant::byteArray(1, bytes));
    EXPECT_EQ(testsupport::readFile(path), std::string(bytes.begin(), bytes.end()));

    manager.LoadClientConfiguration(path);
    const platform::Variant& loaded = manager.ClientConfiguration();
    ASSERT_TRUE(loaded.isArray());
    // Loading gives the bounds 1 to the byte count, the same form the save took, so the loaded
    // value can be saved again unchanged.
    EXPECT_EQ(loaded.lowBound(), 1);
    EXPECT_EQ(loaded.highBound(), int(bytes.size()));
    EXPECT_EQ(loaded.bytes(), bytes);
    // The loaded bytes must also parse as a server list holding the one item.
    const auto list = client::ServerList::fromVariant(loaded);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0], (client::ServerItem{"srv", 2001, false}));
}

class NoServerListTable : public testing::TestWithParam<std::string> {};

// Each row has to fail both ways: loading raises the read message and leaves the configuration
// null, and saving the same bytes raises the creation message without touching the good file
// already on disk.
TEST_P(NoServerListTable, DoesNotLoadAndIsNotSavedOverAGoodFile)
{
    TestFolder folder;
    const std::string bad = folder.write("bad.cfg", GetParam()).string();
    TConfigurationManager manager;
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.LoadClientConfiguration(bad); }),
              "Erro na leitura do arquivo de configurações (" + bad + ").");
    EXPECT_TRUE(manager.ClientConfiguration().isNull());

    const auto good = oneServerBytes();
    const std::string kept = folder.write("ravlink-Tirn.cfg", std::string(good.begin(), good.end())).string();
    // The bad bytes are given bound 1, the form a good save uses, so only their content makes the
    // save fail.
    const auto badValue = platform::Variant::byteArray(1, {GetParam().begin(), GetParam().end()});
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.SaveClientConfiguration(kept, badValue); }),
              "Erro ao criar o arquivo de configurações (" + kept + ").");
    // A failed save leaves the earlier file byte for byte, not an empty or partial one.
    EXPECT_EQ(testsupport::readFile(kept), std::string(good.begin(), good.end()));
}

// Every row is a byte string that does not parse as a server list.
INSTANTIATE_TEST_SUITE_P(Bytes, NoServerListTable, testing::Values(
    std::string(),                                  // an empty file holds no list
    std::string("\x0E\x01", 2),                      // cut inside an item
    std::string("\x0E\x00\x00", 3),                  // a byte after the end
    std::string("[Servidores]\r\n")));

TEST(ConfigurationManager, ReplacesAReadOnlyFileOnlyOnceItsAttributesAreReset)
{
    TestFolder folder;
    const auto path = folder.write("ravlink-Tirn.cfg", "old").string();
    // ASSERT rather than EXPECT, because without the read-only attribute the failure checked below
    // would prove nothing.
    ASSERT_TRUE(platform::setReadOnly(path, true));
    TConfigurationManager manager;
    const auto bytes = oneServerBytes();
    const auto value = platform::Variant::byteArray(1, bytes);

    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.SaveClientConfiguration(path, value); }),
              "Erro ao criar o arquivo de configurações (" + path + ").");
    // The refused save leaves the old content in place.
    EXPECT_EQ(testsupport::readFile(path), "old");

    ASSERT_TRUE(platform::setReadOnly(path, false));
    // Once the attribute is cleared, the same value saves and replaces the content.
    manager.SaveClientConfiguration(path, value);
    EXPECT_EQ(testsupport::readFile(path), std::string(bytes.begin(), bytes.end()));
}

TEST(ConfigurationManager, AFileThatCannotBeCreatedGivesTheCreationMessage)
{
    TestFolder folder;
    // Two missing folder levels cannot be made by the save, which raises the same creation message
    // as the read-only case.
    const std::string path = (folder / "a" / "b" / "ravlink-Tirn.cfg").string();
    TConfigurationManager manager;
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] {
                  manager.SaveClientConfiguration(path, platform::Variant::byteArray(1, oneServerBytes()));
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
    // Only "abc" reaches the disk: from bound 0 the last byte is lost, while the saves above, from
    // bound 1, write every byte.
    EXPECT_EQ(testsupport::readFile(path), "abc");
    {
        client::TBinaryFile file(path, client::fmCreate);
        // fmCreate has already emptied the file, so a refused non-array write still leaves it
        // empty; the refusal is a false, not an exception.
        EXPECT_FALSE(file.WriteVariant(platform::Variant("not an array")));
    }
    EXPECT_EQ(testsupport::readFile(path), "");

    EXPECT_EQ(messageOf<client::EBinaryFileError>([&] {
                  // Opening a missing file for reading raises EBinaryFileError from the
                  // constructor itself, before any read is tried.
                  client::TBinaryFile((folder / "none.bin").string(), client::fmOpenRead | client::fmShareExclusive);
              }),
              "Cannot open file " + (folder / "none.bin").string());
}

} // namespace

namespace {

TEST(ConfigurationManager, ReadsTheServerSettingsTable)
{
    TestFolder folder;
    // The row's values follow the fields in the order <fields> lists them; the thirteenth is a
    // <null/> rather than a value.
    const std::string path = folder.write("servidor.xml", R"(<datapacket>
  <fields>
    <field name="TXT_NICK_NAME"/><field name="NRO_PORTA"/><field name="NRO_CONEXOES"/>
    <field name="NRO_TIMEOUT"/><field name="DSC_DIRETORIO_SAIDA"/><field name="NME_SERVIDOR"/>
    <field name="NME_USUARIO"/><field name="DSC_SENHA"/><field name="STA_ATUALIZA_ARQ_CFG"/>
    <field name="NRO_PERC_DISCO_LIVRE"/><field name="STA_ALARME_DISK_USE"/>
    <field name="STA_ALARME_DISK_SPACE"/><field name="STA_ALARME_DB_DISCONNECT"/>
    <field name="STA_ALARME_DB_ACCESS"/><field name="STA_LOG_STATUS_CONEXOES"/>
  </fields>
  <rows>
    <row><value>recepção</value><value>2001</value><value>40</value><value>90</value>
      <value>/srv/saida</value><value>db1</value><value>tirn</value><value>0412</value>
      <value>S</value><value>12.5</value><value>s</value><value>N</value><null/>
      <value>S</value><value>S</value></row>
  </rows>
</datapacket>)").string();
    TConfigurationManager manager;
    manager.ReadServerSettings(path);
    const client::ServerSettings& s = manager.Settings();
    // No field supplies LocalHostName, yet reading the settings must leave it filled.
    EXPECT_FALSE(s.LocalHostName.empty());
    EXPECT_EQ(s.NickName, "recepção");
    EXPECT_EQ(s.Port, 2001);
    EXPECT_EQ(s.MaxConnections, 40);
    EXPECT_EQ(s.TimeOut, 90);
    // A separator is appended to the output folder, which the file gives without one.
    EXPECT_EQ(s.OutputFolder, "/srv/saida/");
    EXPECT_EQ(s.DatabaseServerName, "db1");
    EXPECT_EQ(s.DatabaseUserName, "tirn");
    EXPECT_EQ(s.StoredDatabasePassword, "0412");
    EXPECT_TRUE(s.UpdateConfiguration);
    // The free-disk percentage is read as a fractional number, not cut to an integer.
    EXPECT_DOUBLE_EQ(s.MinimumFreeDiskPercentage, 12.5);
    EXPECT_FALSE(s.DiskUseAlarm) << "only an upper-case S is set";
    // "N" gives false, and so does the <null/> in the next field.
    EXPECT_FALSE(s.DiskSpaceAlarm);
    EXPECT_FALSE(s.DatabaseDisconnectAlarm);
    EXPECT_TRUE(s.DatabaseAccessAlarm);
    EXPECT_TRUE(s.LogConnectionStatus);

    const std::string missing = (folder / "none.xml").string();
    // A missing settings file gives the same not-found message as a missing client configuration.
    EXPECT_EQ(messageOf<client::EConfigurationError>([&] { manager.ReadServerSettings(missing); }),
              "O arquivo de configurações (" + missing + ") não foi encontrado.");
}

} // namespace
