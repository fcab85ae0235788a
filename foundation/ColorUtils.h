// Colour values of the button library and their arithmetic: split, grey, lighten, darken.
#pragma once

#include <QColor>
#include <cstdint>

class QImage;
namespace platform { class GdiCanvas; }

namespace foundation {

// Red in the low byte, then green, then blue; a set high bit names a system colour.
using TColor = std::uint32_t;

constexpr TColor RGB(int red, int green, int blue)
{
    return static_cast<TColor>(red & 0xFF) | static_cast<TColor>(green & 0xFF) << 8
        | static_cast<TColor>(blue & 0xFF) << 16;
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSystemColor = 0x80000000u;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;

struct RGBParts {
    int red;
    int green;
    int blue;
};

// System colours become the application palette's; plain colours are returned as they are.
TColor ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

RGBParts SplitRGB(TColor color);
bool IsLightColor(TColor color);
int ClampColorComponent(double value);
TColor RGBFromReals(double red, double green, double blue);
TColor GrayColor(TColor color);
TColor LightenColor(TColor color, int amount);
TColor DarkenColor(TColor color, int amount);

void DrawTransparentBitmap(platform::GdiCanvas& canvas, const QImage& bitmap, int x, int y,
                           TColor transparent);

} // namespace foundation
