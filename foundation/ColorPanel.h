// A panel painted flat in its own colour with a caption, the ground for colour buttons.
#pragma once

#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"

#include <QWidget>

namespace foundation {

class TColorPanel : public QWidget {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* owner = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // The client rectangle of the last painting.
    platform::GdiRect LastClientRect() const { return lastClient_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    virtual void PaintBorder(platform::GdiCanvas& canvas, platform::GdiRect& rect);

private:
    TColor color_ = clBtnFace;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    int borderWidth_ = 0;
    platform::GdiRect lastClient_;
};

} // namespace foundation
