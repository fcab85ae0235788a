// The progress window of GIF loading and ShowGifProgress, the reader's progress hook.
#include "gif/GifProgressForm.h"

#include "gif/Gauge.h"
#include "platform/Events.h"

#include <QVBoxLayout>
#include <cmath>

namespace gif {

namespace {
// The one window shared by every progress call: ShowGifProgress creates it on first use, and
// FreeProgressForm deletes it.
TProgressForm* progressForm = nullptr;
}

TProgressForm::TProgressForm(QWidget* owner)
    : QDialog(owner), gauge_(new TGauge(this))
{
    setObjectName("ProgressForm");
    setWindowTitle("Progress");
    resize(275, 157);
    QFont font("System");
    font.setPixelSize(18);
    setFont(font);

    gauge_->setObjectName("Gauge1");
    gauge_->SetForeColor(Qt::blue);
    gauge_->SetProgress(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gauge_);
}

void ShowGifProgress(float fraction)
{
    if (!progressForm)
        progressForm = new TProgressForm();
    // The bound sits just under 1 so that the last row's fraction of 1.0 hides the window rather
    // than showing a full gauge. For example, 0.5 shows the gauge at 50.
    if (fraction <= 0.9999f) {
        if (!progressForm->isVisible())
            progressForm->show();
        progressForm->Gauge()->SetProgress(static_cast<int>(std::nearbyint(fraction * 100.0f)));
    } else {
        progressForm->hide();
    }
    // Events are processed on both branches, so the show, the repaint or the hide appears while
    // decoding still runs.
    platform::processPendingEvents();
}

TProgressForm* ProgressForm()
{
    return progressForm;
}

void FreeProgressForm()
{
    delete progressForm;
    // The pointer is cleared so that a later ShowGifProgress builds a new window instead of using
    // the deleted one.
    progressForm = nullptr;
}

} // namespace gif
