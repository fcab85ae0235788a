// The QApplication the library's windows run in.
#include "client/library/HostApplication.h"

#include "platform/Display.h"
#include "platform/FontSubstitutions.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <memory>

namespace client {

namespace {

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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QCoreApplication::instance() || !platform::displayAvailable())
            return false;
        static int argc = 1;
        static char name[] = "MirrantClient";
        static char* argv[] = {name, nullptr};
        ownApplication() = std::make_unique<QApplication>(argc, argv);
        // The toolkit's language is the host's to choose; an application of our own speaks ours.
        platform::InstallQtTranslations();
    }
    // The library's windows measure and draw in the fonts it was made for, in any host.
    platform::PinFontSubstitutions();
    return true;
}

void requireUserInterface()
{
    if (!userInterfaceAvailable())
        throw ENoDisplay();
}

} // namespace client
