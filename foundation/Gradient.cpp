// Banded gradient fill.
#include "foundation/Gradient.h"

#include <algorithm>

namespace foundation {

namespace {

TColor colorAt(std::span<const TColor> colors, int index)
{
    return colors[std::min<std::size_t>(static_cast<std::size_t>(index), colors.size() - 1)];
}

} // namespace

void GradientFill(platform::GdiCanvas& canvas, const platform::GdiRect& rect,
                  std::span<const TColor> colors, int segments, GradientDirection direction, int step)
{
    if (rect.right == 0 || rect.bottom == 0 || rect.isEmpty() || colors.empty())
        return;
    step = std::max(step, 1);
    if (segments < 1)
        segments = 3;
    const bool vertical = direction == GradientDirection::TopToBottom;
    const int start = vertical ? rect.top : rect.left;
    const int end = vertical ? rect.bottom : rect.right;
    const int length = (end - start) / segments;
    if (length == 0) {
        // Too short to hold a band per segment: no gradient to show, only its first colour.
        canvas.brush().clear = false;
        canvas.brush().pattern = QImage();
        canvas.brush().color = ToQColor(colors[0]);
        canvas.fillRect(rect);
        return;
    }

    int index = 1;
    TColor from = colors[0];
    TColor to = segments > 1 ? colorAt(colors, 1) : colors[0];
    int boundary = start + length;
    RGBParts f = SplitRGB(from);
    double red = f.red, green = f.green, blue = f.blue;

    for (int position = start; position < end; position += step) {
        const int bandEnd = std::min(position + step, end);
        canvas.brush().clear = false;
        canvas.brush().pattern = QImage();
        canvas.brush().color = ToQColor(RGBFromReals(red, green, blue));
        canvas.fillRect(vertical ? platform::GdiRect{rect.left, position, rect.right, bandEnd}
                                 : platform::GdiRect{position, rect.top, bandEnd, rect.bottom});
        if (position + step >= boundary) {
            boundary += length;
            index = std::min(index + 1, segments);
            from = to;
            to = colorAt(colors, index);
        }
        f = SplitRGB(from);
        const RGBParts t = SplitRGB(to);
        red += double(t.red - f.red) / length * step;
        green += double(t.green - f.green) / length * step;
        blue += double(t.blue - f.blue) / length * step;
    }
}

} // namespace foundation
