// A progress gauge drawn as a needle over a half dial, as the progress window shows it.
#pragma once

#include <QColor>
#include <QWidget>

namespace gif {

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    int Progress() const { return progress_; }
    // Kept between 0 and 100.
    void SetProgress(int value);
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    QColor foreColor_ = Qt::black;
};

} // namespace gif
