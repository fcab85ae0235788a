// Paper codes and sizes of a settings record turned into a page layout and its pixel metrics.
#include "PageSetup.h"

#include <QRectF>
#include <QSizeF>
#include <cmath>

namespace report {

QPageSize PageSizeOf(const TDevMode* settings)
{
    // No settings gives Letter.
    if (!settings)
        return QPageSize(QPageSize::Letter);
    // An explicit width and length win over the paper code; they are tenths of a millimetre, so
    // 2100 by 2970 gives 210 by 297 mm.
    if (settings->dmPaperWidth > 0 && settings->dmPaperLength > 0)
        return QPageSize(QSizeF(settings->dmPaperWidth / 10.0, settings->dmPaperLength / 10.0), QPageSize::Millimeter);
    // The paper code is looked up as a Windows paper id; a code Qt does not know comes back as
    // Custom, which falls back to Letter.
    const QPageSize::PageSizeId id = QPageSize::id(settings->dmPaperSize);
    return QPageSize(id == QPageSize::Custom ? QPageSize::Letter : id);
}

QPageLayout PageLayoutOf(const TDevMode* settings, const QMarginsF& unprintable)
{
    // Only an explicit landscape setting turns the page; null settings give portrait.
    const bool landscape = settings && settings->dmOrientation == DMORIENT_LANDSCAPE;
    QPageLayout layout(PageSizeOf(settings), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
    layout.setMinimumMargins(QMarginsF());
    // The margins are taken as points, the layout's unit.
    layout.setMargins(unprintable);
    return layout;
}

DeviceMetrics MetricsOf(const QPageLayout& layout, int dpi)
{
    // 72 points per inch, rounded to the nearest pixel: a Letter width of 612 points at 300 dpi
    // gives 2550 pixels.
    const auto pixels = [dpi](double points) { return static_cast<int>(std::lround(points * dpi / 72.0)); };
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    DeviceMetrics m;
    m.logPixelsX = m.logPixelsY = dpi;
    m.physicalWidth = pixels(full.width());
    m.physicalHeight = pixels(full.height());
    // The offsets are where the printable area starts, that is the margins, and the resolutions
    // are the printable area's size, not the paper's.
    m.physicalOffsetX = pixels(paint.left());
    m.physicalOffsetY = pixels(paint.top());
    m.horzRes = pixels(paint.width());
    m.vertRes = pixels(paint.height());
    return m;
}

} // namespace report
