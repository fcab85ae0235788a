// Banded gradient fill running through a list of colours.
#pragma once

#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"

#include <span>

namespace foundation {

enum class GradientDirection { TopToBottom = 0, LeftToRight = 1 };

// Fills `rect` in bands `step` pixels deep, running in `segments` equal segments from each
// colour to the next; colours beyond those given repeat the last one. The run includes its end
// coordinate (the rectangle's bottom, or right, row is painted); across it the rectangle's own
// exclusive edge holds.
void GradientFill(platform::GdiCanvas& canvas, const platform::GdiRect& rect,
                  std::span<const TColor> colors, int segments, GradientDirection direction, int step);

} // namespace foundation
