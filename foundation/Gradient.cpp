// Banded gradient fill.
#include "foundation/Gradient.h"

#include <algorithm>

namespace foundation {

namespace {

TColor colorAt(std::span<const TColor> colors, int index)
{
    return colors[std::min<std::size_t>(static_cast<std::size_t>(index), colors.size() - 1)];
}

// Paints the run coordinates first to last, both included, across the rectangle.
void fillBand(platform::GdiCanvas& canvas, const platform::GdiRect& rect, bool vertical, int first, int last,
              TColor color)
{
    canvas.brush().clear = false;
    canvas.brush().pattern = QImage();
    canvas.brush().color = ToQColor(color);
    canvas.fillRect(vertical ? platform::GdiRect{rect.left, first, rect.right, last + 1}
                             : platform::GdiRect{first, rect.top, last + 1, rect.bottom});
}

} // namespace

void GradientFill(platform::GdiCanvas& canvas, const platform::GdiRect& rect,
                  std::span<const TColor> colors, int segments, GradientDirection direction, int step)
{
    if (rect.right == 0 || rect.bottom == 0 || colors.empty())
        return;
    step = std::max(step, 1);
    if (segments < 1)
        segments = 3;
    const bool vertical = direction == GradientDirection::TopToBottom;
    const int start = vertical ? rect.top : rect.left;
    const int end = vertical ? rect.bottom : rect.right;
    if (end < start)
        return;
    const int length = (end - start) / segments;
    if (length == 0) {
        // Too short to hold a band per segment: no gradient to show, only its first colour.
        fillBand(canvas, rect, vertical, start, end, colors[0]);
        return;
    }

    int index = 1;
    TColor from = colors[0];
    TColor to = segments > 1 ? colorAt(colors, 1) : colors[0];
    // Boundaries count from coordinate 0, not from the run's start, so a run that starts
    // beyond 0 changes colour early.
    int boundary = length;
    RGBParts f = SplitRGB(from);
    double red = f.red, green = f.green, blue = f.blue;

    for (int position = start;; position += step) {
        // The last band stops at the end coordinate instead of running past it.
        const bool last = end - position < step;
        fillBand(canvas, rect, vertical, position, last ? end : position + step - 1, RGBFromReals(red, green, blue));
        if (last)
            return;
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
