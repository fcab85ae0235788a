// Paper codes and sizes of a settings record turned into a page layout and its pixel metrics.
#include "PageSetup.h"

#include "StandardPapers.h"

#include <QSizeF>
#include <cmath>

namespace report {

QPageSize PageSizeOf(const TDevMode* settings)
{
    if (!settings)
        return QPageSize(QPageSize::Letter);
    if (settings->dmPaperWidth > 0 && settings->dmPaperLength > 0)
        return QPageSize(QSizeF(settings->dmPaperWidth / 10.0, settings->dmPaperLength / 10.0), QPageSize::Millimeter);
    // A size of the user's own that was never given one: the paper such a printer starts on.
    if (settings->dmPaperSize == DMPAPER_USER)
        return QPageSize(QPageSize::id(SystemPaper()));
    const QPageSize::PageSizeId id = QPageSize::id(settings->dmPaperSize);
    return QPageSize(id == QPageSize::Custom ? QPageSize::Letter : id);
}

QPageLayout PageLayoutOf(const TDevMode* settings, const QMarginsF& unprintable)
{
    const bool landscape = settings && settings->dmOrientation == DMORIENT_LANDSCAPE;
    QPageLayout layout(PageSizeOf(settings), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(unprintable);
    return layout;
}

DeviceMetrics MetricsOf(const QPageLayout& layout, int dpi)
{
    // Millimetres keep the standard papers exact; Qt rounds their point sizes to whole points.
    QSizeF paper = layout.pageSize().size(QPageSize::Millimeter) / 25.4 * dpi;
    if (layout.orientation() == QPageLayout::Landscape)
        paper.transpose();
    const QMarginsF strips = layout.margins(QPageLayout::Point) * (dpi / 72.0);
    const auto pixels = [](double value) { return static_cast<int>(std::lround(value)); };
    DeviceMetrics m;
    m.logPixelsX = m.logPixelsY = dpi;
    m.physicalWidth = pixels(paper.width());
    m.physicalHeight = pixels(paper.height());
    m.physicalOffsetX = pixels(strips.left());
    m.physicalOffsetY = pixels(strips.top());
    m.horzRes = m.physicalWidth - m.physicalOffsetX - pixels(strips.right());
    m.vertRes = m.physicalHeight - m.physicalOffsetY - pixels(strips.bottom());
    return m;
}

} // namespace report
