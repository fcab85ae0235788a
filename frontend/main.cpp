// Brevane: one instance per user, the client library bound, then the main window.
#include "foundation/GeneralUtilities.h"
#include "foundation/qorDialogs.h"
#include "frontend/FamilySettings.h"
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/TfBrevanePrincipal.h"
#include "frontend/UnicaInstancia.h"
#include "gif/GifRegistration.h"
#include "platform/Display.h"
#include "platform/ExceptionHook.h"
#include "platform/FontSubstitutions.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <iostream>

int main(int argc, char** argv)
{
    // Without a display the window system would abort the process: say why instead.
    if (!platform::displayAvailable()) {
        std::cerr << "Brevane: não há tela disponível para mostrar as janelas "
                     "(defina DISPLAY ou WAYLAND_DISPLAY, ou QT_QPA_PLATFORM)."
                  << std::endl;
        return 1;
    }
    // The library is bound before the application object exists and freed after it is gone:
    // what its windows leave with the application must not outlive the library's code.
    foundation::InitializeWorkFolders();
    // Read at start by every program of the family, though nothing here uses it.
    const frontend::FamilySettings familySettings;
    frontend::MirrantClientDynamicInclude client(foundation::ExeFolder());

    QApplication application(argc, argv);
    platform::PinFontSubstitutions();
    platform::InstallQtTranslations();
    gif::GifFormatRegistration gifFormat;
    // What no step handled is still told to the applicant, as the application's own error.
    platform::setExceptionHook([](std::exception_ptr error) {
        foundation::MessageDlg(platform::exceptionMessage(error), foundation::mkError,
                               foundation::MessageButtons({foundation::mbOK}), 0);
    });
    frontend::UnicaInstancia instance(QStringLiteral("Envio Eletrônico de Formulários"));
    if (instance.isAnotherInstanceRunning())
        return 0;

    foundation::SetApplicationTitle("Brevane 4.0");
    frontend::TfBrevanePrincipal window({foundation::ExeFolder(), foundation::WorkFolder()}, client);
    QObject::connect(&instance, &frontend::UnicaInstancia::activationRequested, &window,
                     &frontend::TfBrevanePrincipal::bringToFront);
    window.show();
    return application.exec();
}
