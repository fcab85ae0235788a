// The progress window of GIF loading and ShowGifProgress, the reader's progress hook.
#pragma once

#include <QDialog>

namespace gif {

class TGauge;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* owner = nullptr);

    TGauge* Gauge() const { return gauge_; }

private:
    TGauge* gauge_;
};

// Shows the window with the gauge at round(fraction x 100) up to 0.9999, hides it above,
// then processes pending events. The window is created on first use and lives on hidden.
void ShowGifProgress(float fraction);
// The window, or nullptr before the first progress call.
TProgressForm* ProgressForm();
// Destroys the window, for the end of the program.
void FreeProgressForm();

} // namespace gif
