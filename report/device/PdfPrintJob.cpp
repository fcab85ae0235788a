// The PDF print job: pages painted with the device's resolution, the file handed over at the end.
#include "PdfPrintJob.h"

#include "PageSetup.h"
#include "report/engine/ReportDefs.h"

#include <QFile>

namespace report {

PdfPrintJob::PdfPrintJob(const std::string& workFile, const std::string& title, const QPageLayout& layout, int dpi,
                         HandOver handOver, bool takesRawData)
    : PdfPrintJob(workFile, title, layout, dpi)
{
    handOver_ = std::move(handOver);
    workFile_ = true;
    takesRawData_ = takesRawData;
}

PdfPrintJob::PdfPrintJob(const std::string& outputFile, const std::string& title, const QPageLayout& layout, int dpi)
    : path_(outputFile), writer_(QString::fromStdString(outputFile)), layout_(layout), dpi_(dpi),
      scratch_(1, 1, QImage::Format_RGB32)
{
    writer_.setResolution(dpi);
    writer_.setTitle(QString::fromStdString(title));
    writer_.setCreator(QStringLiteral("Tirn"));
    writer_.setPageLayout(layout_);
    scratchPainter_.begin(&scratch_);
}

PdfPrintJob::~PdfPrintJob()
{
    // A job dropped without finish() or cancel() is cancelled here, so its file is removed as
    // cancel() would remove it.
    if (!closed_)
        cancel();
}

QPainter& PdfPrintJob::painter()
{
    // Before the first page this is the painter on the 1×1 scratch image, so callers can measure
    // and set up drawing before any page exists; after close() both painters are inactive.
    return painter_.isActive() ? painter_ : scratchPainter_;
}

DeviceMetrics PdfPrintJob::metrics() const
{
    return MetricsOf(layout_, dpi_);
}

void PdfPrintJob::startPage()
{
    // The layout is set again for every page, so a resetSettings() between pages applies from the
    // next page on.
    writer_.setPageLayout(layout_);
    if (pages_ == 0) {
        // The writer is only begun on the first page, so the output file stays untouched until a
        // page starts.
        scratchPainter_.end();
        if (!painter_.begin(&writer_))
            RaiseReportError("Unable to write print file " + path_);
    } else {
        writer_.newPage();
    }
    ++pages_;
}

void PdfPrintJob::resetSettings(const TDevMode& settings)
{
    layout_.setPageSize(PageSizeOf(&settings));
    layout_.setOrientation(PageLayoutOf(&settings).orientation());
}

void PdfPrintJob::close()
{
    closed_ = true;
    if (scratchPainter_.isActive())
        scratchPainter_.end();
    if (painter_.isActive())
        painter_.end();
}

std::string PdfPrintJob::finish()
{
    close();
    // With no pages, a work file is removed, while a user's output file is left alone because it
    // was never written.
    if (pages_ == 0) {
        discard();
        return {};
    }
    return handOver_ ? handOver_(path_, rawData_) : path_;
}

bool PdfPrintJob::passThrough(const std::string& bytes)
{
    if (!takesRawData_)
        return false;
    rawData_ += bytes;
    return true;
}

void PdfPrintJob::cancel()
{
    close();
    discard();
}

void PdfPrintJob::discard()
{
    // A user's output file is removed only once a page has begun writing it.
    if (workFile_ || pages_ > 0)
        QFile::remove(QString::fromStdString(path_));
}

} // namespace report
