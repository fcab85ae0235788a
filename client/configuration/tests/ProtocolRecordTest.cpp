// The protocol record's bytes: key order, Windows-1252, CRLF, spelled line breaks, read back.
#include "client/configuration/ProtocolRecord.h"

#include "platform/Cp1252.h"

#include "PackageSteps.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TestFolder;
namespace pr = client::protocol_record;

// The shared data with only element 14, the message, replaced.
platform::Variant protocolData(const std::string& message)
{
    auto data = package_steps::protocolData();
    data.put(14, platform::Variant(message));
    return data;
}

// The file's lines without the blank ones the ini layer may put between sections.
std::string withoutBlankLines(const std::string& bytes)
{
    std::string result;
    // This walks CRLF-terminated lines, and a last piece without CRLF runs to the end of the
    // bytes. For example, "A\r\n\r\nB\r\n" becomes "A\r\nB\r\n".
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        end = end == std::string::npos ? bytes.size() : end + 2;
        // A line made only of CRLF spans exactly two bytes and is dropped.
        if (end - start > 2)
            result += bytes.substr(start, end - start);
        start = end;
    }
    return result;
}

TEST(ProtocolRecord, WritesTheKeysInOrderAsWindows1252Lines)
{
    TestFolder folder;
    const std::string path = (folder / "protocolo.rec").string();
    pr::Write(path, protocolData("Primeira linha\r\nSegunda: ação\r\n"));
    // The key order is not the element order. Size (9), update date (10) and start (11) come
    // before the end (4), and the dates are written day/month/year. Each CRLF pair in the message
    // becomes the text "<CRLF>".
    const std::string expected = platform::utf8ToCp1252(
        "[Documento]\r\n"
        "Nome Arquivo=abc.bvx\r\n"
        "Tamanho Arquivo=2048\r\n"
        "Data Atualização=04/03/1999 10:00:00\r\n"
        "Endereço Host=127.0.0.1\r\n"
        "Número Protocolo=1999000123\r\n"
        "Início Transmissão=05/03/1999 14:05:02\r\n"
        "Final Transmissão=05/03/1999 14:07:31\r\n"
        "Tipo Solicitação=BOL\r\n"
        "Nome Solicitação=Bolsa de Iniciação\r\n"
        "Versão Solicitação=1.0\r\n"
        "Mensagem Solicitação=Primeira linha<CRLF>Segunda: ação<CRLF>\r\n"
        "[Usuário]\r\n"
        "Identificação Solicitante=12345678901\r\n"
        "Identificação Tirn=9999999999999999\r\n"
        "Nome Solicitante=José da Conceição\r\n");
    EXPECT_EQ(withoutBlankLines(testsupport::readFile(path)), expected);
}

TEST(ProtocolRecord, SpellsOnlyCrLfPairs)
{
    TestFolder folder;
    const std::string path = (folder / "protocolo.rec").string();
    // The message mixes a lone LF, a CRLF pair and a lone CR, so only the middle one should become
    // "<CRLF>".
    pr::Write(path, protocolData("um\ndois\r\ntr\u00eas\rquatro"));
    // A lone LF or CR is handed on as it is; the ini layer writes it as a blank, so the
    // message stays on its own line.
    const std::string bytes = testsupport::readFile(path);
    EXPECT_NE(bytes.find(platform::utf8ToCp1252("Mensagem Solicitação=um dois<CRLF>três quatro\r\n")),
              std::string::npos) << bytes;
}

TEST(ProtocolRecord, ReadsBackElementsOneToEightAsTexts)
{
    TestFolder folder;
    const std::string path = (folder / "protocolo.rec").string();
    pr::Write(path, protocolData("linha 1\r\nlinha 2"));

    auto data = platform::Variant::array(1, 14, platform::varVariant);
    // Element 9 is preset to show that Read writes only elements 1 to 8. Element 14 stays empty
    // even though a message was written.
    data.put(9, platform::Variant("kept"));
    pr::Read(path, data);
    EXPECT_EQ(data.get(1).toText(), "abc.bvx");
    EXPECT_EQ(data.get(2).toText(), "127.0.0.1");
    EXPECT_EQ(data.get(3).toText(), "1999000123");
    // The end date that was written as a date comes back as a string, not as a date value.
    EXPECT_EQ(data.get(4).type(), platform::varOleStr);
    EXPECT_EQ(data.get(4).toText(), "05/03/1999 14:07:31");
    EXPECT_EQ(data.get(5).toText(), "Bolsa de Iniciação");
    EXPECT_EQ(data.get(6).toText(), "1.0");
    EXPECT_EQ(data.get(7).toText(), "12345678901");
    EXPECT_EQ(data.get(8).toText(), "José da Conceição");
    EXPECT_EQ(data.get(9).toText(), "kept");
    EXPECT_TRUE(data.get(14).isEmpty());
}

TEST(ProtocolRecord, MissingElementsRaise)
{
    TestFolder folder;
    // Write needs elements up to 14, so an array ending at 8 raises. Read fills up to 8, so an
    // array ending at 6 raises. Both raise the variant's own error from the array access.
    auto data = platform::Variant::array(1, 8, platform::varVariant);
    EXPECT_THROW(pr::Write((folder / "protocolo.rec").string(), data), platform::VariantError);
    auto shortArray = platform::Variant::array(1, 6, platform::varVariant);
    pr::Write((folder / "full.rec").string(), protocolData("m"));
    EXPECT_THROW(pr::Read((folder / "full.rec").string(), shortArray), platform::VariantError);
}

} // namespace
