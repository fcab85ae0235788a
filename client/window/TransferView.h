// What the transfer roads need from the transfer window: status line, progress, buttons, messages.
#pragma once

#include <cstdint>
#include <string>

namespace client {

class TransferView {
public:
    virtual ~TransferView() = default;

    // The status line's text; empty clears it.
    virtual void SetStatus(const std::string& text) = 0;
    // The step bar beside the status line.
    virtual void SetStep(int maximum, int position) = 0;
    // Lets the window repaint and take what the user did meanwhile: Cancelar, Fechar, closing, the timer.
    virtual void ProcessMessages() = 0;
    // The applicant's name and identification and the form, as the road read them.
    virtual void ShowApplicant(const std::string& name, const std::string& id, const std::string& form) = 0;

    // A transfer of `bytes` starts: nothing moved yet.
    virtual void SetTotalBytes(std::int64_t bytes) = 0;
    // The bytes moved so far, after every packet.
    virtual void UpdateProgress(std::int64_t bytes) = 0;
    // The block loop ended: the progress shows where it stopped.
    virtual void ProgressEnded() = 0;
    // The once-a-second speed and time left, while a transfer runs.
    virtual void EnableSpeedTimer(bool enabled) = 0;

    // Message windows with the OK button; the details go under their own button.
    virtual void ShowError(const std::string& text, const std::string& details = {}) = 0;
    virtual void ShowWarning(const std::string& text, const std::string& details = {}) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& text) = 0;

    virtual void EnableCancel(bool enabled) = 0;
    virtual void EnableReceipt(bool enabled) = 0;
    // The connection is closed: the user may leave.
    virtual void EnableClose() = 0;
    // Runs the receipt button's work, as if the user had pressed it.
    virtual void RunReceipt() = 0;
    // Closes the window as the user would: a transfer under way asks first, and a running road
    // finishes before the window goes.
    virtual void CloseWindow() = 0;
};

} // namespace client
