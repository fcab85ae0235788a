// Tests of report fonts, tab cells, box lines and text output against the Liberation fonts' own metrics.
#include "report/device/PrintDevice.h"
#include "report/engine/ReportBase.h"
#include "report/engine/ReportFormat.h"

#include "report/tests/FakePrinterBackend.h"
#include "report/tests/RecordingReport.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::TRecordingReport;

namespace {

// Liberation Sans (the face Arial resolves to): 2048 units per em, ascender 1854, descender 434,
// advances H 1479, e 1139, l 455, o 1139, W 1933, a 1139, c 1024; bold b 1251.
constexpr double Em = 2048;

// A 96-pixels-per-inch printer, so a 36-point font is 48 pixels high.
class ReportTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // add returns the new printer, so its resolution is set before the backend is installed.
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 96;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        report = TBaseReport::Create<TRecordingReport>();
        report->Start();
        report->SetFont("Arial", 36);
    }
    // Some tests call Finish themselves; a second Finish is skipped.
    void TearDown() override
    {
        if (report->Printing)
            report->Finish();
    }

    // A run's width in pixels as the text extent gives it: the design advances summed, then rounded.
    static int pixels(double units, int size = 48) { return static_cast<int>(RoundHalfEven(units * size / Em)); }
    // Read only after Finish has handed the job over.
    const QImage& page() const { return system->jobs.at(0)->pages.at(0); }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    std::unique_ptr<TRecordingReport> report;
};

} // namespace

TEST_F(ReportTextTest, FontsAreRealisedFromLiberationByPixelHeight)
{
    // The canvas font is realised only between SelectCanvasFont and RestoreCanvasFont, so it is
    // read inside that pair.
    report->SelectCanvasFont();
    const QFont font = report->GetCanvas().font();
    report->RestoreCanvasFont();
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    EXPECT_EQ(font.pixelSize(), 48);
    // With kerning off, a run's width is the plain sum of its advances.
    EXPECT_FALSE(font.kerning());
    // Whole pixels, rounded: 43.45 and 10.17.
    const int ascent = 43;
    const int descent = 10;
    ASSERT_EQ(ascent, RoundHalfEven(48 * 1854 / Em));
    ASSERT_EQ(descent, RoundHalfEven(48 * 434 / Em));
    EXPECT_DOUBLE_EQ(report->FontState.Ascent, ascent / 96.0);
    EXPECT_DOUBLE_EQ(report->FontState.Descent, descent / 96.0);
    // The internal leading is 43 + 10 - 48 = 5 pixels, which is 5/96 inch.
    EXPECT_DOUBLE_EQ(report->FontState.InternalLeading, (ascent + descent - 48) / 96.0);
    EXPECT_DOUBLE_EQ(report->GetFontSize(), 36);
    // 36 points is half an inch.
    EXPECT_DOUBLE_EQ(report->GetFontHeight(), 0.5);

    // A superscript is made smaller by 1.667 and keeps half its ascent.
    report->SetFontSize(12);
    report->SetSuperscript(true);
    report->SelectCanvasFont();
    EXPECT_EQ(report->GetCanvas().font().pixelSize(), 10); // 16 / 1.667 = 9.6
    report->RestoreCanvasFont();
    // The 10-pixel font's ascent is 10*1854/2048 = 9.05, rounded to 9 pixels and halved to 4.5
    // pixels, or 0.046875 inch.
    EXPECT_DOUBLE_EQ(report->FontState.Ascent, RoundHalfEven(10 * 1854 / Em) / 96.0 / 2);
}

TEST_F(ReportTextTest, TextWidthIsTheLiberationAdvanceInUserUnits)
{
    // "Hello" sums to 4667 units; 4667*48/2048 = 109.38, rounded to 109 pixels, then divided by 96
    // for inches.
    EXPECT_DOUBLE_EQ(report->TextWidth("Hello"), pixels(1479 + 1139 + 455 + 455 + 1139) / 96.0);
    report->SetUnits(unPoint);
    EXPECT_DOUBLE_EQ(report->TextWidth(""), 72 / 96.0);
    // W is 1933*48/2048 = 45.3, rounded to 45 pixels, or 33.75 points.
    EXPECT_DOUBLE_EQ(report->TextWidth("W"), pixels(1933) * 72 / 96.0);
}

TEST_F(ReportTextTest, TheCanvasFontIsMirroredAndCachedFontsAreReused)
{
    report->SetFontName("Times New Roman");
    report->SetFontSize(12);
    report->SetBold(true);
    // A colour of 255 comes out on the canvas as pure red.
    report->SetFontColor(255);
    EXPECT_EQ(report->FontState.Name, "Times New Roman");
    EXPECT_DOUBLE_EQ(report->GetFontSize(), 12);
    EXPECT_TRUE(report->FontState.Bold);
    EXPECT_EQ(report->FontState.Color, 255u);
    report->SelectCanvasFont();
    EXPECT_EQ(QFontInfo(report->GetCanvas().font()).family(), "Liberation Serif");
    EXPECT_EQ(report->GetCanvas().textColor(), QColor(255, 0, 0));
    report->RestoreCanvasFont();
    // Remembers where the first font sits in the cache.
    const std::int16_t position = report->FontState.CachePosition;

    report->SetFont("Arial", 10);
    report->SelectCanvasFont();
    report->RestoreCanvasFont();
    report->SetFont("Times New Roman", 12);
    report->SetBold(true);
    report->SelectCanvasFont();
    report->RestoreCanvasFont();
    EXPECT_EQ(report->FontState.CachePosition, 2) << "found second, behind the Arial font made after it";
    EXPECT_NE(position, report->FontState.CachePosition);

    const std::pair<int, int> rotations[] = {{450, 90}, {-90, -90}, {-450, -90}, {359, 359}};
    // Rotations outside ±360 are reduced with the sign kept: 450 becomes 90 and -450 becomes -90.
    for (const auto& [given, kept] : rotations) {
        report->SetFontRotation(given);
        EXPECT_EQ(report->FontState.Rotation, kept) << given;
    }
}

TEST_F(ReportTextTest, PoppedFontsComeBackAsPushed)
{
    // Popping with nothing pushed fails; after one push, one pop empties the stack again.
    EXPECT_FALSE(report->PopFont());
    report->SetFont("Courier New", 9);
    report->SetItalic(true);
    report->SetSubscript(true);
    ASSERT_TRUE(report->PushFont());
    report->SetFont("Arial", 20);
    ASSERT_TRUE(report->PopFont());
    EXPECT_EQ(report->GetFontName(), "Courier New");
    EXPECT_DOUBLE_EQ(report->GetFontSize(), 9);
    EXPECT_TRUE(report->FontState.Italic);
    EXPECT_TRUE(report->FontState.Subscript);
    EXPECT_FALSE(report->PopFont());
}

TEST_F(ReportTextTest, FormattedTextIsMeasuredRunByRunAndLeavesTheFontAlone)
{
    const std::string text = std::string("a") + "\x01" "B1\x04" "b" "\x01" "B0\x04" "c";
    report->SelectCanvasFont();
    const int width = FormattedTextWidth(*report, text);
    report->RestoreCanvasFont();
    // Each run is rounded on its own: a is 27 pixels, bold b is 29 and c is 24, for 80 in all. The
    // codes around b switch bold on and off again, yet the report's bold state stays unchanged
    // afterwards.
    EXPECT_EQ(width, pixels(1139) + pixels(1251) + pixels(1024));
    EXPECT_FALSE(report->FontState.Bold);
    EXPECT_DOUBLE_EQ(report->TextWidth(text), width / 96.0);

    const std::string sizes = std::string("\x01" "Z10\x04" "small") + "\x01" "Z72\x04" "big";
    // The height is that of the tallest run, 72 points or one inch. The font size is left at 36.
    EXPECT_DOUBLE_EQ(FormattedTextHeight(*report, sizes), 1.0);
    EXPECT_DOUBLE_EQ(report->GetFontSize(), 36);

    const std::string reset = "\x01" "B1\x02" "R\x04";
    ApplyFormatCodes(*report, reset);
    EXPECT_EQ(report->GetFontName(), "Arial");
    EXPECT_DOUBLE_EQ(report->GetFontSize(), 9.75) << "10 points are 13 whole pixels at 96 pixels per inch";
    EXPECT_FALSE(report->FontState.Bold);
}

TEST_F(ReportTextTest, TabsInMeasuredTextGoToTheNextMultipleOfTheTabWidth)
{
    report->SelectCanvasFont();
    // Here a tab goes to the next multiple of 48 pixels, and a start already on a multiple stays
    // where it is. For "W\tW", 45 pixels of W reach the 48-pixel stop, then W adds 45.
    const std::pair<int, int> rows[] = {{0, 48}, {48, 48}, {49, 96}};
    for (const auto& [start, end] : rows)
        EXPECT_EQ(TextWidthWithTabs(*report, "\t", start), end) << start;
    EXPECT_EQ(TextWidthWithTabs(*report, "W\tW", 0), 48 + pixels(1933));
    report->RestoreCanvasFont();
}

TEST_F(ReportTextTest, TabStopsFollowEachOtherAndSurviveASave)
{
    report->SetTab(1, pjLeft, 2, 0, 0, 0);
    // A negative position puts the stop after the previous one, at 1 + 2 = 3. The usable width is
    // 5 less two margins of 0.05, which gives 4.9.
    report->SetTab(-32768, pjLeft, 5, 5, blAll, 0);
    const TTabStop* second = report->GetTab(2);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->Position, 3);
    EXPECT_DOUBLE_EQ(second->Margin, 0.05);
    EXPECT_TRUE(second->LeftLine && second->RightLine && second->TopLine && second->BottomLine);
    EXPECT_DOUBLE_EQ(report->GetTabWidth(2), 4.9);
    EXPECT_EQ(report->GetTab(3), nullptr);

    report->SetTab(-1, pjLeft, 0, 20, blAll, 50);
    const TTabStop* empty = report->GetTab(3);
    // It follows the second stop, at 3 + 5 = 8.
    EXPECT_DOUBLE_EQ(empty->Position, 8);
    EXPECT_EQ(empty->Margin + empty->Shade + empty->LeftLine, 0) << "a stop without width takes no cell settings";

    ASSERT_TRUE(report->SaveTabs());
    report->ClearTabs();
    EXPECT_EQ(report->GetTab(1), nullptr);
    EXPECT_FALSE(report->SaveTabs());
    // Restoring works once; a second restore fails.
    ASSERT_TRUE(report->RestoreTabs());
    EXPECT_DOUBLE_EQ(report->GetTab(2)->Position, 3);
    EXPECT_FALSE(report->RestoreTabs());
}

TEST_F(ReportTextTest, TextGoesIntoTheCellsByTheirJustification)
{
    // Stops at 1, 3, 5 and 7, each 2 wide with a margin of 0.1. "a" prints at the cursor, 0.5. b
    // sits left at 1.1, c right at 5 - 0.1 = 4.9, and d centred at 6.0. e is block-justified from
    // 7.1 across 2 - 0.2 = 1.8.
    report->SetTab(1, pjLeft, 2, 10, 0, 0);
    report->SetTab(-1, pjRight, 2, 10, 0, 0);
    report->SetTab(-1, pjCenter, 2, 10, 0, 0);
    report->SetTab(-1, pjBlock, 2, 10, 0, 0);
    report->SetXPos(0.5);
    report->Print("a\tb\tc\td\te\tf");
    ASSERT_EQ(report->runs.size(), 6u);
    const std::tuple<std::string, char, double> expected[] = {
        {"a", 'L', 0.5}, {"b", 'L', 1.1}, {"c", 'R', 4.9}, {"d", 'C', 6.0}, {"e", 'B', 7.1}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(report->runs[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(report->runs[i].how, std::get<1>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(report->runs[i].x, std::get<2>(expected[i])) << i;
    }
    EXPECT_DOUBLE_EQ(report->runs[4].width, 1.8);
    // Beyond the last stop the text follows the cursor, left-justified.
    EXPECT_FALSE(report->TabActive);
    EXPECT_EQ(report->runs[5].how, 'L');
    EXPECT_DOUBLE_EQ(report->runs[5].x, report->runs[4].x);

    report->NewLine();
    report->TabJustify = pjRight;
    report->Print("\tx");
    // After NewLine the first cell is used again: right-justified, "x" ends at 3 - 0.1 = 2.9.
    EXPECT_DOUBLE_EQ(report->runs.back().x, 2.9);
}

TEST_F(ReportTextTest, TabsInsideLeftTextJumpPastTheTextBefore)
{
    // "WWWW" is 4 x 45.3 pixels, 1.885 inch: the next half inch past it is 2 inches on.
    const double wide = pixels(4 * 1933) / 96.0;
    ASSERT_GT(wide, 1.5);
    ASSERT_LT(wide, 2.0);
    report->PrintJustify("WWWW\tx\ty", pjLeft, 1, 0, 0);
    ASSERT_EQ(report->runs.size(), 3u);
    // Starting at 1, the WWWW run ends at 2.885, so x goes to the next half inch, 3.0, and y to
    // 3.5.
    EXPECT_DOUBLE_EQ(report->runs[1].x, 3.0);
    EXPECT_DOUBLE_EQ(report->runs[2].x, 3.5);
    EXPECT_FALSE(report->InTabText);
}

TEST_F(ReportTextTest, PrintTabCutsTheTextToItsCell)
{
    // The second stop has zero width, so the second "Hello" prints nothing.
    report->SetTab(1, pjLeft, 1, 0, 0, 0); // 96 pixels: "Hell" (83) fits, "Hello" (109) does not
    report->SetTab(-1, pjLeft, 0, 0, 0, 0);
    report->PrintTab("Hello");
    report->PrintTab("Hello");
    ASSERT_EQ(report->runs.size(), 1u);
    EXPECT_EQ(report->runs[0].text, "Hell");
    EXPECT_DOUBLE_EQ(report->runs[0].x, 1.0);
}

TEST_F(ReportTextTest, SharedCellEdgesAreDrawnOnceAtTheEndOfThePage)
{
    // Two adjacent cells with every border; the second is shaded 50.
    report->SetTab(1, pjLeft, 1, 0, blAll, 0);
    report->SetTab(-1, pjLeft, 1, 0, blAll, 50);
    report->Tab(TabDefault, TabDefault, TabDefault, TabDefault, TabDefault);
    report->Tab(TabDefault, TabDefault, TabDefault, TabDefault, TabDefault);
    // The shared edge at 2 inches is kept once, giving three vertical lines, and the top and
    // bottom edges join across both cells, giving two horizontal ones. None of them is drawn
    // before Finish.
    EXPECT_EQ(report->PendingVLines.size(), 3u);
    EXPECT_EQ(report->PendingHLines.size(), 2u);
    EXPECT_TRUE(report->lines.empty());

    const double top = report->GetLineContentTop();
    const double bottom = report->GetLineBottom();
    report->Finish();
    EXPECT_EQ(report->lines.size(), 5u);
    const int y = report->UnitsToDeviceY((top + bottom) / 2);
    const QRgb black = qRgb(0, 0, 0);
    // The vertical edges at 1, 2 and 3 inches are 96, 192 and 288 pixels at 96 dpi.
    for (int x : {96, 192, 288})
        EXPECT_EQ(page().pixel(x, y), black) << x;
    EXPECT_EQ(page().pixel(150, y), qRgb(255, 255, 255));
    EXPECT_EQ(page().pixel(240, y), qRgb(127, 127, 127)) << "half shade of black";
    EXPECT_EQ(page().pixel(150, report->UnitsToDeviceY(top)), black);
    EXPECT_EQ(page().pixel(250, report->UnitsToDeviceY(bottom)), black);
}

TEST_F(ReportTextTest, LineMergingTakesOnlyAxisParallelSegmentsOfTheSamePen)
{
    report->MoveTo(1, 1);
    // A diagonal move is not merged. The vertical move from 2 to 3 at x = 2 is kept as a pending
    // line.
    EXPECT_FALSE(report->CheckPenPosition(2, 2));
    EXPECT_TRUE(report->CheckPenPosition(2, 3)); // vertical 2..3 at x 2
    EXPECT_TRUE(report->CheckPenPosition(2, 2.5)); // inside it: already drawn
    ASSERT_EQ(report->PendingVLines.size(), 1u);
    report->SetPen(255, psSolid, 1, pmCopy);
    EXPECT_TRUE(report->CheckPenPosition(2, 4));
    EXPECT_EQ(report->PendingVLines.size(), 2u) << "another pen is another line";
    report->SetPen(0, psSolid, 1, pmCopy);
    report->MoveTo(2, 1);
    // Drawing 1 to 2.5 overlaps the pending 2 to 3 with the same pen, so they are joined into 1 to
    // 3.
    EXPECT_TRUE(report->CheckPenPosition(2, 2.5));
    ASSERT_EQ(report->PendingVLines.size(), 2u);
    EXPECT_DOUBLE_EQ(report->PendingVLines[0].Start, 1);
    EXPECT_DOUBLE_EQ(report->PendingVLines[0].End, 3) << "joined with the line it overlaps";
    // An x differing by 0.00005 still counts as the same line, and 0 to 5 covers the old 1 to 3
    // entirely.
    report->MoveTo(2.00005, 0);
    EXPECT_TRUE(report->CheckPenPosition(2.00005, 5));
    ASSERT_EQ(report->PendingVLines.size(), 2u) << "a line within it is replaced";
    EXPECT_DOUBLE_EQ(report->PendingVLines[0].End, 5);
    report->LineMergeSuspended = true;
    EXPECT_FALSE(report->CheckPenPosition(2, 9));
}

TEST_F(ReportTextTest, PenWidthsInFractionsOfAnInch)
{
    // 96 pixels times a 500 scale gives 480 pixels per inch.
    report->SetScaleX(500); // 480 pixels per scaled inch
    // A negative width counts in hundredths of an inch: -50 gives 240 pixels, and -1 gives 4.8,
    // rounded to 5. Below -10000 the remainder counts in ten-thousandths: -10050 gives 2.4,
    // rounded to 2, and -10001 gives at least 1. Zero gives 1, and a positive width is taken in
    // pixels.
    const std::pair<int, int> rows[] = {{-10050, 2}, {-50, 240}, {-1, 5}, {0, 1}, {3, 3}, {-10001, 1}};
    for (const auto& [width, expected] : rows) {
        report->SetPen(0, psSolid, width, pmCopy);
        EXPECT_EQ(report->GetPen().Width, expected) << width;
        EXPECT_EQ(report->GetCanvas().pen().width, expected) << width;
    }
    // CreatePen reads -10050 as hundredths: 100.5 inches at 480 pixels is 48240.
    EXPECT_EQ(report->CreatePen(0, psSolid, -10050, pmCopy).Width, 48240);
}

TEST_F(ReportTextTest, OperationsOutsideARunAreRefused)
{
    // Once the run has finished, each of these calls fails with the same message.
    report->Finish();
    const std::string message = "Invalid method call.  VeveviVevidev is not printing.";
    EXPECT_EQ(report::testing::failureOf([&] { report->TextWidth("x"); }), message);
    EXPECT_EQ(report::testing::failureOf([&] { report->Tab(0, 0, 0, 0, 0); }), message);
    EXPECT_EQ(report::testing::failureOf([&] { report->SetBKColor(0); }), message);
    EXPECT_EQ(report::testing::failureOf([&] { report->PrintLn("x"); }), message);
}

TEST_F(ReportTextTest, LinesTakeTheirDescentFromTheRealisedFont)
{
    report->SetLineNum(2);
    EXPECT_DOUBLE_EQ(report->YPos, 2.0 / 6 - 10 / 96.0);
    EXPECT_DOUBLE_EQ(report->GetLineTop(), report->YPos - 43 / 96.0);
    report->LineHeightMethod = lhmFont;
    report->SetFontSize(12);
    report->SetLineNum(1);
    EXPECT_DOUBLE_EQ(report->LineHeight, 0.2);
    // The 16-pixel font's descent is 16*434/2048 = 3.39, rounded to 3 pixels, taken off the
    // 0.2-inch line.
    EXPECT_DOUBLE_EQ(report->YPos, 0.2 - RoundHalfEven(16 * 434 / Em) / 96.0);
}

TEST_F(ReportTextTest, TheHookPassesCanvasFontChangesOnToThePreviousReceiver)
{
    report->UnhookFontChange();
    int earlier = 0;
    report->CanvasFont().OnChange = [&earlier] { ++earlier; };
    // Hooking twice still passes each change on only once, as the count of 1 shows.
    report->HookFontChange();
    report->HookFontChange();
    report->SetFontName("Courier New");
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(report->GetFontName(), "Courier New");
    report->SetFontHeight(0.001);
    // A height this small still realises a font one pixel high.
    EXPECT_EQ(report->CanvasFont().Height, -1) << "at least one pixel";
    EXPECT_DOUBLE_EQ(report->GetFontHeight(), 1 / 96.0);

    report->UnhookFontChange();
    report->SetFontName("Arial");
    // Once unhooked, canvas changes reach only the earlier receiver, which also saw the height
    // change, and the report's mirrored name stays Courier New.
    EXPECT_EQ(earlier, 3);
    EXPECT_EQ(report->GetFontName(), "Courier New");
}
