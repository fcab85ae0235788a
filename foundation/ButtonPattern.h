// The shared 8 x 8 checkered brush laid over buttons that stay down.
#pragma once

#include "foundation/ColorUtils.h"

#include <QImage>

namespace foundation {

// Repaints the shared pattern for `color` and returns it; the caller must not keep it across calls.
const QImage& GetButtonPatternBitmap(TColor color);

} // namespace foundation
