// The arrows beside a number entry: a step up or down per click, repeated while the mouse is held.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

namespace report {

// The upper half steps by +1, the lower by -1; what a step changes is the owner's business.
class TUpDown : public QWidget {
public:
    explicit TUpDown(QWidget* parent = nullptr);

    std::function<void(int delta)> OnStep;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect Half(int delta) const;
    void Step();

    QTimer repeat_;
    int pressed_ = 0; // the half held down: +1, -1, or 0
};

} // namespace report
