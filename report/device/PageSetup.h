// The page a printer settings record describes, and the device metrics of that page at a resolution.
#pragma once

#include "PrinterBackend.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace report {

// Jobs are painted into PDF at this many pixels per inch.
constexpr int PrintResolution = 600;

// The paper of the settings: its own width and length when both are set, else the paper code: the
// system's paper for a size of the user's own without its size, Letter for a code the platform does
// not know, or without settings.
QPageSize PageSizeOf(const TDevMode* settings);
// Paper and orientation of the settings, with margins in points for the strips the printer cannot reach.
QPageLayout PageLayoutOf(const TDevMode* settings, const QMarginsF& unprintable = {});
DeviceMetrics MetricsOf(const QPageLayout& layout, int dpi);

} // namespace report
