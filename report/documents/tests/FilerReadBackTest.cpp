// The RTF and HTML outputs read back by independent readers (unrtf, python's HTML parser) to the texts the report printed.
#include "report/documents/HtmlFiler.h"
#include "report/device/PrintDevice.h"
#include "report/documents/RtfFiler.h"

#include "report/tests/FakePrinterBackend.h"

#include "testsupport/TestFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

std::string runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

QStringList words(const std::string& text)
{
    return QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// A receipt-like report: a heading, tabbed columns, a page break and a centred closing line.
void printReceipt(TBaseReport& r)
{
    r.SetFont("Arial", 14);
    r.SetBold(true);
    r.PrintLn("Recibo {1} <A&B>");
    r.SetFont("Arial", 10);
    r.SetTab(1, pjLeft, 2, 0, blAll, 0);
    r.SetTab(-1, pjRight, 1.5, 0, blAll, 0);
    r.PrintLn("\tNome\tValor");
    r.PrintLn("\tTaxa\t10,00");
    r.ClearTabs();
    r.NewPage();
    r.PrintCenter("Fim\\", 4.25);
    r.NewLine();
}

class FilerReadBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetReportDevice(
            std::make_unique<report::testing::FakePrinterBackend>(std::make_shared<report::testing::FakePrintSystem>()));
    }

    template <typename Filer>
    std::string write(const std::string& name, Filer& filer)
    {
        filer.StreamMode = smFile;
        filer.FileName = (folder / name).string();
        filer.Title = "Recibo & protocolo";
        filer.OnPrint = [](TReportComponent& sender) { printReceipt(static_cast<TBaseReport&>(sender)); };
        filer.Execute();
        return filer.FileName;
    }

    testsupport::TestFolder folder;
};

TEST_F(FilerReadBackTest, UnrtfReadsTheTextsParagraphsAndPageBreak)
{
    auto filer = TBaseReport::Create<TRTFFiler>();
    const std::string file = write("receipt.rtf", *filer);

    std::string text = runTool("unrtf", {"--text", QString::fromStdString(file)});
    text.erase(0, text.find("-----\n") + 6); // the reader's own header
    EXPECT_EQ(words(text), QStringList({"Recibo", "{1}", "<A&B>", "Nome", "Valor", "Taxa", "10,00", "Fim\\"}));

    const std::string html = runTool("unrtf", {"--html", QString::fromStdString(file)});
    const std::size_t body = html.find("<body>");
    ASSERT_NE(body, std::string::npos);
    const std::size_t bold = html.find("<b>", body);
    const std::size_t heading = html.find("Recibo", body);
    const std::size_t pageBreak = html.find("<hr>", body);
    const std::size_t centre = html.find("<center>", body);
    const std::size_t last = html.find("Fim", body);
    EXPECT_LT(bold, heading);
    EXPECT_LT(html.find("10,00", body), pageBreak);
    EXPECT_LT(pageBreak, centre);
    EXPECT_LT(centre, last);
    EXPECT_NE(last, std::string::npos);
}

// The parser prints the title, then every text between tags, one a line, and the balance of tables.
const char* const TextLister = R"(
import sys
from html.parser import HTMLParser
class Lister(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = 0
        self.texts = []
    def handle_starttag(self, tag, attrs):
        self.tables += tag == 'table'
    def handle_endtag(self, tag):
        self.tables -= tag == 'table'
    def handle_data(self, data):
        if data.strip():
            self.texts.append(data.strip())
p = Lister()
p.feed(open(sys.argv[1], encoding='cp1252').read())
p.close()
print('\n'.join(p.texts))
print('tables open: %d' % p.tables)
)";

TEST_F(FilerReadBackTest, PythonsHtmlParserReadsTheTextsUnchangedAndTheTablesClosed)
{
    auto filer = TBaseReport::Create<THTMLFiler>();
    const std::string file = write("receipt.htm", *filer);
    const std::string listed = runTool("python3", {"-c", TextLister, QString::fromStdString(file)});
    // A tab whose cell has no text yet gets a non-breaking blank (U+00A0), which strip() removes.
    EXPECT_EQ(QString::fromStdString(listed).split('\n', Qt::SkipEmptyParts),
              QStringList({"Recibo & protocolo", "Recibo {1} <A&B>", "Nome", "Valor", "Taxa", "10,00", "Fim\\",
                           "tables open: 0"}));
}

TEST_F(FilerReadBackTest, PythonsHtmlParserReadsWindows1252Text)
{
    auto filer = TBaseReport::Create<THTMLFiler>();
    filer->StreamMode = smFile;
    filer->FileName = (folder / "accents.htm").string();
    filer->Title = "";
    filer->OnPrint = [](TReportComponent& sender) { static_cast<TBaseReport&>(sender).PrintLn("Declaração € «ok»"); };
    filer->Execute();
    const std::string listed = runTool("python3", {"-c", TextLister, QString::fromStdString(filer->FileName)});
    EXPECT_EQ(listed, "Declaração € «ok»\ntables open: 0\n");
}

} // namespace
