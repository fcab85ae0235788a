// The Portuguese texts of the toolkit's own dialogs and menus (file windows, edit menus).
#pragma once

namespace platform {

// Installs the toolkit's Brazilian Portuguese catalogue into the running application, so the
// file windows and the edit menus speak the language of the system's own windows. Once per
// application object; without the catalogue on the machine the toolkit stays in English.
// Returns whether the catalogue is installed.
bool InstallQtTranslations();

} // namespace platform
