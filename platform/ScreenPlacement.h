// Where a top-level window opens: inside the part of its screen that panels and docks leave free.
#pragma once

class QWidget;

namespace platform {

enum class ScreenPosition {
    Centred,    // centred in the free area
    UpperThird, // centred across, with a third of the spare height above it (printer setup windows)
    Kept,       // where the program put it, moved only as far as it must; a window it never put
                // anywhere opens centred over its parent window, or in the free area without one
};

// From now on, each time the window is shown by the program (not maximised, minimised or full
// screen), its size is reduced to what the free area of its screen holds, never below its
// minimum size, and it is placed as `position` says, with its frame. A window larger than the
// area even at its minimum opens at the area's top-left corner, so that its title bar and the
// controls near it stay on the screen. The window manager's frame is known only once the window
// is on the screen: until then the frame of another window of the program stands for it, or none
// (the program's first window). Once the manager has drawn the window's own frame, a window placed
// by another frame is placed again by its own, once, from where the program put it: the window
// system's word on where the window is counts for nothing, as while the manager frames a window it
// may tell of the screen's corner, where the new frame starts out. From then on it is the user's.
void keepOnScreen(QWidget& window, ScreenPosition position);

} // namespace platform
