// The status line panel: its text fitted to its width.
#include "foundation/StatusPanel.h"

namespace foundation {

TStatusPanel::TStatusPanel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TStatusPanel::SetStatus(const QString& text)
{
    status_ = text;
    fit();
}

void TStatusPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void TStatusPanel::fit()
{
    // Some statuses repeat a whole message, longer than any status line: those end in "…" and
    // the message shows whole in its own window and here as the tooltip.
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(status_, Qt::ElideRight, room);
    setText(shown);
    setToolTip(shown == status_ ? QString() : status_);
}

} // namespace foundation
