// Data-packet tables: the documented format, lookups without case, and malformed files.
#include "client/configuration/DataPacketTable.h"

#include <gtest/gtest.h>

using client::DataPacketTable;
using client::EDataPacketError;

namespace {

const char* const Messages = R"(<?xml version="1.0" encoding="UTF-8"?>
<datapacket>
  <fields>
    <field name="DSC_TIPO_DOC_SOLICITACAO"/>
    <field name="COD_VERSAO_DOC_SOLICITACAO"/>
    <field name="TXT_MSG_DOC_SOLICITACAO"/>
  </fields>
  <rows>
    <row><value>Bolsa de Pesquisa</value><value>1.0</value><value>Primeira linha&#13;&#10;segunda</value></row>
    <row><value>Auxílio Viagem</value><value>2.1</value><null/></row>
    <row><value>Curto</value></row>
  </rows>
</datapacket>
)";

} // namespace

TEST(DataPacketTableTest, ReadsFieldsRowsNullsAndLineBreaks)
{
    const auto table = DataPacketTable::parse(Messages);
    ASSERT_EQ(table.rowCount(), 3u);
    // The lookup ignores case, so the lowercase name finds the third declared field. Field indices
    // count from zero, so that field is index 2.
    const int message = table.fieldIndex("txt_msg_doc_solicitacao");
    ASSERT_EQ(message, 2);
    EXPECT_EQ(table.value(0, message), std::optional<std::string>("Primeira linha\r\nsegunda"));
    EXPECT_EQ(table.value(1, message), std::nullopt);
    EXPECT_EQ(table.value(2, 1), std::nullopt); // a short row ends in nulls
    EXPECT_EQ(table.fieldIndex("NO_SUCH_FIELD"), -1);
    // Rows and fields both count from zero. Row 3 and field 3 are each one past the end, and they
    // raise instead of reading as null the way a short row's missing values do.
    EXPECT_THROW((void)table.value(3, 0), EDataPacketError);
    EXPECT_THROW((void)table.value(0, 3), EDataPacketError);
}

TEST(DataPacketTableTest, LocatesWithoutRegardToCase)
{
    const auto table = DataPacketTable::parse(Messages);
    const std::vector<std::string> keys = {"DSC_TIPO_DOC_SOLICITACAO", "COD_VERSAO_DOC_SOLICITACAO"};
    EXPECT_EQ(table.locate(keys, {"bolsa de pesquisa", "1.0"}), 0);
    EXPECT_EQ(table.locate(keys, {"AUXÍLIO VIAGEM", "2.1"}), 1);
    EXPECT_EQ(table.locate(keys, {"Bolsa de Pesquisa", "2.1"}), -1);
    EXPECT_EQ(table.locate(keys, {"Curto", ""}), 2); // a null field equals the empty text
    // A key that names no declared field raises instead of simply matching no row.
    EXPECT_THROW((void)table.locate({"NO_SUCH_FIELD"}, {"x"}), EDataPacketError);
}

TEST(DataPacketTableTest, RefusesMalformedFiles)
{
    // The cases, in order, are: empty input, a wrong root, no fields element, a field without a
    // name, two names that differ only in case, a row with more values than fields, an unknown
    // child of a row, markup inside a value, bare text in a row, a document cut short, and an
    // extra element after rows.
    const char* const cases[] = {
        "",
        "<table/>",
        "<datapacket><rows/></datapacket>",
        "<datapacket><fields><field/></fields><rows/></datapacket>",
        "<datapacket><fields><field name='A'/><field name='a'/></fields><rows/></datapacket>",
        "<datapacket><fields><field name='A'/></fields><rows><row><value>1</value><value>2</value></row></rows></datapacket>",
        "<datapacket><fields><field name='A'/></fields><rows><row><cell>1</cell></row></rows></datapacket>",
        "<datapacket><fields><field name='A'/></fields><rows><row><value><b/></value></row></rows></datapacket>",
        "<datapacket><fields><field name='A'/></fields><rows><row>loose</row></rows></datapacket>",
        "<datapacket><fields><field name='A'/></fields><rows><row><value>1</value></row>",
        "<datapacket><fields><field name='A'/></fields><rows/><extra/></datapacket>",
    };
    for (const char* xml : cases)
        EXPECT_THROW(DataPacketTable::parse(xml), EDataPacketError) << xml;
}

TEST(DataPacketTableTest, MissingFileIsAnError)
{
    // A missing file raises the same error type that parse raises for bad content.
    EXPECT_THROW(DataPacketTable::load("/nonexistent/messages.xml"), EDataPacketError);
}
