// A panel of a window's status line: one line of text, cut with "…" where it is wider than the
// panel, the whole text then the panel's tooltip.
#pragma once

#include <QLabel>

namespace foundation {

class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* parent = nullptr);

    // The whole text, whatever part of it the panel has room for.
    const QString& Status() const { return status_; }
    void SetStatus(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString status_;
};

} // namespace foundation
