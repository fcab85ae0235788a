// The face names the windows and the receipt ask for, pinned to the fonts the program installs.
#pragma once

namespace platform {

// Maps the Windows face names ("Arial", "MS Sans Serif", "System", "Times New Roman",
// "Courier New", "Courier") onto their metric-compatible Liberation twins, so a window measures
// and draws with the same font whatever the desktop's own font configuration says. A face that
// already has substitutes (a host program's own) keeps them first. Safe to call more than once.
void PinFontSubstitutions();

} // namespace platform
