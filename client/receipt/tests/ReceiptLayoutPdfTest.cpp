// The receipt printed through its report system onto the built-in "PDF" printer, read back with poppler.
#include "client/receipt/ReceiptLayout.h"
#include "client/library/MirrantClientState.h"

#include "ReceiptPdf.h"
#include "ReceiptWindows.h"
#include "TestFolder.h"
#include "platform/Formatting.h"
#include "platform/ModulePath.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using client::LibraryState;
using client::ReceiptLayout;
using client::testing::ReceiptExpectation;
using platform::Variant;

namespace {

const std::string ProtocolNumber = "2026/004711-3";
const std::string LongMessage = [] {
    std::string text;
    for (int i = 1; i <= 60; ++i)
        text += "Item " + std::to_string(i) + ": envie pelo correio a cópia assinada do termo de outorga e dos anexos. ";
    return text + "Fim.";
}();

// The state a send leaves: protocol data as the server filled them and the agency's footer.
LibraryState sentState()
{
    LibraryState state;
    client::InitializeLibraryState(state);
    const std::pair<int, Variant> data[] = {
        {1, "FORM.bvx"}, {2, "127.0.0.2"}, {3, ProtocolNumber}, {4, "05/03/1999 14:07:31"}, {5, "Bolsa de Pesquisa"},
        {6, "1.0"}, {7, "123.456.789-09"}, {8, "João da Silva"}, {14, "Envie os anexos pelo correio."}};
    for (const auto& [element, value] : data)
        state.protocolData.put(element, value);
    return state;
}

// Runs the receipt to the PDF printer, which saves the job where asked.
std::string printToPdf(ReceiptLayout& layout, const std::string& name)
{
    const std::string file = client::testing::ReceiptArtifact(name);
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>([file](const std::string&) { return file; }));
    layout.rptRecibo.DefaultDest = report::rdPrinter;
    layout.rptRecibo.Execute();
    EXPECT_FALSE(layout.rptRecibo.Aborted);
    return file;
}

ReceiptExpectation expectationFor(const LibraryState& state, const std::string& date, const std::string& time)
{
    const auto text = [&](int element) { return state.protocolData.get(element).toText(); };
    ReceiptExpectation e;
    e.protocolNumber = text(3);
    e.applicantName = text(8);
    e.applicantId = text(7);
    e.form = text(5) + " (" + text(6) + ")";
    e.paragraph = client::testing::ReceiptParagraph(state.institutionName, date, time, text(3));
    e.message = text(14);
    e.notice = "O arquivo " + text(1) + " foi recebido pelo guiche '" + text(2) + "'.";
    for (int line = 1; line <= 12; ++line)
        e.footer[static_cast<std::size_t>(line - 1)] = state.receiptFooter.get(line).toText();
    return e;
}

// A logo file of the institution beside the library (here: the test program), 2 x 1 inch at 96 pixels per inch.
class LogoFile {
public:
    explicit LogoFile(const std::string& name)
        : path_(platform::moduleFolder(reinterpret_cast<const void*>(&sentState)) + name)
    {
        if (name.find("Danificada") != std::string::npos) {
            std::ofstream(path_, std::ios::binary) << "BM this is no bitmap";
            return;
        }
        QImage logo(192, 96, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.fillRect(QRect(0, 0, 192, 96), QColor(150, 20, 20));
        p.end();
        // Stored at 600 pixels per inch: the file's own resolution does not size the logo.
        logo.setDotsPerMeterX(23622);
        logo.setDotsPerMeterY(23622);
        EXPECT_TRUE(logo.save(QString::fromStdString(path_), "BMP"));
    }
    ~LogoFile() { std::filesystem::remove(path_); }

private:
    std::string path_;
};

} // namespace

// Every text of the receipt on an A4 portrait page at the place the layout gives it, for the cases
// that move things: the logo and its room, the transmission moment, the footer, a text too long
// for one page.
TEST(ReceiptLayoutPdf, EveryTextAtItsPlace)
{
    struct Case {
        const char* name;
        std::string institution;
        Variant transmissionEnd;
        std::string date, time;
        std::string message;
        int emptyFooterLine; // 0: none
        double titleBaseline;
        int pages;
        int logoPpi; // 0: no logo; -1: the 192 x 96 logo file stretched into 5.9 x 2.3 cm
    };
    const Case cases[] = {
        {"agency", "o Tirn", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "Envie os anexos pelo correio.", 0,
         1.2 + 5.5, 1, 192},
        // The word picks the built-in logo whatever its case; only a name holding "Tirn" as written
        // stretches it into 5.9 x 2.3 cm, any other prints it at its own size: 446 x 174 pixels at
        // 96 per inch, 4.60 cm high, the body 2.2 cm below it.
        {"agency in capitals", "o TIRN", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0,
         1.2 + 174 / 96.0 * 2.54 + 2.2, 1, 96},
        {"agency in small letters", "x tirn", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0,
         1.2 + 174 / 96.0 * 2.54 + 2.2, 1, 96},
        // A name holding "Tirn" whose word is another: its own logo file (192 x 96 pixels), stretched.
        {"name holding Tirn", "X Tirnado", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0, 1.2 + 5.5, 1,
         -1},
        // No name: the word is empty and "logoRecibo.bmp" is not there.
        {"no name", "", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0, -1, 1, 0},
        // A name without a blank is its own word; its logo file lies beside the library, 1 inch high.
        {"institution logo", "FAPEX", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0, 1.2 + 2.54 + 2.2, 1,
         96},
        {"no logo file", "a Fundação Sem Logo", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0, -1, 1, 0},
        // A logo file that cannot be read is left out as a missing one is: the receipt goes out.
        {"damaged logo file", "a Fundação Danificada", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 0, -1,
         1, 0},
        {"empty footer line", "o Tirn", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", "", 5, 1.2 + 5.5, 1, 192},
        // A transmission at midnight, as the server gives it: a date value.
        {"midnight", "o Tirn", Variant::date(platform::encodeDateTime({1999, 3, 5, 0, 0, 0, 0})), "05/03/1999",
         "00:00:00", "", 0, 1.2 + 5.5, 1, 192},
        {"long message", "o Tirn", "05/03/1999 14:07:31", "05/03/1999", "14:07:31", LongMessage, 0, 1.2 + 5.5, 2,
         192},
    };
    LogoFile fapex("logoReciboFAPEX.bmp");
    LogoFile tirnado("logoReciboTirnado.bmp");
    LogoFile damaged("logoReciboFundação Danificada.bmp");
    // Logo files are found beside the library wherever the program runs.
    testsupport::TestFolder elsewhere;
    const QString home = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(elsewhere.path().string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryState state = sentState();
        state.institutionName = c.institution;
        state.protocolData.put(4, c.transmissionEnd);
        state.protocolData.put(14, Variant(c.message));
        if (c.emptyFooterLine)
            state.receiptFooter.put(c.emptyFooterLine, Variant(""));
        ReceiptLayout layout(state);
        const std::string pdf = printToPdf(layout, c.name);

        const client::testing::PdfInfo info = client::testing::ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_NE(info.pageSize.find("(A4)"), std::string::npos) << info.pageSize;
        EXPECT_LT(info.widthPoints, info.heightPoints) << "not portrait";
        EXPECT_NEAR(layout.ReceiptTextWidth, 21.0 - 2.5 - 1.5, 0.01);

        ReceiptExpectation expected = expectationFor(state, c.date, c.time);
        // Without a logo the title is printed on the first line of the page.
        expected.titleBaseline = c.titleBaseline > 0 ? c.titleBaseline : 1.2 + 10.0 / 60 * 2.54 - 0.212 * 10 / 72 * 2.54;
        client::testing::ExpectReceipt(client::testing::PdfWords(pdf), expected);

        const auto images = client::testing::PdfImages(pdf);
        ASSERT_EQ(images.size(), c.logoPpi ? static_cast<std::size_t>(c.pages) : 0u);
        const double xPpi = c.logoPpi >= 0 ? c.logoPpi : 192 / (5.9 / 2.54);
        const double yPpi = c.logoPpi >= 0 ? c.logoPpi : 96 / (2.3 / 2.54);
        for (const auto& image : images) {
            EXPECT_NEAR(image.xPpi, xPpi, 1) << "logo width";
            EXPECT_NEAR(image.yPpi, yPpi, 1) << "logo height";
        }
    }
    QDir::setCurrent(home);
}
