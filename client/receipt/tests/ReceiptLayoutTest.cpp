// The receipt's paper and margins on scripted printers: the paper rule, printers without settings, unprintable strips.
#include "client/receipt/ReceiptLayout.h"
#include "client/library/MirrantClientState.h"
#include "client/receipt/ReceiptLogo.h"

#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include <gtest/gtest.h>

using client::LibraryState;
using client::ReceiptLayout;
using report::testing::FakePrintSystem;

namespace {

constexpr double PointsPerCm = 72 / 2.54;

LibraryState sentState()
{
    LibraryState state;
    client::InitializeLibraryState(state);
    const char* const data[] = {"FORM.bvx", "127.0.0.2", "2026/004711-3", "05/03/1999 14:07:31",
                                "Bolsa de Pesquisa", "1.0", "123.456.789-09", "João da Silva"};
    for (int element = 1; element <= 8; ++element)
        state.protocolData.put(element, platform::Variant(data[element - 1]));
    return state;
}

// A laser printer that knows Letter and A4 by their codes and no custom size; Letter is its paper.
std::shared_ptr<FakePrintSystem> laserPrinter()
{
    auto system = std::make_shared<FakePrintSystem>();
    report::testing::FakePrinter& laser = system->add("Laser", "Laser driver", {"LPT1:"});
    laser.dpi = 100;
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    return system;
}

// Prints one receipt and returns the paper code its page was printed on.
int printReceipt(ReceiptLayout& layout, FakePrintSystem& system)
{
    layout.rptRecibo.DefaultDest = report::rdPrinter;
    layout.rptRecibo.Execute();
    EXPECT_FALSE(layout.rptRecibo.Aborted);
    const auto& job = system.jobs.back();
    EXPECT_TRUE(job->handedOver);
    EXPECT_EQ(job->pages.size(), 1u);
    return job->pageSettings.empty() ? -1 : job->pageSettings.front().dmPaperSize;
}

} // namespace

// The first receipt of a window is A4, asked for by its code (the printer takes no custom sizes);
// later ones keep a paper the user chose when the printer has it, and go back to A4 otherwise.
TEST(ReceiptLayout, FirstReceiptOnA4ThenThePaperTheUserChose)
{
    auto system = laserPrinter();
    LibraryState state = sentState();
    ReceiptLayout layout(state);
    EXPECT_EQ(printReceipt(layout, *system), report::DMPAPER_A4);
    EXPECT_TRUE(layout.PaperChosen);

    const struct {
        const char* chosen;
        int paper;
        int printed;
    } rows[] = {{"Letter, which the printer has", report::DMPAPER_LETTER, report::DMPAPER_LETTER},
                {"Legal, which it has not", 5, report::DMPAPER_A4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        report::GetReportDevice().GetDevMode()->dmPaperSize = static_cast<std::int16_t>(row.paper);
        EXPECT_EQ(printReceipt(layout, *system), row.printed);
    }
}

// A printer that gives no settings has no paper of its own: the receipt asks for A4 and prints.
TEST(ReceiptLayout, PrinterWithoutSettingsStillPrints)
{
    auto system = laserPrinter();
    system->printers.front().settings.reset();
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    LibraryState state = sentState();
    ReceiptLayout layout(state);
    layout.PaperChosen = true;
    printReceipt(layout, *system);
}

// A printer that cannot reach the first 3 cm of the paper moves the left margin there and
// narrows the text: the logo, the centred title and the boxed rows move with it.
TEST(ReceiptLayout, UnprintableLeftStripMovesTheLeftMargin)
{
    auto system = laserPrinter();
    system->printers.front().unprintable = QMarginsF(3.0 * PointsPerCm, 0, 0, 0);
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
    LibraryState state = sentState();
    ReceiptLayout layout(state);
    printReceipt(layout, *system);
    EXPECT_NEAR(layout.rptRecibo.SystemPrinter.MarginLeft, 3.0, 0.01);
    EXPECT_NEAR(layout.rptRecibo.SystemPrinter.MarginRight, 1.5, 0.01);
    EXPECT_NEAR(layout.ReceiptTextWidth, 21.0 - 3.0 - 1.5, 0.02);

    // The page image begins at the strip; 100 pixels per inch.
    const QImage& page = system->jobs.back()->pages.front();
    const auto pixels = [](double cmFromStrip) { return cmFromStrip / 2.54 * 100; };
    // The logo's own ink, stretched to 5.9 cm from the margin.
    const QImage& bitmap = client::ReceiptLogoBitmap();
    const QRect drawn = report::testing::InkOf(bitmap);
    const QRect logo = report::testing::InkOf(page, QRect(0, 0, page.width(), static_cast<int>(pixels(1.2 + 2.3))));
    EXPECT_NEAR(logo.left(), pixels(5.9 * drawn.left() / bitmap.width()), 2) << "the logo's left end";
    EXPECT_NEAR(logo.right(), pixels(5.9 * drawn.right() / bitmap.width()), 2) << "the logo's right end";
    const QRect title = report::testing::InkOf(page, QRect(0, static_cast<int>(pixels(6.3)), page.width(),
                                                           static_cast<int>(pixels(0.5))));
    EXPECT_NEAR(title.center().x(), pixels(16.5 / 2), pixels(0.1)) << "the title's centre";
    const QRect rows = report::testing::InkOf(page, QRect(0, static_cast<int>(pixels(7.9)), page.width(),
                                                          static_cast<int>(pixels(1.4))));
    EXPECT_NEAR(rows.left(), 0, 1) << "the rows' left box line";
    EXPECT_NEAR(rows.right(), pixels(16.5), pixels(0.1)) << "the rows' right box line";
}
