// The QApplication the library's windows run in: the host's own, or one the library creates.
#pragma once

#include <stdexcept>

namespace client {

// No window can be shown: the host has no QApplication and there is no display to create one on.
class ENoDisplay : public std::runtime_error {
public:
    ENoDisplay();
};

// True when a QApplication exists, creating one on first need. Without a display it
// returns false instead of letting the window system abort the process.
bool userInterfaceAvailable();

// As userInterfaceAvailable, raising ENoDisplay when there is none.
void requireUserInterface();

} // namespace client
