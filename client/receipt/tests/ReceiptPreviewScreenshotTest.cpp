// The receipt's preview on a real X server as the applicant sees it: the logo and the title where the
// receipt's layout puts them on an A4 page, the picture kept with the build's artifacts.
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"

#include "ModalAnswerer.h"
#include "ReceiptWindows.h"
#include "SampleReceiptData.h"
#include "TestWait.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An A4 page in centimetres, and where the receipt's header goes on it: the built-in logo of
// 5.9 x 2.3 cm at the top and left margins (1.2 and 2.5 cm), the title 5.5 cm below the top
// margin, centred between the margins (2.5 and 1.5 cm).
constexpr double PageWidth = 21.0;
constexpr double PageHeight = 29.7;
constexpr double LogoLeft = 2.5, LogoTop = 1.2, LogoRight = 2.5 + 5.9, LogoBottom = 1.2 + 2.3;
constexpr double TitleTop = 1.2 + 5.5;
constexpr double TitleCentre = 2.5 + (PageWidth - 2.5 - 1.5) / 2;
// Looks stay this far inside the page, clear of the line the preview draws around it, and left of
// `Right`, past the title's end, so a zoom that shows less than the page's width still shows them.
constexpr double Edge = 0.5;
constexpr double Right = 16.0;

// The colours the built-in logo is drawn in.
const QColor LogoBlue(0, 51, 153);
const QColor LogoGold(230, 168, 23);

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
               + std::abs(qBlue(pixel) - colour.blue())
           < 40;
}

bool ink(QRgb pixel) { return qGray(pixel) < 128; }

// The part of the window's picture that shows the page, measured in centimetres of the page.
class ShownPage {
public:
    ShownPage(QImage picture, QRect page, QRect visible) : picture_(std::move(picture)), page_(page), visible_(visible) {}

    // The pixels of the picture that a rectangle of the page (in cm) covers where the window shows it.
    QRect area(double left, double top, double right, double bottom) const
    {
        return onPicture(left, top, right, bottom) & visible_;
    }
    bool wholeInView(double left, double top, double right, double bottom) const
    {
        return visible_.contains(onPicture(left, top, right, bottom));
    }
    int count(const QRect& area, bool (*test)(QRgb)) const { return countIf(area, test); }
    int count(const QRect& area, const QColor& colour) const
    {
        return countIf(area, [&colour](QRgb pixel) { return near(pixel, colour); });
    }
    // The smallest rectangle holding every ink pixel of the area.
    QRect inkBounds(const QRect& area) const
    {
        QRect bounds;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (ink(picture_.pixel(x, y)))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    double cmX(int x) const { return (x - page_.left()) * PageWidth / page_.width(); }

private:
    QRect onPicture(double left, double top, double right, double bottom) const
    {
        const auto x = [&](double cm) { return page_.left() + int(cm * page_.width() / PageWidth); };
        const auto y = [&](double cm) { return page_.top() + int(cm * page_.height() / PageHeight); };
        return QRect(QPoint(x(left), y(top)), QPoint(x(right) - 1, y(bottom) - 1));
    }
    template <class Test>
    int countIf(const QRect& area, Test test) const
    {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += test(picture_.pixel(x, y)) ? 1 : 0;
        return found;
    }

    QImage picture_;
    QRect page_;
    QRect visible_;
};

} // namespace

TEST(ReceiptPreviewScreenshot, TheReceiptAsTheApplicantSeesIt)
{
    const QString artifacts = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts") + "/receipt";
    QDir().mkpath(artifacts);
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    client::InitializeLibraryState(client::libraryState());
    client::testing::DefineSampleReceiptData();

    testsupport::ModalAnswerer answerer;
    QImage picture;
    QRect page;
    QRect visible;
    client::testing::ClosePreview(answerer, [&](QWidget* preview) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
        QWidget* pageImage = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            pageImage = preview->findChild<QWidget*>("PageImage");
            return pageImage && pageImage->isVisible();
        })) << "no page shown";
        QCoreApplication::sendPostedEvents();
        const auto* box = preview->findChild<QAbstractScrollArea*>("ScrollBox1");
        ASSERT_NE(box, nullptr);
        picture = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = picture.devicePixelRatio();
        const auto onPicture = [&](const QWidget* widget) {
            const QRect rect(widget->mapTo(preview, QPoint(0, 0)), widget->size());
            return QRect((QPointF(rect.topLeft()) * scale).toPoint(), (QSizeF(rect.size()) * scale).toSize());
        };
        page = onPicture(pageImage);
        visible = onPicture(box->viewport());
    });
    client::PrintComReceipt("");
    ASSERT_FALSE(picture.isNull()) << "the preview never opened";
    EXPECT_TRUE(picture.save(artifacts + "/receipt-preview.png"));

    EXPECT_NEAR(double(page.width()) / page.height(), PageWidth / PageHeight, 0.01) << "not an A4 portrait page";
    const ShownPage shown(picture, page, visible);
    ASSERT_TRUE(shown.wholeInView(Edge, Edge, Right, TitleTop + 0.6)) << "the page's header is out of view";
    const QRect logo = shown.area(LogoLeft, LogoTop, LogoRight, LogoBottom);
    EXPECT_GT(shown.count(logo, LogoBlue), logo.width() * logo.height() / 10) << "no logo at the margins";
    EXPECT_GT(shown.count(logo, LogoGold), logo.width() * logo.height() / 100) << "no logo at the margins";
    // Nothing else of the logo's colour in the header's band, and the page is white between logo and title.
    EXPECT_EQ(shown.count(shown.area(LogoRight + 0.2, Edge, Right, TitleTop - 0.5), LogoBlue), 0);
    const QRect gap = shown.area(Edge, LogoBottom + 0.2, Right, TitleTop - 0.5);
    EXPECT_EQ(shown.count(gap, ink), 0) << "ink between the logo and the title";
    EXPECT_GT(gap.height(), 0);

    const QRect title = shown.inkBounds(shown.area(Edge, TitleTop - 0.5, Right, TitleTop + 0.6));
    ASSERT_FALSE(title.isEmpty()) << "no title";
    EXPECT_NEAR((shown.cmX(title.left()) + shown.cmX(title.right() + 1)) / 2, TitleCentre, 0.2) << "title not centred";
    EXPECT_GT(shown.cmX(title.right() + 1) - shown.cmX(title.left()), 5.0) << "title too short to be whole";
}
