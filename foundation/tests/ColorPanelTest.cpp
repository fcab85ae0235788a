// The colour panel: its colour, its caption placement and the colour its buttons take.
#include "foundation/ColorButton.h"
#include "foundation/ColorPanel.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(ColorPanel, PaintsItsColourAndCaption)
{
    TColorPanel panel;
    panel.resize(120, 40);
    panel.SetColor(RGB(20, 60, 140));
    panel.SetBorderWidth(2);
    panel.SetCaption("WWW");
    EXPECT_EQ(panel.Caption(), "WWW");
    EXPECT_EQ(panel.Alignment(), Qt::AlignHCenter);
    // A child panel and a child button both take the panel's colour when constructed. They are
    // hidden so the grab shows only the panel's own painting.
    TColorPanel inner(&panel);
    EXPECT_EQ(inner.Color(), RGB(20, 60, 140));
    TColorButton button(&panel);
    EXPECT_EQ(button.Color(), RGB(20, 60, 140));
    inner.hide();
    button.hide();

    const QImage shown = panel.grab().toImage();
    // The client rectangle is the whole 120x40, and the corner pixels show the panel colour
    // despite the border width of 2.
    EXPECT_EQ(panel.LastClientRect(), (platform::GdiRect{0, 0, 120, 40}));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(20, 60, 140));
    EXPECT_EQ(shown.pixel(119, 39), qRgb(20, 60, 140));
    // Text only in the middle third with centred alignment.
    auto inked = [&](int x0, int x1) {
        for (int y = 0; y < 40; ++y)
            for (int x = x0; x < x1; ++x)
                if (shown.pixel(x, y) != qRgb(20, 60, 140))
                    return true;
        return false;
    };
    EXPECT_FALSE(inked(0, 30));
    EXPECT_TRUE(inked(40, 80));
    EXPECT_FALSE(inked(90, 120));
    // With left alignment, ink must appear in columns 2..19.
    panel.SetAlignment(Qt::AlignLeft);
    const QImage left = panel.grab().toImage();
    bool leftInk = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 2; x < 20; ++x)
            leftInk |= left.pixel(x, y) != qRgb(20, 60, 140);
    EXPECT_TRUE(leftInk);
}
