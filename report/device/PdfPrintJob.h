// A print job painted into a PDF file, handed over (submitted, moved) when it ends.
#pragma once

#include "PrinterBackend.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <string>

namespace report {

class PdfPrintJob : public PrintJob {
public:
    // Receives the finished file's path, from then on owning the file, and the raw printer data
    // the job took; returns the file the job was saved as, empty when it was not saved as one.
    using HandOver = std::function<std::string(const std::string& path, const std::string& rawData)>;

    // A job into a work file of its own, handed over at the end, or removed when nothing is handed
    // over. A printer that takes raw data gets it with the file; any other drops it.
    PdfPrintJob(const std::string& workFile, const std::string& title, const QPageLayout& layout, int dpi,
                HandOver handOver, bool takesRawData = false);
    // A job written straight into the user's output file, left untouched until the first page starts.
    PdfPrintJob(const std::string& outputFile, const std::string& title, const QPageLayout& layout, int dpi);
    ~PdfPrintJob() override;

    QPainter& painter() override;
    DeviceMetrics metrics() const override;
    void startPage() override;
    void endPage() override {}
    void resetSettings(const TDevMode& settings) override;
    std::string finish() override;
    void cancel() override;
    bool passThrough(const std::string& bytes) override;

    int pageCount() const { return pages_; }

private:
    void close();
    void discard();

    std::string path_;
    QPdfWriter writer_;
    QPageLayout layout_;
    int dpi_;
    HandOver handOver_;
    // Stands in for the page until the first one starts, so the page takes the settings of that moment.
    QImage scratch_;
    QPainter scratchPainter_;
    QPainter painter_;
    bool workFile_ = false;
    bool takesRawData_ = false;
    std::string rawData_;
    int pages_ = 0;
    bool closed_ = false;
};

} // namespace report
