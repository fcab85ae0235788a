// Tests of the on-screen preview: the page image placed, painted and scrolled as zoom and page change.
#include "report/windows/PreviewScrollBox.h"

#include "report/device/PrintDevice.h"
#include "report/stream/ReportFiler.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;

namespace {

class PreviewScrollBoxTest : public ::testing::Test {
protected:
    PreviewScrollBoxTest()
    {
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 50;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        // Two letter pages, each with a one-inch square one inch from the top-left corner.
        auto filer = TBaseReport::Create<TReportFiler>();
        QBuffer out(&bytes);
        filer->StreamMode = smUser;
        filer->Stream = &out;
        TBaseReport& r = *filer;
        r.OnPrintPage = [&r](TReportComponent&, std::int32_t& page) {
            r.SetPen(0, psSolid, 4, pmCopy);
            r.Rectangle(1, 1, 2, 2);
            return page < 2;
        };
        r.Execute();
        input.setBuffer(&bytes);
        input.open(QIODevice::ReadOnly);

        QPalette grey = box.viewport()->palette();
        grey.setColor(box.viewport()->backgroundRole(), QColor(0x80, 0x80, 0x80));
        box.viewport()->setPalette(grey);
        box.resize(400, 300);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        preview.StreamMode = smUser;
        preview.Stream = &input;
        preview.ScrollBox = &box;
        preview.MarginPercent = 5;
    }

    int dpi() const { return box.Metrics().PixelsPerInch; }
    int margin() const { return static_cast<int>(std::lround(dpi() * 8.5 * 5 / 100)); }

    // What the viewport shows on screen, once the layouts and repaints the last change asked for are done.
    QImage screen()
    {
        QCoreApplication::sendPostedEvents();
        return box.viewport()->grab().toImage();
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    QByteArray bytes;
    QBuffer input;
    TPreviewScrollBox box;
    TFilePreview preview;
};

} // namespace

TEST_F(PreviewScrollBoxTest, MeasuresItselfForThePreview)
{
    const TPreviewViewMetrics m = box.Metrics();
    EXPECT_EQ(m.Size, QSize(400, 300));
    EXPECT_EQ(m.Size - m.Border, box.viewport()->size());
    EXPECT_EQ(m.VertBarWidth, box.verticalScrollBar()->sizeHint().width());
    EXPECT_GT(m.HorzBarHeight, 0);
    EXPECT_EQ(m.PixelsPerInch, box.logicalDpiX());
    EXPECT_EQ(m.Color, QColor(0x80, 0x80, 0x80));
}

// The page sits at its margin on a surface as large as the page and both margins, and the screen
// shows the page image pixel for pixel wherever it is scrolled to, at every zoom.
TEST_F(PreviewScrollBoxTest, ShowsThePageAtItsMarginAndRepaintsAsTheZoomChanges)
{
    preview.Start();
    ASSERT_TRUE(preview.Showing());
    for (const double zoom : {100.0, 50.0, 150.0}) {
        SCOPED_TRACE(zoom);
        preview.SetZoomFactor(zoom);
        const QImage& page = box.Page();
        const int m = margin();
        EXPECT_EQ(page.size(), QSize(std::lround(8.5 * dpi() * zoom / 100), std::lround(11 * dpi() * zoom / 100)));
        EXPECT_EQ(box.PageImage()->geometry(), QRect(QPoint(m, m), page.size()));
        EXPECT_EQ(box.widget()->size(), page.size() + QSize(2 * m, 2 * m));
        EXPECT_EQ(box.horizontalScrollBar()->maximum(), box.widget()->width() - box.viewport()->width());
        EXPECT_EQ(box.verticalScrollBar()->maximum(), box.widget()->height() - box.viewport()->height());
        for (const QPoint scroll : {QPoint(0, 0), QPoint(m + dpi() * zoom / 100 - 20, m + dpi() * zoom / 100 - 20)}) {
            box.ScrollTo(Qt::Horizontal, scroll.x());
            box.ScrollTo(Qt::Vertical, scroll.y());
            const QImage shown = screen();
            const QPoint origin = QPoint(m, m) - scroll; // the page's corner in the viewport
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint at = QPoint(x, y) - origin;
                    const QColor expected = page.rect().contains(at) ? QColor(page.pixel(at)) : QColor(0x80, 0x80, 0x80);
                    differing += QColor(shown.pixel(x, y)) != expected;
                }
            EXPECT_EQ(differing, 0) << scroll.x() << "," << scroll.y();
        }
        // The square's corner is one screen inch into the page.
        const int inch = static_cast<int>(std::lround(dpi() * zoom / 100));
        const QPoint corner = InkOf(page, QRect(inch - 5, inch - 5, 20, 20)).topLeft();
        EXPECT_NEAR(corner.x(), inch, 1);
        EXPECT_NEAR(corner.y(), inch, 1);
    }
}

TEST_F(PreviewScrollBoxTest, KeepsTheScrollPositionsAcrossPagesAndHoldsThemToASmallerPage)
{
    preview.Start();
    box.ScrollTo(Qt::Horizontal, 70);
    box.ScrollTo(Qt::Vertical, 90);
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage, 2);
    EXPECT_EQ(box.horizontalScrollBar()->value(), 70);
    EXPECT_EQ(box.verticalScrollBar()->value(), 90);
    box.ScrollTo(Qt::Vertical, INT_MAX);
    preview.SetZoomFactor(50);
    EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    EXPECT_LT(box.verticalScrollBar()->maximum(), 90 + 300);
}

// The preview's fits, made with this widget's own measures, need no scroll bar in their direction.
TEST_F(PreviewScrollBoxTest, FitsMadeFromItsMeasuresShowWithoutScrolling)
{
    preview.SetShadowDepth(6); // the fits leave room for the shadow too
    preview.Start();
    preview.SetZoomFactor(-1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
    preview.SetZoomFactor(-2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
    // The corner the shadow leaves open has the scroll area's colour.
    const QImage& page = box.Page();
    EXPECT_EQ(QColor(page.pixel(1, page.height() - 2)), QColor(0x80, 0x80, 0x80));
}

TEST_F(PreviewScrollBoxTest, ScrollsByStepsWithinItsRange)
{
    preview.Start();
    const int bottom = box.verticalScrollBar()->maximum();
    ASSERT_GT(bottom, 0);
    EXPECT_EQ(box.PageStep(Qt::Vertical), 300);
    EXPECT_EQ(box.PageStep(Qt::Horizontal), 400);
    EXPECT_EQ(box.LineStep(Qt::Vertical), box.verticalScrollBar()->singleStep());
    box.ScrollBy(Qt::Vertical, -box.PageStep(Qt::Vertical));
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    box.ScrollBy(Qt::Vertical, box.LineStep(Qt::Vertical));
    EXPECT_EQ(box.verticalScrollBar()->value(), box.LineStep(Qt::Vertical));
    box.ScrollBy(Qt::Vertical, INT_MAX);
    EXPECT_EQ(box.verticalScrollBar()->value(), bottom);
    box.ScrollTo(Qt::Vertical, 0);
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
}
