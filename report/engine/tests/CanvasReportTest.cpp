// Tests of the canvas output: a report printed straight onto a scripted printer, checked by the pixels of its pages.
#include "report/engine/VeveviVevidev.h"

#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include "ModalAnswerer.h"
#include "PenModeMix.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;

namespace {

constexpr int Dpi = 100; // one pixel per hundredth of an inch
// TColor keeps blue in the high byte, so this Red reads back from the page as RGB 0xFF0000.
constexpr TColor Black = 0, Red = 0x0000FF;

class CanvasReportTest : public ::testing::Test {
protected:
    CanvasReportTest()
    {
        // A single scripted printer at Dpi fixes the ratio of page pixels to inches for every
        // test.
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = Dpi;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    }

    // Runs the drawing on page 1 and returns the page image.
    QImage draw(const std::function<void(TVeveviVevidev&)>& drawing)
    {
        // The drawing runs inside the OnPrint event, the only time the output accepts drawing
        // calls.
        report.OnPrint = [&](TReportComponent&) { drawing(report); };
        report.Execute();
        // Tests that draw more than once clear jobs first, since every call expects exactly one
        // job.
        EXPECT_EQ(system->jobs.size(), 1u);
        return system->jobs.empty() || system->jobs.back()->pages.empty() ? QImage()
                                                                           : system->jobs.back()->pages.front();
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    TVeveviVevidev report;
};

} // namespace

TEST_F(CanvasReportTest, TextSitsOnTheBaselineWithLiberationSansMetrics)
{
    double afterLeft = 0, afterRight = 0;
    const QImage page = draw([&](TVeveviVevidev& r) {
        r.SetFont("Arial", 36); // an em of 50 pixels
        r.SetYPos(1.0);
        r.PrintLeft("H", 1.0);
        afterLeft = r.GetXPos();
        r.PrintRight("H", 4.0);
        afterRight = r.GetXPos();
    });
    // Liberation Sans "H": advance 1479, side bearings 158, cap height 1409 of 2048 units.
    const QRect left = InkOf(page, {0, 0, 250, 200});
    // The ink ends on pixel row 100, because the baseline sits at YPos 1.0.
    EXPECT_EQ(left.bottom(), 100);
    EXPECT_NEAR(left.top(), 100 - 1409.0 / 2048 * 50 + 1, 1);
    EXPECT_NEAR(left.left(), 100 + 158.0 / 2048 * 50, 1);
    // The cursor moves by the H's advance: 1479/2048 of a half-inch em is about 0.361 inch.
    EXPECT_NEAR(afterLeft, 1.0 + 1479.0 / 2048 * 0.5, 0.011);
    const QRect right = InkOf(page, {250, 0, 200, 200});
    EXPECT_EQ(right.bottom(), 100);
    EXPECT_NEAR(right.right(), 400 - 158.0 / 2048 * 50 - 1, 1);
    // PrintRight leaves the cursor at the right end, not after the text.
    EXPECT_DOUBLE_EQ(afterRight, 4.0);
}

TEST_F(CanvasReportTest, ASuperscriptHangsFromHalfwayBetweenContentTopAndLineTop)
{
    double middle = 0; // inches
    const QImage page = draw([&](TVeveviVevidev& r) {
        r.SetFont("Arial", 36);
        r.SetYPos(2.0);
        middle = (r.GetLineContentTop() + r.GetLineTop()) / 2;
        r.SetSuperscript(true); // drawn 1.667 times smaller: an em of 30 pixels
        r.PrintLeft("H", 1.0);
    });
    // Liberation Sans: ascender 1854, cap height 1409 of 2048 units below the cell's top.
    EXPECT_NEAR(InkOf(page).top(), std::lround(middle * Dpi) + (1854.0 - 1409.0) / 2048 * 30, 1.5);
    EXPECT_NEAR(InkOf(page).height(), 1409.0 / 2048 * 30, 1);
}

TEST_F(CanvasReportTest, OutsideARunTheOutputRefusesToDraw)
{
    // Drawing calls outside Execute fail with this message instead of drawing.
    EXPECT_EQ(report::testing::failureOf([&] { report.PrintLeft("H", 1.0); }),
              "Invalid method call.  VeveviVevidev is not printing.");
    EXPECT_EQ(report::testing::failureOf([&] { report.Rectangle(0, 0, 1, 1); }),
              "Invalid method call.  VeveviVevidev is not printing.");
}

TEST_F(CanvasReportTest, TextInARectangleIsClippedToIt)
{
    const QImage page = draw([](TVeveviVevidev& r) {
        r.SetFont("Arial", 36);
        r.SetBrush(Black, bsClear, nullptr);
        r.TextRect({100, 50, 130, 150}, 1.0, 1.0, "HHHH"); // baseline at pixel row 100
        r.SetBrush(Black, bsSolid, nullptr);
        r.SetBKColor(Red);
        r.TextRect({300, 50, 330, 150}, 3.0, 1.0, "HHHH"); // the rectangle filled first
    });
    const QRect clear = InkOf(page, {0, 0, 250, 250});
    EXPECT_EQ(clear.left(), 100 + 4);   // "H"'s side bearing
    EXPECT_EQ(clear.right(), 129);      // cut at the rectangle's edge
    EXPECT_EQ(clear.bottom(), 99);
    // The solid brush and background colour fill the second rectangle up to its last column, 329,
    // and not beyond.
    EXPECT_EQ(page.pixel(329, 140) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(330, 140) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanvasReportTest, BlockTextWithoutBlanksIsSpreadLetterByLetter)
{
    const QImage page = draw([](TVeveviVevidev& r) {
        r.SetFont("Arial", 36);
        r.SetYPos(1.0);
        // The block spans 1.0 to 5.0 inches, which is pixels 100 to 500.
        r.PrintBlock("ab", 1.0, 4.0);
    });
    const QRect ink = InkOf(page, {0, 0, 700, 200});
    EXPECT_NEAR(ink.left(), 102, 2);  // "a" from the left end
    EXPECT_NEAR(ink.right(), 497, 3); // "b" ending at the right end
    EXPECT_TRUE(InkOf(page, {150, 0, 300, 200}).isNull()) << "the gap between the letters stays empty";
}

TEST_F(CanvasReportTest, TextLandsAtTheSameHeightWhateverTheUnits)
{
    // The line one inch down in every unit, with each vertical placement the font allows.
    const struct {
        TPrintUnits units;
        double inch;
    } units[] = {{unInch, 1}, {unCM, 2.54}, {unMM, 25.4}, {unPoint, 72}};
    const std::function<void(TVeveviVevidev&)> placements[] = {
        [](TVeveviVevidev&) {},
        [](TVeveviVevidev& r) { r.SetSuperscript(true); },
        [](TVeveviVevidev& r) { r.SetSubscript(true); },
        [](TVeveviVevidev& r) { r.SetFontAlign(tpTop); },
        [](TVeveviVevidev& r) { r.SetFontAlign(tpBottom); },
    };
    // unInch comes first in units, so inInches holds its ink before the other units are compared
    // with it.
    for (std::size_t p = 0; p < std::size(placements); ++p) {
        QRect inInches;
        for (const auto& u : units) {
            system->jobs.clear();
            const QImage page = draw([&](TVeveviVevidev& r) {
                r.SetUnits(u.units);
                r.SetFont("Arial", 36);
                placements[p](r);
                // Twice each unit's inch value puts the line at the same height, 2 inches, in
                // every unit.
                r.SetYPos(2 * u.inch);
                r.PrintLeft("H", 1.0);
            });
            const QRect ink = InkOf(page);
            if (u.units == unInch)
                inInches = ink;
            EXPECT_EQ(ink, inInches) << "placement " << p << ", units " << u.units;
        }
    }
}

TEST_F(CanvasReportTest, ZoomedBlockTextFillsItsZoomedWidth)
{
    // At twice the size the block from 0.5 to 2.5 inches covers pixels 100 to 500.
    const QImage page = draw([](TVeveviVevidev& r) {
        r.ZoomPercent = 200;
        r.SetFont("Arial", 18);
        r.SetYPos(1.0);
        r.PrintBlock("Hi HH HI", 0.5, 2.0);
    });
    const QRect ink = InkOf(page);
    EXPECT_NEAR(ink.left(), 100, 5);
    EXPECT_NEAR(ink.right(), 499, 5);
}

TEST_F(CanvasReportTest, IgnoredFormatCodesArePrintedAsText)
{
    // A bold "H", or the codes' letters "B1" printed before a plain one.
    const std::string text = std::string("\x01") + "B1\x04H";
    const auto inkWidth = [&](bool ignore) {
        system->jobs.clear();
        // The flag is set on the report itself before each run.
        report.IgnoreFormatCodes = ignore;
        return InkOf(draw([&](TVeveviVevidev& r) {
                   r.SetFont("Arial", 36);
                   r.SetYPos(1.0);
                   r.PrintLeft(text, 1.0);
               })).width();
    };
    const int formatted = inkWidth(false);
    const int plain = inkWidth(true);
    // An H's ink is its advance less both side bearings: (1479 - 2×158)/2048 × 50 is about 28
    // pixels.
    EXPECT_NEAR(formatted, 30, 3); // one "H", 50 pixels to the em
    // The code letters printed as text make the plain run more than twice as wide.
    EXPECT_GT(plain, 2 * formatted);
}

TEST_F(CanvasReportTest, ShadingFillsBothEdgesAndShapesFollowThePenRule)
{
    struct Case {
        const char* name;
        TPenStyle style;
        int width;
        std::uint8_t frameMode;
        bool ellipse;
        QRect ink;
    };
    // Corners at pixels 20 and 60.
    const Case cases[] = {
        {"framed inside, 3-pixel pen", psSolid, 3, 0, false, QRect(QPoint(20, 20), QPoint(60, 60))},
        {"clear pen: the fill stops a pixel short of the drawn corner", psClear, 1, 0, false,
         QRect(QPoint(20, 20), QPoint(60, 60))},
        {"frame mode 1", psSolid, 3, 1, false, QRect(QPoint(19, 19), QPoint(61, 61))},
        {"ellipse, 1-pixel pen", psSolid, 1, 0, true, QRect(QPoint(20, 20), QPoint(60, 60))},
    };
    // Each case runs its own job, and every page also gets a 0.1-inch ShadeRect drawn with a
    // 1-pixel pen.
    for (const Case& c : cases) {
        system->jobs.clear();
        const QImage page = draw([&](TVeveviVevidev& r) {
            r.SetPen(Black, c.style, c.width, pmCopy);
            r.SetBrush(Black, bsSolid, nullptr);
            r.SetFrameMode(c.frameMode);
            if (c.ellipse)
                r.Ellipse(0.6, 0.6, 0.2, 0.2); // corners in any order
            else
                r.Rectangle(0.2, 0.2, 0.6, 0.6);
            r.SetPen(Black, psSolid, 1, pmCopy);
            r.ShadeRect(1.0, 1.0, 1.1, 1.1);
        });
        // 0.2 and 0.6 inch are pixels 20 and 60. Frame mode 1 with a 3-pixel pen spreads one pixel
        // past them on each side.
        EXPECT_EQ(InkOf(page, {0, 0, 90, 90}), c.ink) << c.name;
        // ShadeRect from 1.0 to 1.1 inches covers pixels 100 through 110, with both edges
        // included.
        EXPECT_EQ(InkOf(page, {90, 90, 60, 60}), QRect(QPoint(100, 100), QPoint(110, 110))) << c.name;
    }
}

TEST_F(CanvasReportTest, EveryPenModeAndHatchedBrushesOnThePage)
{
    // Line n, in pen mode n, crosses a band of one colour: the result is the pen's and the band's
    // 24-bit values combined as the mode says.
    const std::uint32_t pen = 0x3C5AA5, band = 0x0FF00F; // RGB
    // Turns 0xRRGGBB into TColor's blue-first order.
    const auto bgr = [](std::uint32_t rgb) {
        return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
    };
    const QImage page = draw([&](TVeveviVevidev& r) {
        r.SetPen(bgr(band), psClear, 1, pmCopy);
        r.SetBrush(bgr(band), bsSolid, nullptr);
        // The band covers the first half inch down, under every line's left end.
        r.ShadeRect(0, 0, 2, 0.5);
        for (int mode = 0; mode < 16; ++mode) {
            r.SetPen(bgr(pen), psSolid, 1, static_cast<TPenMode>(mode));
            // Line n starts at pixel row 10 + 2n, which is the row the check at column 10 reads.
            r.MoveTo(0.1, 0.1 + mode * 0.02);
            r.LineTo(1.9, 0.2 + mode * 0.02); // slanted, so drawn at once
        }
        r.SetPen(Black, psClear, 1, pmCopy);
        r.SetBrush(Black, bsHorizontal, nullptr);
        r.Rectangle(3, 0, 4, 1);
        r.SetBrush(Black, bsVertical, nullptr);
        r.Rectangle(3, 2, 4, 3);
    });
    for (int mode = 0; mode < 16; ++mode)
        EXPECT_EQ(page.pixel(10, 10 + 2 * mode) & 0xFFFFFF, testsupport::penModeMix(mode, pen, band))
            << "mode " << mode;
    // Hatched: whole rows (or columns) of ink with paper between them.
    const auto rowInk = [&](int y) { return InkOf(page, {300, y, 100, 1}); };
    const auto columnInk = [&](int x) { return InkOf(page, {x, 200, 1, 100}); };
    int inkedRows = 0, inkedColumns = 0;
    // 80 rows and 80 columns are sampled inside the hatched squares. Ten inked of each means one
    // hatch line per 8 pixels.
    for (int i = 10; i < 90; ++i) {
        inkedRows += rowInk(i).width() == 100;
        EXPECT_TRUE(rowInk(i).isNull() || rowInk(i).width() == 100) << "row " << i;
        inkedColumns += columnInk(300 + i).height() == 100;
    }
    EXPECT_EQ(inkedRows, 10);
    EXPECT_EQ(inkedColumns, 10);
}

TEST_F(CanvasReportTest, MergedLinesWaitForThePageEndAndOthersDrawAtOnce)
{
    const QImage page = draw([&](TVeveviVevidev& r) {
        r.SetPen(Black, psSolid, 1, pmCopy);
        r.MoveTo(1.0, 1.0);
        r.LineTo(2.0, 1.0); // horizontal: merged with its neighbour
        r.LineTo(3.0, 1.0);
        r.MoveTo(1.0, 2.0);
        r.LineTo(2.0, 3.0); // slanted: drawn now
    });
    // The two horizontal segments become one line from pixel 100 to 299.
    EXPECT_EQ(InkOf(page, {0, 50, 400, 100}), QRect(QPoint(100, 100), QPoint(299, 100)));
    // The slanted line runs corner to corner, across pixels 100..199 and down 200..299.
    EXPECT_EQ(InkOf(page, {0, 150, 400, 200}), QRect(QPoint(100, 200), QPoint(199, 299)));
}

TEST_F(CanvasReportTest, BitmapsAreStretchedByFactorOrIntoTheRectangle)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage page = draw([&](TVeveviVevidev& r) {
        // Factors 2 and 3 stretch the 4-pixel bitmap to 8 by 12 pixels.
        r.PrintBitmap(1.0, 1.0, 2, 3, red);
        // The rectangle 2.0..2.5 by 2.0..2.25 inches is 50 by 25 pixels.
        r.PrintBitmapRect(2.0, 2.0, 2.5, 2.25, red);
        r.SetBrush(Black, bsSolid, nullptr);
        r.ShadeRect(3.0, 3.0, 3.1, 3.1);
        r.BitmapMode = 1; // combined with the page: black stays black
        r.PrintBitmap(3.0, 3.0, 2, 2, red);
    });
    const auto redArea = [&](QRect area) {
        QRect found;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((page.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                    found |= QRect(x, y, 1, 1);
        return found;
    };
    EXPECT_EQ(redArea({50, 50, 100, 100}), QRect(100, 100, 8, 12));
    EXPECT_EQ(redArea({150, 150, 150, 150}), QRect(200, 200, 50, 25));
    // Red combined with the black square leaves no pure red pixel.
    EXPECT_TRUE(redArea({290, 290, 30, 30}).isNull());
}

TEST_F(CanvasReportTest, PixelRectanglesStayAsGivenAndPointsAreConverted)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage page = draw([&](TVeveviVevidev& r) {
        r.SetBrush(Black, bsSolid, nullptr);
        r.FillRect({10, 10, 20, 20});     // pixels 10..19
        r.FrameRect({110, 10, 130, 30}); // a one-pixel frame of the brush's colour
        // Draw places the 4-pixel bitmap unscaled, with its corner at pixel (200, 10).
        r.Draw(2.0, 0.1, red);
        r.StretchDraw({300, 10, 310, 15}, red);
        QImage halves(4, 2, QImage::Format_RGB32);
        halves.fill(Qt::white);
        halves.setPixel(0, 0, qRgb(255, 0, 0));
        r.BrushCopy({400, 10, 420, 20}, halves, {0, 0, 2, 2}, Red); // red becomes the brush's black
        // The corners are in inches: (50, 200), (90, 200) and (90, 240) in pixels.
        r.Polygon({{0.5, 2.0}, {0.9, 2.0}, {0.9, 2.4}});
        r.RoundRect(0.2, 3.0, 0.6, 3.4, 0.2, 0.2); // corners 20 pixels across
        r.SetOriginX(1.0); // points in user units move with the origin
        r.Arc(2.0, 1.0, 2.4, 1.4, 2.4, 1.2, 2.4, 1.2); // a whole ellipse
    });
    EXPECT_EQ(InkOf(page, {0, 0, 50, 50}), QRect(10, 10, 10, 10));
    EXPECT_EQ(InkOf(page, {100, 0, 50, 50}), QRect(110, 10, 20, 20));
    EXPECT_TRUE(InkOf(page, {112, 12, 16, 16}).isNull()) << "the frame is hollow";
    EXPECT_EQ(page.pixel(200, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(203, 13) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(204, 14) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(page.pixel(309, 14) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(310, 14) & 0xFFFFFF, 0xFFFFFFu);
    // The red source pixel is one quarter of the 2×2 source, so a 10 by 5 corner of the 20 by 10
    // target is drawn in the brush's colour.
    EXPECT_EQ(InkOf(page, {380, 0, 60, 40}), QRect(400, 10, 10, 5));
    const QRect triangle = InkOf(page, {0, 150, 150, 150});
    EXPECT_EQ(triangle.topLeft(), QPoint(50, 200));
    EXPECT_EQ(triangle.right(), 90);
    EXPECT_NEAR(triangle.bottom(), 240, 1); // the platform's polygon may leave its last corner out
    EXPECT_EQ(InkOf(page, {0, 280, 100, 80}), QRect(QPoint(20, 300), QPoint(59, 339)));
    EXPECT_EQ(qGray(page.pixel(22, 302)), 255) << "the corner is rounded";
    EXPECT_LT(qGray(page.pixel(40, 300)), 128);
    // The converted corners (300, 100) and (340, 140); the platform's arc may stop a pixel short of 339.
    const QRect arc = InkOf(page, {250, 50, 200, 200});
    // With the origin at 1.0 inch, the arc's x range of 2.0..2.4 lands at pixels 300..340.
    EXPECT_EQ(arc.topLeft(), QPoint(300, 100));
    EXPECT_NEAR(arc.right(), 339, 1);
    EXPECT_NEAR(arc.bottom(), 139, 1);
}

TEST_F(CanvasReportTest, SkippedPagesReachTheDeviceUnstartedAndDrawNothing)
{
    // Page 1 is drawn by the event but skipped, so only page 2 reaches the job.
    report.FirstPage = 2;
    report.OnPrint = [&](TReportComponent&) {
        report.SetBrush(Black, bsSolid, nullptr);
        report.ShadeRect(1, 1, 2, 2);
        report.NewPage();
        report.ShadeRect(1, 1, 2, 2);
    };
    report.Execute();
    ASSERT_EQ(system->jobs.size(), 1u);
    ASSERT_EQ(system->jobs[0]->pages.size(), 1u);
    // The square from 1 to 2 inches covers pixels 100 through 200.
    EXPECT_EQ(InkOf(system->jobs[0]->pages[0]), QRect(QPoint(100, 100), QPoint(200, 200)));
    EXPECT_TRUE(system->jobs[0]->handedOver);
}

TEST_F(CanvasReportTest, WithoutPrintersOnlyAMessageAppears)
{
    system->printers.clear();
    ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    bool eventsRan = false;
    report.OnBeforePrint = [&](TReportComponent&) { eventsRan = true; };
    report.OnPrint = [&](TReportComponent&) {
        eventsRan = true;
        report.PrintLeft("H", 1.0);
    };
    // The answerer clicks the message box's button, so Execute does not wait on it.
    testsupport::ModalAnswerer answerer;
    answerer.click("FormMensagem", "btn_OK");
    EXPECT_NO_THROW(report.Execute());
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts()[0].contains("No printers are defined, aborting print job."));
    // None of the events ran, and no job was opened.
    EXPECT_FALSE(eventsRan);
    EXPECT_TRUE(system->jobs.empty());
}

TEST_F(CanvasReportTest, AnAbortedJobIsCancelled)
{
    report.OnPrint = [&](TReportComponent&) { report.AbortJob(); };
    report.Execute();
    ASSERT_EQ(system->jobs.size(), 1u);
    // An aborted job is cancelled at the printer rather than handed over, and the report is no
    // longer printing.
    EXPECT_FALSE(system->jobs[0]->handedOver);
    EXPECT_FALSE(report.Printing);
}
