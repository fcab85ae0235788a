// A preview's scroll box for tests: fixed metrics, and the page image it was last asked to show.
#pragma once

#include "report/stream/FilePreview.h"

namespace report::testing {

class FakePreviewView : public TPreviewView {
public:
    explicit FakePreviewView(int dpi) : metrics{QSize(500, 400), QSize(4, 4), 16, 16, dpi, QColor(0x80, 0x80, 0x80)} {}

    TPreviewViewMetrics Metrics() const override { return metrics; }
    void ShowPage(const QImage& page, int margin) override
    {
        shown = page;
        shownMargin = margin;
        ++shows;
    }

    TPreviewViewMetrics metrics;
    QImage shown;
    int shownMargin = -1;
    int shows = 0;
};

} // namespace report::testing
