// What the drive selection needs from the main window: messages, questions and its controls.
#pragma once

#include <string>

namespace frontend {

class SelectionView {
public:
    virtual ~SelectionView() = default;

    // Shows a progress text on the status line (empty clears it) and lets the window repaint.
    virtual void setStatus(const std::string& text) = 0;
    virtual void showError(const std::string& text, const std::string& details = {}) = 0;
    // The plain message window, for failures inside the identification.
    virtual void showMessage(const std::string& text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // Opens a web page in the applicant's browser; false when that is impossible.
    virtual bool openPage(const std::string& url) = 0;

    // Shows or clears the applicant and form fields.
    virtual void showRequestData() = 0;
    virtual void clearRequestData() = 0;
    // Selects the empty drive item without starting a new selection.
    virtual void selectEmptyDrive() = 0;
    virtual void enableSend(bool enabled) = 0;
    virtual void enableReceipt(bool enabled) = 0;
    // Runs the receipt button's work, as if the applicant had pressed it.
    virtual void runReceipt() = 0;
    // The program cannot go on: the main window closes.
    virtual void endApplication() = 0;
};

} // namespace frontend
