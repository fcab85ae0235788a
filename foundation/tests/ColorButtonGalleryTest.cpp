// Renders every colour-button style in each state into one picture for people to look at.
#include "foundation/ColorButton.h"

#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <array>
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

// Where the glyph's own blue lies in a picture of a button; empty when none shows.
QRect glyphInk(const QImage& picture)
{
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(20, 40, 160))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

// The sheet is kept in the build's artifacts for people to look at; the checks read each button's
// picture: the glyph shows on every enabled button and stays in place when pressed or hot, a
// disabled button shows its silhouette instead, and each state looks different from the button at rest.
TEST(ColorButtonGallery, EveryStyleInEachState)
{
    QWidget sheet;
    sheet.setObjectName("ColorButtonGallery");
    auto* grid = new QGridLayout(&sheet);
    for (int s = 0; s < 5; ++s)
        grid->addWidget(new QLabel(kStateNames[s]), 0, s + 1);
    std::vector<std::array<TColorButton*, 5>> buttons;
    for (int style = 0; style <= bsGradient; ++style) {
        grid->addWidget(new QLabel(kStyleNames[style]), style + 1, 0);
        buttons.emplace_back();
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
            if (state == 2) {
                b->SetGroupIndex(1);
                b->SetDown(true);
            }
            if (state == 4)
                b->setEnabled(false);
            buttons.back()[state] = b;
            grid->addWidget(cell, style + 1, state + 1);
        }
    }
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (const auto& row : buttons) {
        QTest::mousePress(row[1], Qt::LeftButton, {}, {10, 10});
        QEnterEvent enter({10, 10}, {10, 10}, {10, 10});
        QCoreApplication::sendEvent(row[3], &enter);
        EXPECT_EQ(row[1]->State(), bsDown);
        EXPECT_TRUE(row[3]->MouseInControl());
    }

    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(sheet.grab().toImage().save(folder + "/colorbutton-gallery.png"));
    for (std::size_t style = 0; style < buttons.size(); ++style) {
        std::array<QImage, 5> pictures;
        for (int state = 0; state < 5; ++state)
            pictures[state] = buttons[style][state]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect atRest = glyphInk(pictures[0]);
        EXPECT_GE(atRest.width(), 8) << kStyleNames[style];
        EXPECT_EQ(glyphInk(pictures[1]), atRest) << kStyleNames[style] << " pressed";
        EXPECT_EQ(glyphInk(pictures[3]), atRest) << kStyleNames[style] << " hot";
        EXPECT_FALSE(glyphInk(pictures[2]).isEmpty()) << kStyleNames[style] << " exclusive";
        EXPECT_TRUE(glyphInk(pictures[4]).isEmpty()) << kStyleNames[style] << " disabled";
        // An owner-drawn face is the handler's alone, the same whether pressed or not.
        for (int state = style == bsOwnerDraw ? 3 : 1; state < 5; ++state)
            EXPECT_NE(pictures[state], pictures[0]) << kStyleNames[style] << " " << kStateNames[state];
    }
    for (const auto& row : buttons)
        QTest::mouseRelease(row[1], Qt::LeftButton, {}, {10, 10});
}
