// What the send step needs from the main window beyond the drive step's messages and controls.
#pragma once

#include <string>

namespace frontend {

class SendingView {
public:
    virtual ~SendingView() = default;
    // A message of kind information with the OK button.
    virtual void showInformation(const std::string& text) = 0;
    // Writes the work folder's "header.cfg" for the chosen form; false, after showing why,
    // when it cannot be written.
    virtual bool writeHeaderFile() = 0;
};

} // namespace frontend
