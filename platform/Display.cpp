// Whether the program can show windows, from what the window-system plugins themselves look at.
#include "platform/Display.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace platform {

namespace {

// Window-system plugins that need no display server.
bool displayless(const QByteArray& plugin)
{
    static const QList<QByteArray> names = {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb",
                                            "eglfs", "vkkhrdisplay"};
    return names.contains(plugin);
}

} // namespace

bool displayAvailable()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty())
        return x11 || wayland;
    for (const QByteArray& entry : chosen.split(';')) {
        const QByteArray name = entry.split(':').first().trimmed();
        if (displayless(name) || (name == "xcb" && x11) || (name.startsWith("wayland") && wayland))
            return true;
    }
    return false;
}

} // namespace platform
