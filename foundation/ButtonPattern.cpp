// The shared checkered brush of the colour buttons.
#include "foundation/ButtonPattern.h"

namespace foundation {

const QImage& GetButtonPatternBitmap(TColor color)
{
    static QImage pattern(8, 8, QImage::Format_RGB32);
    pattern.fill(ToQColor(color));
    const QRgb light = ToQColor(LightenColor(color, 128)).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0)
                pattern.setPixel(x, y, light);
    return pattern;
}

} // namespace foundation
