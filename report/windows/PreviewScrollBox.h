// The on-screen preview: a scroll area showing the page image a TFilePreview draws.
#pragma once

#include "report/stream/FilePreview.h"

#include <QImage>
#include <QScrollArea>

namespace report {

// Set a TFilePreview's ScrollBox to this widget: the preview measures it once at start, and on
// every page or zoom change hands it the new page image, which is shown at (margin, margin) on a
// surface of the image's size plus twice the margin (in logical pixels: the image is drawn in
// device pixels and carries their ratio). Scrolling needs no replay; the scroll
// positions stay where the reader left them (held to the new range). The empty surface and the
// corners the page's shadow leaves open have the scroll area's own colour (its viewport palette).
//
// The preview windows' keyboard tables scroll through ScrollBy and ScrollTo: a page step is the
// scroll area's height or width, a line step the scroll bar's single step.
class TPreviewScrollBox : public QScrollArea, public TPreviewView {
public:
    explicit TPreviewScrollBox(QWidget* parent = nullptr);

    TPreviewViewMetrics Metrics() const override;
    void ShowPage(const QImage& page, int margin) override;

    // The page image shown, in device pixels; null before the first page.
    const QImage& Page() const { return page_; }
    // The widget that shows the page image (object name "PageImage").
    QWidget* PageImage() const { return pageImage_; }

    int PageStep(Qt::Orientation orientation) const;
    int LineStep(Qt::Orientation orientation) const;
    // Moves by `delta` pixels, held to the scroll range.
    void ScrollBy(Qt::Orientation orientation, int delta);
    // Moves to the position, held to the scroll range; INT_MAX reaches the end.
    void ScrollTo(Qt::Orientation orientation, int position);
    // The keys of the keyboard tables: with a modifier the tables leave alone, they still do
    // nothing on the page, where the scroll area would otherwise scroll by them.
    static bool IsScrollKey(int key);

private:
    QScrollBar* Bar(Qt::Orientation orientation) const;

    QWidget* surface_;
    QWidget* pageImage_;
    QImage page_;
};

} // namespace report
