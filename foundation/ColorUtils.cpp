// Colour arithmetic of the button library.
#include "foundation/ColorUtils.h"

#include "platform/GdiCanvas.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace foundation {

namespace {

QPalette::ColorRole roleOf(TColor systemColor)
{
    // Only the low byte picks the role, so the system bit plays no part here; indexes not listed,
    // clBtnFace's 15 among them, fall back to the button colour.
    switch (systemColor & 0xFF) {
    case 5: return QPalette::Base;
    case 8: return QPalette::Text;
    case 16: return QPalette::Dark;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 6: return QPalette::Shadow;
    default: return QPalette::Button;
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // Plain colours pass through untouched, while system colours are read from the active group of
    // the application palette at each call.
    if (!(color & clSystemColor))
        return color;
    return FromQColor(QGuiApplication::palette().color(QPalette::Active, roleOf(color)));
}

QColor ToQColor(TColor color)
{
    const RGBParts c = SplitRGB(ColorToRGB(color));
    return QColor(c.red, c.green, c.blue);
}

TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

RGBParts SplitRGB(TColor color)
{
    return {static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
            static_cast<int>(color >> 16 & 0xFF)};
}

bool IsLightColor(TColor color)
{
    // Light means a grey level of 128 or more, read from the red part since all three parts of a
    // grey are equal.
    return SplitRGB(GrayColor(color)).red >= 128;
}

int ClampColorComponent(double value)
{
    const double rounded = std::nearbyint(value); // the default rounding sends halves to even
    if (rounded > 255)
        return 255;
    if (rounded < 0)
        return 0;
    return static_cast<int>(rounded);
}

TColor RGBFromReals(double red, double green, double blue)
{
    return RGB(ClampColorComponent(red), ClampColorComponent(green), ClampColorComponent(blue));
}

TColor GrayColor(TColor color)
{
    const RGBParts c = SplitRGB(color);
    // Green weighs most and blue next: RGB(200,100,0) gives (4000+5000+0)/100 = 90, so the result
    // is RGB(90,90,90).
    const int g = static_cast<int>(std::nearbyint((20.0 * c.red + 50.0 * c.green + 30.0 * c.blue) / 100.0));
    return RGB(g, g, g);
}

TColor LightenColor(TColor color, int amount)
{
    const RGBParts c = SplitRGB(ColorToRGB(color));
    // All three parts shift by the same amount and are clamped, so RGB(250,10,0) lightened by 20
    // gives RGB(255,30,20); a negative amount darkens.
    return RGBFromReals(c.red + amount, c.green + amount, c.blue + amount);
}

TColor DarkenColor(TColor color, int amount)
{
    return LightenColor(color, -amount);
}

void DrawTransparentBitmap(platform::GdiCanvas& canvas, const QImage& bitmap, int x, int y,
                           TColor transparent)
{
    canvas.drawTransparent(x, y, bitmap, ToQColor(transparent));
}

} // namespace foundation
