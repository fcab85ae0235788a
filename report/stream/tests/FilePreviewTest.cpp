// Tests of the preview: recorded pages drawn onto page images at a zoom, and the page walk.
#include "report/stream/FilePreview.h"

#include "report/device/PrintDevice.h"
#include "report/stream/ReportFiler.h"
#include "report/tests/FakePreviewView.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include "ModalAnswerer.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePreviewView;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;
using report::testing::IsInk;
using testsupport::ModalAnswerer;

namespace {

constexpr int Dpi = 50;

class FilePreviewTest : public ::testing::Test {
protected:
    FilePreviewTest()
    {
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = Dpi;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    }

    // Two letter pages: a square frame with a word beside it, further down the page on page 2.
    static std::string twoPages()
    {
        auto filer = TBaseReport::Create<TReportFiler>();
        QByteArray bytes;
        QBuffer out(&bytes);
        filer->StreamMode = smUser;
        filer->Stream = &out;
        TBaseReport& r = *filer;
        r.OnPrintPage = [&r](TReportComponent&, std::int32_t& page) {
            const double at = page == 1 ? 1 : 3;
            r.Rectangle(at, at, at + 1, at + 1);
            r.SetFont("Arial", 36);
            r.SetYPos(at + 2);
            r.PrintLeft("HI", at);
            return page < 2;
        };
        r.Execute();
        return bytes.toStdString();
    }

    void start(const std::string& bytes)
    {
        input = QByteArray::fromStdString(bytes);
        buffer.setBuffer(&input);
        buffer.open(QIODevice::ReadOnly);
        preview.StreamMode = smUser;
        preview.Stream = &buffer;
        preview.ScrollBox = &view;
        preview.Start();
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    FakePreviewView view{Dpi};
    QByteArray input;
    QBuffer buffer;
    TFilePreview preview;
};

} // namespace

TEST_F(FilePreviewTest, DrawsThePageAtTheZoomWithItsFrameAndText)
{
    start(twoPages());
    ASSERT_TRUE(preview.Showing());
    for (const double zoom : {100.0, 200.0}) {
        preview.SetZoomFactor(zoom);
        const double scale = Dpi * zoom / 100;
        const QImage& page = view.shown;
        ASSERT_EQ(page.size(), QSize(std::lround(8.5 * scale), std::lround(11 * scale))) << zoom;
        // The square from one inch to two inches, its edges at the scaled inch marks.
        const int one = std::lround(scale), two = std::lround(2 * scale);
        EXPECT_EQ(InkOf(page, QRect(one - 3, one - 3, two - one + 6, two - one + 6)),
                  QRect(QPoint(one, one), QPoint(two, two)))
            << zoom;
        // The word starts at one inch and stands on the line at three inches: a 36 point capital is
        // about a third of an inch high.
        const QRect word = InkOf(page, QRect(QPoint(1, two + 2), QPoint(page.width() - 2, page.height() - 2)));
        ASSERT_FALSE(word.isEmpty()) << zoom;
        EXPECT_NEAR(word.left(), one, 0.06 * scale) << zoom;
        EXPECT_NEAR(word.height(), 36.0 / 72 * 0.72 * scale, 0.08 * scale) << zoom;
        EXPECT_NEAR(word.bottom(), 3 * scale, 2) << zoom;
        // The page's black outline.
        EXPECT_TRUE(IsInk(page, 0, 0));
        EXPECT_FALSE(IsInk(page, 5, 5));
    }
}

TEST_F(FilePreviewTest, ZoomIsHeldWithinItsBoundsAndFitsTheScrollBox)
{
    start(twoPages());
    int changes = 0;
    preview.OnZoomChange = [&](TReportComponent&) { ++changes; };
    const struct {
        double asked, got;
    } cases[] = {{5, 10}, {0, 10}, {250, 200}, {75, 75}};
    for (const auto& c : cases) {
        preview.SetZoomFactor(c.asked);
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), c.got) << c.asked;
    }
    EXPECT_EQ(changes, 4);
    // With a handler the redraw is the handler's business.
    const int shows = view.shows;
    preview.ZoomIn();
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), 85);
    EXPECT_EQ(view.shows, shows);
    preview.OnZoomChange = nullptr;
    preview.ZoomOut();
    EXPECT_EQ(view.shows, shows + 1);

    // Whole page into 500 x 400 at 50 dpi: the height limits, (400 - 4) / 550.
    preview.SetZoomFactor(-1);
    EXPECT_NEAR(preview.GetZoomFactor(), 396.0 / 550 * 100, 1e-9);
    // Page width: (500 - 4) / 425 makes the page taller than the box, so the scroll bar's
    // 16 pixels come off as well.
    preview.SetZoomFactor(-2);
    EXPECT_NEAR(preview.GetZoomFactor(), (500.0 - 16 - 4) / 425 * 100, 1e-9);
    EXPECT_EQ(view.shown.width(), std::lround(425 * preview.GetZoomFactor() / 100));
}

// The report system hands its zoom over before the preview has a scroll box to fit.
TEST_F(FilePreviewTest, AFitAskedForBeforeStartIsMadeWhenThePreviewStarts)
{
    preview.SetZoomFactor(-1);
    EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), 100);
    start(twoPages());
    EXPECT_NEAR(preview.GetZoomFactor(), 396.0 / 550 * 100, 1e-9);
    EXPECT_EQ(view.shown.height(), std::lround(550 * preview.GetZoomFactor() / 100));
}

TEST_F(FilePreviewTest, WalksThePagesWithinTheirBounds)
{
    start(twoPages());
    int pageChanges = 0;
    preview.OnPageChange = [&](TReportComponent&) { ++pageChanges; };
    const auto squareAt = [&](double inches) { return IsInk(view.shown, std::lround(inches * Dpi) + 10, std::lround(inches * Dpi)); };
    EXPECT_EQ(preview.CurrentPage, 1);
    EXPECT_TRUE(squareAt(1));
    preview.PrevPage();
    EXPECT_EQ(preview.CurrentPage, 1);
    EXPECT_EQ(pageChanges, 0);
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage, 2);
    EXPECT_TRUE(squareAt(3));
    EXPECT_FALSE(squareAt(1));
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage, 2);
    EXPECT_EQ(pageChanges, 1);
    preview.ShowFirstPage();
    EXPECT_EQ(preview.CurrentPage, 1);
    EXPECT_TRUE(squareAt(1));
    preview.PageInc = 5;
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage, 2);
    preview.ShowLastPage();
    EXPECT_EQ(preview.CurrentPage, 2);
    EXPECT_EQ(preview.GetPageCount(), 2);

    preview.Finish();
    EXPECT_FALSE(preview.Showing());
    EXPECT_TRUE(preview.PageBitmap().isNull());
    EXPECT_THROW(preview.NextPage(), EVeveviVevidev);
    EXPECT_THROW(preview.ZoomPageFactor(), EVeveviVevidev);
}

TEST_F(FilePreviewTest, ShadowAndMarginFrameThePage)
{
    preview.SetShadowDepth(4);
    preview.MarginPercent = 10;
    start(twoPages());
    const QImage& page = view.shown;
    ASSERT_EQ(page.size(), QSize(425 + 4, 550 + 4));
    EXPECT_EQ(view.shownMargin, std::lround(425 * 0.1));
    EXPECT_EQ(page.pixel(page.width() - 2, 1) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(page.pixel(page.width() - 2, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(page.pixel(1, page.height() - 2) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(page.pixel(10, page.height() - 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(page.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FilePreviewTest, AStreamWithoutPagesPreviewsAnEmptyPage)
{
    TStreamRecordWriter w;
    TStreamHeader header;
    w.WriteHeader(header);
    start(w.Bytes());
    ASSERT_TRUE(preview.Showing());
    EXPECT_EQ(preview.CurrentPage, 0);
    EXPECT_EQ(view.shown.size(), QSize(425, 550));
    EXPECT_TRUE(InkOf(view.shown, QRect(1, 1, 423, 548)).isEmpty());
    preview.NextPage();
    preview.ShowLastPage();
    EXPECT_EQ(preview.CurrentPage, 0);
}

TEST_F(FilePreviewTest, ADamagedStreamGivesItsErrorAndLeavesThePreviewClosed)
{
    std::string bytes = twoPages();
    EXPECT_THROW(start(bytes.substr(0, 20)), EVeveviVevidev);
    EXPECT_FALSE(preview.Showing());

    preview.ScrollBox = nullptr;
    EXPECT_THROW(preview.Start(), EVeveviVevidev);
}

TEST_F(FilePreviewTest, ADamagedPageLeavesTheOthersToRead)
{
    const std::string bytes = twoPages();
    start(bytes.substr(0, bytes.size() - 3));
    ASSERT_TRUE(preview.Showing());
    EXPECT_THROW(preview.NextPage(), EVeveviVevidev);
    preview.ShowFirstPage();
    EXPECT_EQ(preview.CurrentPage, 1);
    EXPECT_TRUE(IsInk(view.shown, 60, 50));
}

TEST_F(FilePreviewTest, MonochromeAndShadowsExcludeEachOther)
{
    ModalAnswerer answer;
    const auto refused = [&](const QString& text) {
        answer.expect("FormMensagem", [](QWidget* w) { ModalAnswerer::clickChild(w, "btn_OK"); });
        return text;
    };
    preview.SetMonochrome(true);
    const QString shadows = refused("Shadows not allowed while monochrome in effect.\rChange Monochrome to false first");
    preview.SetShadowDepth(4);
    EXPECT_EQ(preview.GetShadowDepth(), 0);
    EXPECT_TRUE(answer.texts().value(0).startsWith(shadows)) << answer.texts().value(0).toStdString();

    start(twoPages());
    EXPECT_EQ(view.shown.format(), QImage::Format_Mono);
    preview.SetMonochrome(false);
    preview.SetShadowDepth(4);
    const QString mono = refused("Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first");
    preview.SetMonochrome(true);
    EXPECT_FALSE(preview.GetMonochrome());
    EXPECT_TRUE(answer.texts().value(1).startsWith(mono)) << answer.texts().value(1).toStdString();
}

TEST_F(FilePreviewTest, RulersMoveThePageRightAndDown)
{
    const auto rgb = [&](int x, int y) { return view.shown.pixel(x, y) & 0xFFFFFF; };
    preview.RulerType = rtBothIn;
    start(twoPages());
    ASSERT_EQ(view.shown.size(), QSize(20 + 425, 20 + 550));
    EXPECT_EQ(rgb(5, 5), 0xC0C0C0u);
    EXPECT_EQ(rgb(30, 10), 0xFFFF80u);
    EXPECT_EQ(rgb(10, 30), 0xFFFF80u);
    // The page outline, and the square recorded at one inch, both 20 pixels further on.
    EXPECT_TRUE(IsInk(view.shown, 20, 300));
    EXPECT_EQ(InkOf(view.shown, QRect(65, 65, 60, 60)), QRect(QPoint(70, 70), QPoint(120, 120)));
    // Eighth-inch ticks run up 5 pixels from the band's edge, the inch tick 18 pixels.
    const int eighth = 20 + std::lround(50.0 / 8);
    EXPECT_TRUE(IsInk(view.shown, eighth, 16));
    EXPECT_FALSE(IsInk(view.shown, eighth, 14));
    EXPECT_TRUE(IsInk(view.shown, 70, 3));
    EXPECT_TRUE(IsInk(view.shown, 3, 70));
    // The inch label "1" ends just left of its tick.
    EXPECT_FALSE(InkOf(view.shown, QRect(60, 0, 9, 12)).isEmpty());

    preview.RulerType = rtHorizCm;
    preview.RedrawPage();
    EXPECT_EQ(view.shown.size(), QSize(425, 20 + 550));
    EXPECT_EQ(preview.RulerLeft(), 0);
    EXPECT_TRUE(IsInk(view.shown, std::lround(50 / 2.54), 3));
}

// On a screen of two device pixels per pixel the page is drawn at the device pixels, as sharp as
// the rest of the window: twice the pixels each way, thin lines one device pixel wide, the very
// picture a screen of twice the pixels per inch gets. Zoom, fits and margin keep counting the
// screen's own pixels.
TEST_F(FilePreviewTest, OnAScreenOfTwoDevicePixelsPerPixelThePageIsDrawnAtTheDevicePixels)
{
    const auto rgb = [&](int x, int y) { return view.shown.pixel(x, y) & 0xFFFFFF; };
    view.metrics.DevicePixelRatio = 2;
    preview.MarginPercent = 5;
    preview.RulerType = rtBothIn;
    start(twoPages());
    // Letter at 50 pixels per inch beside the 20-pixel rulers, each pixel two device pixels.
    ASSERT_EQ(view.shown.size(), QSize(2 * (20 + 425), 2 * (20 + 550)));
    EXPECT_EQ(view.shown.devicePixelRatio(), 2);
    EXPECT_EQ(view.shownMargin, 21); // 50 * 8.5 * 5 %, in the screen's pixels
    EXPECT_EQ(rgb(30, 30), 0xC0C0C0u);
    EXPECT_EQ(rgb(60, 20), 0xFFFF80u);
    EXPECT_EQ(rgb(20, 60), 0xFFFF80u);
    // The page's outline, one device pixel wide, and the square recorded from one inch to two.
    EXPECT_TRUE(IsInk(view.shown, 40, 300));
    EXPECT_FALSE(IsInk(view.shown, 41, 300));
    EXPECT_EQ(InkOf(view.shown, QRect(130, 130, 120, 120)), QRect(QPoint(140, 140), QPoint(240, 240)));
    // The eighth-inch tick, 12.5 device pixels right of the band's edge: one device pixel wide,
    // running up 2 x 5 of them from the band's edge.
    EXPECT_TRUE(IsInk(view.shown, 53, 31));
    EXPECT_FALSE(IsInk(view.shown, 53, 30));
    EXPECT_FALSE(IsInk(view.shown, 52, 35));
    EXPECT_FALSE(IsInk(view.shown, 54, 35));
    // The label "1" left of the inch tick at 140, below the band's outline, is set in 7 points at
    // 100 device pixels per inch: a 10-pixel font, whose figures stand about 7 pixels high.
    const QRect label = InkOf(view.shown, QRect(120, 1, 19, 27));
    EXPECT_NEAR(label.height(), 7, 1);
    EXPECT_LT(label.right(), 139);

    // Without rulers, the same picture as drawn for a screen of 100 pixels per inch.
    FakePreviewView dense{2 * Dpi};
    TFilePreview direct;
    QBuffer again(&input);
    again.open(QIODevice::ReadOnly);
    direct.StreamMode = smUser;
    direct.Stream = &again;
    direct.ScrollBox = &dense;
    direct.Start();
    ASSERT_EQ(dense.shown.size(), QSize(850, 1100));
    preview.RulerType = rtNone;
    preview.RedrawPage();
    QImage drawn = view.shown;
    drawn.setDevicePixelRatio(1);
    EXPECT_EQ(drawn, dense.shown);

    // Page width, in the screen's pixels as at one device pixel per pixel: the box less its
    // scroll bar, border and two 21-pixel margins, over the page's 425.
    preview.SetZoomFactor(-2);
    EXPECT_NEAR(preview.GetZoomFactor(), (500.0 - 16 - 4 - 2 * 21) / 425 * 100, 1e-9);
    EXPECT_EQ(view.shown.width(), 2 * std::lround(425 * preview.GetZoomFactor() / 100));
}
