// Whether the program can show windows: a display its window-system plugin can reach.
#pragma once

namespace platform {

// True when QT_QPA_PLATFORM names a plugin that needs no display server, or the X11 or Wayland
// display that the plugin would open is set. Qt ends the process when its plugin cannot start,
// so a program finds out beforehand and says so itself.
bool displayAvailable();

} // namespace platform
