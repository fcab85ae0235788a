// The shared part of the report outputs that write one document: the work file, the output by stream mode, a measuring canvas.
#pragma once

#include "report/engine/ReportBase.h"

#include <QImage>
#include <functional>
#include <memory>
#include <string>

class QFile;
class QIODevice;
class QPainter;

namespace report {

// The body is written to a work file first because the document's head is only known at the
// end; Finish then writes the head, copies the body and closes the document.
class TDocumentReport : public TBaseReport {
public:
    TDocumentReport();
    ~TDocumentReport() override;

    // Text is measured on a screen-like canvas of our own: there is no page to draw on.
    platform::GdiCanvas& GetCanvas() override;

    // Drawing a document has no place for does nothing.
    void Arc(double, double, double, double, double, double, double, double) override {}
    void Chord(double, double, double, double, double, double, double, double) override {}
    void Pie(double, double, double, double, double, double, double, double) override {}
    void CopyRect(const platform::GdiRect&, platform::GdiCanvas&, const platform::GdiRect&) override {}
    void FloodFill(double, double, TColor, int) override {}
    void FillRect(const platform::GdiRect&) override {}
    void FrameRect(const platform::GdiRect&) override {}
    void DrawFocusRect(const platform::GdiRect&) override {}
    void Draw(double, double, const QImage&) override {}
    void StretchDraw(const platform::GdiRect&, const QImage&) override {}
    void BrushCopy(const platform::GdiRect&, const QImage&, const platform::GdiRect&, TColor) override {}
    void PrintDataStream(QIODevice&, std::int64_t) override {}

    std::string FileName;
    TStreamMode StreamMode = smMemory;
    QIODevice* Stream = nullptr; // the caller's output for smUser

protected:
    // Creates the work file; when that fails, shows the message and ends the run without a job.
    void OpenWorkFile();
    // Text (UTF-8) as Windows-1252 bytes, to the output while the head is written, else to the work file.
    void WriteRaw(const std::string& text);
    void WriteLine(const std::string& text);
    // Bytes that are already Windows-1252.
    void WriteBytes(const std::string& bytes);
    // Opens the output by StreamMode and sends raw writes there while `write` runs; then saves a
    // memory document to FileName. The output is released and the work file removed in any case.
    void WriteDocument(const std::function<void()>& write);
    void CopyWorkFile();

private:
    void OpenDocument();
    void SaveMemoryDocument();
    void RemoveWorkFile();

    QImage canvasImage_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<platform::GdiCanvas> canvas_;
    std::unique_ptr<QFile> workFile_;
    std::unique_ptr<QIODevice> ownOutput_;
    QIODevice* output_ = nullptr;
};

} // namespace report
