// The faces of the colour button in its eleven styles, drawn from one base colour.
#pragma once

#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"

namespace foundation {

enum TColorButtonStyle {
    bsWin31,
    bsNew,
    bsEllipse,
    bsTab,
    bsHotFrame,
    bsSideDownTab,
    bsGlass,
    bsFlat,
    bsOwnerDraw,
    bsGame,
    bsGradient,
};

// Draws the face of a button in `face` and returns the rectangle left for its glyph and caption.
platform::GdiRect DrawColorButtonFace(platform::GdiCanvas& canvas, const platform::GdiRect& face,
                                      TColorButtonStyle style, bool designMode, bool pressed,
                                      bool hot, TColor color);

} // namespace foundation
