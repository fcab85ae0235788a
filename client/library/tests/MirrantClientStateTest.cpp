// Library state: start values, the connection-data check, and the Define operations' effects.
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"

#include "TestFolder.h"
#include "platform/ExeFolder.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>

using namespace client;
using platform::Variant;

namespace {

// Each test starts from freshly initialised library state and has its own TestFolder for the files
// it writes.
class MirrantClientStateTest : public ::testing::Test {
protected:
    // Resetting before each test gives the start values that StartsWithItsDefaults expects,
    // whatever an earlier test stored in the shared libraryState().
    void SetUp() override { InitializeLibraryState(libraryState()); }
    // Resetting again afterwards keeps this test's Define calls out of later tests that read the
    // same shared state.
    void TearDown() override { InitializeLibraryState(libraryState()); }

    static LibraryState& state() { return libraryState(); }

    // The bounds run from low to low plus the item count minus one. For example, low 1 with two
    // items gives bounds 1..2, the short array that later tests pass in place of full protocol
    // data.
    static Variant array(int low, std::initializer_list<Variant> items)
    {
        Variant v = Variant::array(low, low + static_cast<int>(items.size()) - 1, platform::varVariant);
        int i = low;
        for (const auto& item : items)
            v.put(i++, item);
        return v;
    }

    // Protocol data as a caller hands them over: elements 1..8 and the data-packet file in 14.
    static Variant protocolData(const std::string& form, const std::string& version, const std::string& table)
    {
        // Elements 9..13 are never assigned. Element 14 is set only when a table file is named, so
        // an empty table name leaves it empty.
        Variant v = Variant::array(1, 14, platform::varVariant);
        v.put(1, Variant("PEDIDO.bvx"));
        v.put(2, Variant("127.0.0.1"));
        v.put(3, Variant("2026/000123"));
        v.put(4, Variant("05/03/1999 14:07:31"));
        v.put(5, Variant(form));
        v.put(6, Variant(version));
        v.put(7, Variant("123.456.789-09"));
        v.put(8, Variant("Maria da Silva"));
        if (!table.empty())
            v.put(14, Variant(table));
        return v;
    }

    // Each test gets its own folder. The connection check and the form-message lookup read the
    // files written into it.
    testsupport::TestFolder folder;
};

// Two forms, with fields for type, version and message. The first row has a message text; the
// second has a null message, which lets a test check that the empty text is stored.
const char* const FormMessages = R"(<datapacket>
  <fields>
    <field name="DSC_TIPO_DOC_SOLICITACAO"/><field name="COD_VERSAO_DOC_SOLICITACAO"/>
    <field name="TXT_MSG_DOC_SOLICITACAO"/>
  </fields>
  <rows>
    <row><value>Bolsa</value><value>1.0</value><value>Envie os anexos pelo correio.</value></row>
    <row><value>Auxílio</value><value>2.0</value><null/></row>
  </rows>
</datapacket>)";

} // namespace

TEST_F(MirrantClientStateTest, StartsWithItsDefaults)
{
    // The expected default paths join this folder directly to a file name.
    const std::string exe = platform::exeFolder();
    EXPECT_EQ(state().comServerHost, "");
    EXPECT_EQ(state().comServerPort, 0);
    EXPECT_FALSE(state().comServerFixed);
    EXPECT_EQ(state().comCfgFile, exe + "Configuracoes/ravlink-Tirn.cfg");
    EXPECT_EQ(state().institutionName, "o Tirn");
    EXPECT_EQ(state().institutionLogo, "");
    EXPECT_EQ(state().clientHelpFile, exe + "MirrantClient.html");
    EXPECT_EQ(state().protocolData.lowBound(), 1);
    EXPECT_EQ(state().protocolData.highBound(), 14);
    for (int i = 1; i <= 14; ++i)
        EXPECT_TRUE(state().protocolData.get(i).isEmpty()) << i;
    EXPECT_EQ(state().receiptFooter.lowBound(), 1);
    EXPECT_EQ(state().receiptFooter.highBound(), 12);
    for (int empty : {4, 7, 8, 10, 11})
        EXPECT_EQ(state().receiptFooter.get(empty).toText(), "") << empty;
    EXPECT_EQ(state().receiptFooter.get(6).toText().rfind("e-mail: ", 0), 0u);
    EXPECT_EQ(state().receiptFooter.get(9).toText().rfind("Telefone ", 0), 0u);
    EXPECT_EQ(state().receiptFooter.get(12).toText().rfind("Fax ", 0), 0u);
    // No connection has been made yet, so the last connection info is empty too.
    EXPECT_EQ(GetComLastConnectionInfo().host, "");
    EXPECT_EQ(GetComLastConnectionInfo().port, 0);
}

TEST_F(MirrantClientStateTest, ConnectionDataNeedHostAndPortOrAServerList)
{
    // A file with some bytes in it stands for the server list. The case table shows that it makes
    // the data usable even without a host or port.
    const std::string list = folder.write("ravlink-Tirn.cfg", "\x0e\x00").string();
    const std::string missing = (folder.path() / "none.cfg").string();
    // Data are usable with a host and a positive port, or with an existing list file that is not a
    // folder. Port 1 counts; ports 0 and -5 do not, nor does a port without a host.
    struct Case {
        std::string host;
        int port;
        std::string cfg;
        bool usable;
    } cases[] = {
        {"", 0, missing, false},
        {"127.0.0.1", 0, missing, false},
        {"127.0.0.1", -5, missing, false},
        {"", 2001, missing, false},
        {"127.0.0.1", 1, missing, true},
        {"", 0, list, true},
        {"", 0, folder.path().string(), false}, // a folder is no server list
    };
    for (const auto& c : cases) {
        // Every case sets both the server and the list file, so no case depends on the one before
        // it.
        DefineComServer(c.host, c.port, false);
        DefineComCfgFile(c.cfg);
        EXPECT_EQ(ConnectionDataUsable(state()), c.usable) << c.host << ":" << c.port << " " << c.cfg;
    }
}

TEST_F(MirrantClientStateTest, TextSettingsAreStoredAsGiven)
{
    // Setters store their arguments unchanged; nothing here is checked or resolved.
    DefineComServer("recepcao.example", 2001, true);
    DefineComCfgFile("/etc/tirn/ravlink-Tirn.cfg");
    DefineComInstitutionName("a Agência");
    DefineComInstitutionLogo("logo.bmp");
    DefineComHelpFile("ajuda.hlp");
    EXPECT_EQ(state().comServerHost, "recepcao.example");
    EXPECT_EQ(state().comServerPort, 2001);
    EXPECT_TRUE(state().comServerFixed);
    EXPECT_EQ(state().comCfgFile, "/etc/tirn/ravlink-Tirn.cfg");
    EXPECT_EQ(state().institutionName, "a Agência");
    EXPECT_EQ(state().institutionLogo, "logo.bmp");
    EXPECT_EQ(state().clientHelpFile, "ajuda.hlp");
}

TEST_F(MirrantClientStateTest, ProtocolDataCopyEightElementsAndLookUpTheFormMessage)
{
    const std::string table = folder.write("mensagens.xml", FormMessages).string();
    // "BOLSA" finds the row "Bolsa", so the form name is matched regardless of case. Only elements
    // 1..8 are copied, which is why element 9 stays empty while 14 holds the looked-up message.
    DefineComProtocolData(protocolData("BOLSA", "1.0", table));
    EXPECT_EQ(state().protocolData.get(1).toText(), "PEDIDO.bvx");
    EXPECT_EQ(state().protocolData.get(8).toText(), "Maria da Silva");
    EXPECT_TRUE(state().protocolData.get(9).isEmpty());
    EXPECT_EQ(state().protocolData.get(14).toText(), "Envie os anexos pelo correio.");

    // A null message field gives the empty text.
    DefineComProtocolData(protocolData("auxílio", "2.0", table));
    // The null field is stored as an empty string variant, not as a null variant.
    EXPECT_EQ(state().protocolData.get(14).type(), platform::varOleStr);
    EXPECT_EQ(state().protocolData.get(14).toText(), "");
}

TEST_F(MirrantClientStateTest, AMessageOfAnEarlierFormIsNeverKept)
{
    const std::string table = folder.write("mensagens.xml", FormMessages).string();
    const Variant noMessage = Variant();
    // Each entry is a second definition that finds no message: an unknown form, no table named, a
    // table file that does not exist, or an array too short to name a form.
    for (const Variant& second : {protocolData("Outro", "9.9", table),  // not in the table
                                  protocolData("Bolsa", "1.0", ""),     // no table named
                                  protocolData("Bolsa", "1.0", (folder.path() / "x.xml").string()),
                                  array(1, {Variant("A.bvx"), Variant("h")})}) { // short array
        DefineComProtocolData(protocolData("Bolsa", "1.0", table));
        // Asserting that the first definition gave a message keeps the later check meaningful;
        // without a message there would be nothing for it to clear.
        ASSERT_FALSE(state().protocolData.get(14).toText().empty());
        DefineComProtocolData(second);
        EXPECT_TRUE(state().protocolData.get(14).isEmpty());
    }
}

TEST_F(MirrantClientStateTest, MalformedProtocolDataKeepWhatWasCopied)
{
    DefineComProtocolData(protocolData("Bolsa", "1.0", ""));
    // Copying stops at the first missing element: elements 1..3 are overwritten and element 4
    // keeps the earlier value.
    DefineComProtocolData(array(1, {Variant("NOVO.bvx"), Variant("10.0.0.1"), Variant("77")}));
    EXPECT_EQ(state().protocolData.get(1).toText(), "NOVO.bvx");
    EXPECT_EQ(state().protocolData.get(3).toText(), "77");
    EXPECT_EQ(state().protocolData.get(4).toText(), "05/03/1999 14:07:31"); // not reached

    // A non-array and a null are ignored and change nothing.
    DefineComProtocolData(Variant("not an array"));
    DefineComProtocolData(Variant::null());
    EXPECT_EQ(state().protocolData.get(1).toText(), "NOVO.bvx");

    // A damaged data-packet file is swallowed after the eight elements were copied.
    const std::string broken = folder.write("broken.xml", "<datapacket><fields>").string();
    // The elements are copied before the table is read, so the parse failure leaves them in place,
    // raises nothing and only empties element 14.
    DefineComProtocolData(protocolData("Bolsa", "1.0", broken));
    EXPECT_EQ(state().protocolData.get(1).toText(), "PEDIDO.bvx");
    EXPECT_TRUE(state().protocolData.get(14).isEmpty());
}

TEST_F(MirrantClientStateTest, ReceiptFooterLinesNullRestoresDefaults)
{
    // The copy is taken before any change so it can serve as the reference for the defaults.
    Variant defaults = state().receiptFooter;
    Variant six = Variant::array(1, 6, platform::varVariant);
    for (int i = 1; i <= 6; ++i)
        six.put(i, Variant("linha " + std::to_string(i)));
    DefineComReceiptFooter(six);
    EXPECT_EQ(state().receiptFooter.get(1).toText(), "linha 1");
    EXPECT_EQ(state().receiptFooter.get(6).toText(), "linha 6");
    for (int i = 7; i <= 12; ++i)
        EXPECT_EQ(state().receiptFooter.get(i), defaults.get(i)) << i;

    DefineComReceiptFooter(Variant("no array"));
    EXPECT_EQ(state().receiptFooter.get(1).toText(), "linha 1");

    Variant twelve = Variant::array(1, 12, platform::varVariant);
    for (int i = 1; i <= 12; ++i)
        twelve.put(i, Variant(i));
    // Values are stored as given: integers stay integers and are not turned into text.
    DefineComReceiptFooter(twelve);
    EXPECT_EQ(state().receiptFooter.get(12).toInt32(), 12);

    // Null restores the whole default footer, not just the lines that were changed.
    DefineComReceiptFooter(Variant::null());
    EXPECT_EQ(state().receiptFooter, defaults);
}
