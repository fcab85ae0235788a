// Tests of the report base's measures, page geometry and cursor over a scripted printing system.
#include "report/engine/ReportBase.h"
#include "report/device/PrintDevice.h"

#include "report/tests/FakePrinterBackend.h"

#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::failureOf;

namespace {

// Each fixture shares one fake print system. The backend is installed before any report is built,
// because a report reads its device geometry when it is constructed.
class ReportBaseTest : public ::testing::Test {
protected:
    // Adds a single printer with the given resolution and unprintable strips, given in points. It
    // then installs the backend so that reports made afterwards see that printer.
    FakePrintSystem& usePrinter(int dpi, QMarginsF unprintable = {})
    {
        auto& printer = system->add("Laser", "HPPCL", {"LPT1:"});
        printer.dpi = dpi;
        printer.unprintable = unprintable;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        return *system;
    }
    // Installs the backend while the system still has no printers, so a report falls back to the
    // default letter page at 96 per inch.
    void useNoPrinters() { ResetReportDevice(std::make_unique<FakePrinterBackend>(system)); }

    // A run in progress as far as the cursor is concerned, with a font of known metrics.
    static void startLines(TBaseReport& report, double ascent, double descent)
    {
        report.Printing = true;
        // With FontDirty cleared, the ascent and descent set below stand as the current font's
        // metrics in the line arithmetic these tests check.
        report.FontDirty = false;
        report.FontState.Ascent = ascent;
        report.FontState.Descent = descent;
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
};

} // namespace

TEST_F(ReportBaseTest, UnitsFollowTheFactorByExactComparison)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    // Factors are compared exactly. 72.0001 is not taken as points and maps to unUser, while 1.0
    // maps to inches.
    const std::pair<double, TPrintUnits> rows[] = {
        {25.4, unMM}, {2.54, unCM}, {72.0, unPoint}, {72.0001, unUser}, {1.0, unInch}};
    for (const auto& [factor, units] : rows) {
        report.SetUnitsFactor(factor);
        EXPECT_EQ(report.GetUnits(), units) << factor;
    }
    // After 0 and -2, the factor still reads 1.0, the value the loop set last.
    report.SetUnitsFactor(0);
    report.SetUnitsFactor(-2);
    EXPECT_EQ(report.GetUnitsFactor(), 1.0);
    report.SetUnitsFactor(3);
    // Choosing unUser keeps the current factor of 3. A named unit such as millimetres brings its
    // own factor, 25.4.
    report.SetUnits(unUser);
    EXPECT_EQ(report.GetUnitsFactor(), 3.0);
    report.SetUnits(unMM);
    EXPECT_EQ(report.GetUnitsFactor(), 25.4);
}

TEST_F(ReportBaseTest, MarginsAreHeldInInches)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    report.SetUnits(unCM);
    // At a factor of 2.54, a margin of 2.54 cm is stored as 1 inch in MarginLeftX. Both the margin
    // and the section left are read back in centimetres.
    report.SetMarginLeft(2.54);
    EXPECT_DOUBLE_EQ(report.MarginLeftX, 1.0);
    EXPECT_DOUBLE_EQ(report.GetSectionLeft(), 2.54);
    EXPECT_DOUBLE_EQ(report.GetMarginLeft(), 2.54);
}

TEST_F(ReportBaseTest, WithoutPrintersThePageIsLetterAt96PixelsPerInch)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    EXPECT_EQ(report.XDPI, 96);
    EXPECT_EQ(report.YDPI, 96);
    EXPECT_EQ(report.UnprintableLeft + report.UnprintableRight + report.UnprintableTop + report.UnprintableBottom, 0);
    EXPECT_EQ(report.GetDeviceIndex(), -1);
    EXPECT_DOUBLE_EQ(report.GetPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(report.GetPageHeight(), 11);
    // The right margin is kept as a position from the left paper edge: 8.5 - 1 = 7.5 inches.
    report.SetMarginRight(1);
    EXPECT_DOUBLE_EQ(report.MarginRightX, 7.5);
    report.SetUnits(unCM);
    EXPECT_DOUBLE_EQ(report.GetPageWidth(), 8.5 * 2.54);

    // A known paper code ignores the width and height arguments. Code 0 takes them in the current
    // units, here centimetres: 10.16 cm is 4 inches and 25.4 cm is 10 inches.
    EXPECT_TRUE(report.SetPaperSize(DMPAPER_A4, 0, 0));
    EXPECT_NEAR(report.PaperWidth, 210 / 25.4, 1e-9);
    EXPECT_TRUE(report.SetPaperSize(0, 10.16, 25.4));
    EXPECT_DOUBLE_EQ(report.PaperWidth, 4);
    EXPECT_DOUBLE_EQ(report.PaperHeight, 10);
}

TEST_F(ReportBaseTest, PrinterStripsAndPaperComeFromTheDevice)
{
    // Each strip is converted from points at 72 per inch: 18 gives 0.25, 36 gives 0.5, 7.2 gives
    // 0.1 and 72 gives 1 inch.
    usePrinter(100, QMarginsF(18, 36, 7.2, 72)); // points
    TBaseReport report(okPrinter);
    EXPECT_EQ(report.XDPI, 100);
    EXPECT_DOUBLE_EQ(report.UnprintableLeft, 0.25);
    EXPECT_DOUBLE_EQ(report.UnprintableTop, 0.5);
    EXPECT_DOUBLE_EQ(report.UnprintableRight, 0.1);
    EXPECT_DOUBLE_EQ(report.UnprintableBottom, 1.0);
    // The page size is the whole sheet, with the strips not subtracted. A bottom margin of 1
    // therefore puts MarginBottomY at 11 - 1 = 10.
    EXPECT_DOUBLE_EQ(report.GetPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(report.GetPageHeight(), 11);
    report.SetMarginRight(1);
    report.SetMarginBottom(1);
    EXPECT_DOUBLE_EQ(report.MarginRightX, 7.5);
    EXPECT_DOUBLE_EQ(report.MarginBottomY, 10);

    // Landscape makes the width the 11-inch side. Choosing A4 sets the paper in the device mode,
    // and the page height becomes A4's 210 mm side, within about a pixel at 100 per inch.
    report.SetOrientation(poLandScape);
    EXPECT_EQ(report.GetOrientation(), poLandScape);
    EXPECT_DOUBLE_EQ(report.GetPageWidth(), 11);
    EXPECT_TRUE(report.SetPaperSize(DMPAPER_A4, 0, 0));
    EXPECT_EQ(GetReportDevice().GetDevMode()->dmPaperSize, DMPAPER_A4);
    EXPECT_NEAR(report.GetPageHeight(), 210 / 25.4, 0.011);
}

TEST_F(ReportBaseTest, DevicePositionsRoundHalvesToEven)
{
    usePrinter(20);
    TBaseReport report(okPrinter);
    // At 20 per inch, 0.125 inch is 2.5 pixels and rounds to the even 2. 0.375 inch is 7.5 pixels
    // and rounds to 8.
    EXPECT_EQ(report.InchesToDeviceX(0.125), 2); // 2.5
    EXPECT_EQ(report.InchesToDeviceX(0.375), 8); // 7.5
    // A position is shifted by the origin, scaled by the percentage, converted at the resolution
    // and moved by the device offset. DeviceToUnitsX undoes all four steps to give back 0.5.
    report.OriginX = 0.25;
    report.SetScaleX(200);
    report.DeviceOffsetX = 7;
    EXPECT_EQ(report.InchesToDeviceX(0.5), 37); // (0.75 * 2) * 20 + 7
    EXPECT_DOUBLE_EQ(report.DeviceToUnitsX(37), 0.5);
    report.SetUnits(unMM);
    // 25.4 mm is one inch, which is 20 pixels at this resolution.
    EXPECT_EQ(report.UnitsToDeviceY(25.4), 20);
}

TEST_F(ReportBaseTest, LinesLeftCountsLinesThatStillFitAndTheLastOneEndsTheSection)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    startLines(report, 0.1, 0.05);
    // The section runs from 1 to 2.1 inches, a span of 1.1 inches. At the default 1/6 inch per
    // line, six whole lines fit, since 1.1 × 6 = 6.6.
    report.SetMarginTop(1);
    report.SetMarginBottom(11 - 2.1);
    report.ResetColumns();
    report.Home();
    int sectionEnds = 0;
    report.OnEndOfSection = [&](TReportComponent&) { ++sectionEnds; };
    EXPECT_EQ(report.LinesLeft(), 6);
    for (int line = 1; line < 6; ++line)
        report.LineFeed();
    EXPECT_EQ(report.GetLineNum(), 6);
    EXPECT_EQ(report.LinesLeft(), 1);
    EXPECT_EQ(sectionEnds, 0);
    // The sixth feed moves the line bottom past the section bottom. It raises OnEndOfSection once
    // and leaves no lines.
    report.LineFeed();
    EXPECT_EQ(sectionEnds, 1);
    EXPECT_GT(report.GetLineBottom(), report.GetSectionBottom());
    EXPECT_EQ(report.LinesLeft(), 0);
}

TEST_F(ReportBaseTest, LineFeedOnTheLastLineMovesToTheNextColumn)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    startLines(report, 0.1, 0.05);
    report.SetMarginLeft(1);
    report.SetMarginTop(1);
    report.SetMarginBottom(11 - 2.1);
    report.ResetColumns();
    // Two columns of width 3 start at the left margin of 1, so the second column begins at x = 4.
    report.Columns = 2;
    report.ColumnWidth = 3;
    report.Home();
    int newColumns = 0;
    report.OnNewColumn = [&](TReportComponent&) { ++newColumns; };
    report.SetLineNum(6);
    report.LineFeed();
    EXPECT_EQ(newColumns, 1);
    EXPECT_EQ(report.GetColumnNum(), 2);
    EXPECT_EQ(report.GetLineNum(), 1);
    EXPECT_DOUBLE_EQ(report.XPos, 4);
    // The cursor returns to the section top, on the first line's baseline: the top of 1, plus one
    // line of 1/6, minus the descent of 0.05.
    EXPECT_DOUBLE_EQ(report.YPos, 1 + 1.0 / 6 - 0.05);
}

TEST_F(ReportBaseTest, LineHeightFollowsItsMethod)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    startLines(report, 0.1, 0.05);
    // 8 lines per inch gives a height of 0.125. A value of 0 is refused, and the setting stays at
    // 8.
    report.SetLinesPerInch(8);
    EXPECT_DOUBLE_EQ(report.LineHeight, 0.125);
    report.SetLinesPerInch(0);
    EXPECT_EQ(report.GetLinesPerInch(), 8);
    // With lhmFont, a 10-point font yields 1/6 inch, which is 12 points. With lhmUser, the height
    // set by hand is left as it is.
    report.LineHeightMethod = lhmFont;
    report.FontState.Size = 10;
    report.UpdateLineHeight();
    EXPECT_DOUBLE_EQ(report.LineHeight, 1.0 / 6);
    report.LineHeightMethod = lhmUser;
    report.LineHeight = 0.3;
    report.UpdateLineHeight();
    EXPECT_DOUBLE_EQ(report.LineHeight, 0.3);
}

TEST_F(ReportBaseTest, LineMetricsComeFromTheRealisedFont)
{
    usePrinter(600);
    TBaseReport report(okPrinter);
    TPrintDevice& device = GetReportDevice();
    // The font is realised only on a page of a started document. UpdateLineHeight then reads the
    // device font's ascent and descent and clears FontDirty.
    device.BeginDoc();
    device.NewPage(true);
    report.Printing = true;
    report.UpdateLineHeight();
    // Liberation Sans: ascent 0.905 em, descent 0.212 em; 10 points at 600 per inch are 83 pixels.
    EXPECT_NEAR(report.LineAscent * 600, 0.905 * 83, 1.5);
    EXPECT_NEAR(report.LineDescent * 600, 0.212 * 83, 1.5);
    EXPECT_FALSE(report.FontDirty);
    report.Printing = false;
    device.EndDoc();
}

TEST_F(ReportBaseTest, CursorLinesAndSavedPositions)
{
    useNoPrinters();
    TBaseReport report(okPrinter);
    startLines(report, 0.1, 0.04);
    report.SetMarginTop(1);
    // The content top sits at 2, and the baseline lies one line minus the descent below it, at 2 +
    // 1/6 - 0.04. GetLineTop is the ascent above YPos, so it differs from the content top.
    report.SetLineTop(2);
    EXPECT_DOUBLE_EQ(report.GetLineContentTop(), 2);
    EXPECT_DOUBLE_EQ(report.GetLineTop(), report.YPos - 0.1);
    report.SavePos();
    report.SetYPos(5);
    report.SetXPos(3);
    // RestorePos takes back the saved position once. A second call finds nothing saved and returns
    // false.
    EXPECT_TRUE(report.RestorePos());
    EXPECT_DOUBLE_EQ(report.GetLineBaseline(), 2 + 1.0 / 6 - 0.04);
    EXPECT_FALSE(report.RestorePos());

    report.SetSectionTop(report.GetYPos() + 1); // the cursor is pulled into a narrowed section
    EXPECT_DOUBLE_EQ(report.YPos, report.SectionTop);
    // A shade above 100 is held at 100.
    report.SetTabShade(140);
    EXPECT_EQ(report.GetTabShade(), 100);
}

TEST_F(ReportBaseTest, GuardsOfTheJob)
{
    usePrinter(50);
    TBaseReport report(okPrinter);
    // Outside a run, CheckPrinting and GetCanvas fail with a message. During a run, job settings
    // such as copies and printer metrics are refused. Once aborted, CheckPrinting throws
    // EReportAbort instead.
    EXPECT_EQ(failureOf([&] { report.CheckPrinting(); }), "Invalid method call.  VeveviVevidev is not printing.");
    EXPECT_EQ(failureOf([&] { report.GetCanvas(); }), "Error!  Canvas not yet active.");
    report.Printing = true;
    EXPECT_EQ(failureOf([&] { report.SetCopies(2); }), "Invalid method call.  VeveviVevidev already printing.");
    EXPECT_EQ(failureOf([&] { report.ResetPrinterMetrics(); }), "Invalid method call.  VeveviVevidev already printing.");
    report.Aborted = true;
    EXPECT_THROW(report.CheckPrinting(), EReportAbort);
}

TEST_F(ReportBaseTest, PreviewNamesItsOwnDevice)
{
    usePrinter(50);
    TBaseReport preview(okPreview);
    // A preview names its own device and keeps 300 per inch whatever printer is installed. A
    // printer report gives the installed printer's name and port.
    EXPECT_EQ(preview.GetDeviceName() + "|" + preview.GetDriverName() + "|" + preview.GetPort(), "Preview|Preview|Screen");
    EXPECT_EQ(preview.XDPI, 300); // the preview keeps its own resolution
    TBaseReport printer(okPrinter);
    EXPECT_EQ(printer.GetDeviceName() + "|" + printer.GetPort(), "Laser|LPT1:");
}
