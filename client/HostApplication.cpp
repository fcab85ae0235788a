// The QApplication the library's windows run in.
#include "client/HostApplication.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <memory>

namespace client {

namespace {

// Window-system plugins that need no display server.
bool displayless(const QByteArray& platform)
{
    static const QList<QByteArray> names = {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb",
                                            "eglfs", "vkkhrdisplay"};
    return names.contains(platform);
}

// Qt ends the process when it cannot open its window-system plugin, so a missing display
// is found out beforehand from what the plugins themselves look at.
bool displayReachable()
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

// The application this library created, deleted when the library is unloaded.
std::unique_ptr<QApplication>& ownApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

} // namespace

ENoDisplay::ENoDisplay()
    : std::runtime_error("MirrantClient: não há tela disponível para mostrar as janelas "
                         "(DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM)")
{
}

bool userInterfaceAvailable()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance() || !displayReachable())
        return false;
    static int argc = 1;
    static char name[] = "MirrantClient";
    static char* argv[] = {name, nullptr};
    ownApplication() = std::make_unique<QApplication>(argc, argv);
    return true;
}

void requireUserInterface()
{
    if (!userInterfaceAvailable())
        throw ENoDisplay();
}

} // namespace client
