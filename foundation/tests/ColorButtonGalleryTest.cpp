// Renders every colour-button style in each state into one picture for people to look at.
#include "foundation/ColorButton.h"

#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace foundation;

namespace {

QImage arrowGlyph()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 0));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 160));
    const QPoint arrow[] = {{3, 2}, {13, 8}, {3, 14}};
    p.drawPolygon(arrow, 3);
    return image;
}

const char* const kStyleNames[] = {"bsWin31", "bsNew", "bsEllipse", "bsTab", "bsHotFrame", "bsSideDownTab",
                                   "bsGlass", "bsFlat", "bsOwnerDraw", "bsGame", "bsGradient"};
const char* const kStateNames[] = {"up", "pressed", "exclusive", "hot", "disabled"};

} // namespace

TEST(ColorButtonGallery, EveryStyleInEachState)
{
    QWidget sheet;
    sheet.setObjectName("ColorButtonGallery");
    auto* grid = new QGridLayout(&sheet);
    for (int s = 0; s < 5; ++s)
        grid->addWidget(new QLabel(kStateNames[s]), 0, s + 1);
    std::vector<TColorButton*> pressed, hot;
    for (int style = 0; style <= bsGradient; ++style) {
        grid->addWidget(new QLabel(kStyleNames[style]), style + 1, 0);
        for (int state = 0; state < 5; ++state) {
            // Each button on its own ground, so group announcements stay within the cell.
            auto* cell = new QWidget;
            cell->setFixedSize(76, 44);
            auto* b = new TColorButton(cell);
            b->setGeometry(4, 4, style == bsEllipse ? 36 : 68, 36);
            b->SetColor(style == bsGlass ? RGB(60, 120, 200) : RGB(90, 160, 110));
            b->SetStyle(static_cast<TColorButtonStyle>(style));
            b->SetGlyph(arrowGlyph());
            if (style != bsEllipse)
                b->SetCaption("Ok");
            if (style == bsOwnerDraw)
                b->OnOwnerDraw = [](TColorButton*, platform::GdiCanvas& canvas, platform::GdiRect& rect) {
                    canvas.brush().clear = false;
                    canvas.brush().color = QColor(240, 200, 80);
                    canvas.pen().color = Qt::black;
                    canvas.pen().style = Qt::SolidLine;
                    canvas.rectangle(rect);
                    rect = rect.inflated(-2);
                };
            if (state == 1)
                pressed.push_back(b);
            if (state == 2) {
                b->SetGroupIndex(1);
                b->SetDown(true);
            }
            if (state == 3)
                hot.push_back(b);
            if (state == 4)
                b->setEnabled(false);
            grid->addWidget(cell, style + 1, state + 1);
        }
    }
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (auto* b : pressed)
        QTest::mousePress(b, Qt::LeftButton, {}, {10, 10});
    for (auto* b : hot) {
        QEnterEvent enter({10, 10}, {10, 10}, {10, 10});
        QCoreApplication::sendEvent(b, &enter);
    }
    for (auto* b : pressed)
        EXPECT_EQ(b->State(), bsDown);
    for (auto* b : hot)
        EXPECT_TRUE(b->MouseInControl());

    const QImage picture = sheet.grab().toImage();
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/colorbutton-gallery.png";
    ASSERT_TRUE(picture.save(file));
    EXPECT_GT(QImage(file).width(), 5 * 76);
    for (auto* b : pressed)
        QTest::mouseRelease(b, Qt::LeftButton, {}, {10, 10});
}
