// Work file, output stream and measuring canvas of the document outputs.
#include "DocumentReport.h"

#include "report/engine/ReportOutput.h"

#include "report/engine/ReportTempFile.h"

#include "foundation/qorDialogs.h"
#include "platform/Cp1252.h"
#include "platform/GdiCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace report {

namespace {

// Block size used when copying the work file into the output.
constexpr qint64 CopyBlockSize = 4096;

// The error message is the device's error text followed by the file name.
[[noreturn]] void raiseFileError(const QFileDevice& file)
{
    RaiseReportError(file.errorString().toStdString() + ": " + file.fileName().toStdString());
}

} // namespace

// A small image to draw on: text is only measured here. The header declares the painter after the
// image and the canvas after the painter, so destruction releases the canvas, then the painter,
// then the image.
TDocumentReport::TDocumentReport()
    : TBaseReport(okDocument), canvasImage_(16, 16, QImage::Format_ARGB32_Premultiplied)
{
    painter_ = std::make_unique<QPainter>(&canvasImage_);
    canvas_ = std::make_unique<platform::GdiCanvas>(*painter_);
}

TDocumentReport::~TDocumentReport()
{
    RemoveWorkFile();
}

platform::GdiCanvas& TDocumentReport::GetCanvas()
{
    return *canvas_;
}

// If creating or opening the work file raises the report error, any partial file is removed, a
// message is shown and the run is ended through AbortStart.
void TDocumentReport::OpenWorkFile()
{
    try {
        workFile_ = std::make_unique<QFile>(QString::fromStdString(NewReportTempFile()));
        if (!workFile_->open(QIODevice::ReadWrite | QIODevice::Truncate))
            raiseFileError(*workFile_);
    } catch (const EVeveviVevidev&) {
        RemoveWorkFile();
        foundation::MessageDlg("Error initializing work file", foundation::mkError,
                               foundation::MessageButtons({foundation::mbOK}), 0);
        AbortStart();
    }
}

// Does nothing without a work file, so the destructor and WriteDocument can both call it.
void TDocumentReport::RemoveWorkFile()
{
    if (!workFile_)
        return;
    workFile_->close();
    workFile_->remove();
    workFile_.reset();
}

void TDocumentReport::WriteRaw(const std::string& text)
{
    WriteBytes(platform::utf8ToCp1252(text));
}

void TDocumentReport::WriteLine(const std::string& text)
{
    WriteRaw(text + "\r\n");
}

void TDocumentReport::WriteBytes(const std::string& bytes)
{
    if (bytes.empty())
        return;
    // output_ is set only while WriteDocument runs, so the document head goes to the output and
    // everything written earlier goes to the work file. With neither present, the write is
    // refused.
    QIODevice* target = output_ ? output_ : workFile_.get();
    if (!target)
        RaiseReportError("Invalid method call.  VeveviVevidev is not printing.");
    // A short write raises the device's error text.
    if (target->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        RaiseReportError(target->errorString().toStdString());
}

void TDocumentReport::OpenDocument()
{
    output_ = OpenReportOutput(StreamMode, FileName, Stream, nullptr, ownOutput_);
}

// Flushing before the seek makes buffered writes readable. Blocks go through WriteBytes, which
// sends them to output_ because it is set. Returns quietly when either side is missing.
void TDocumentReport::CopyWorkFile()
{
    if (!workFile_ || !output_)
        return;
    workFile_->flush();
    workFile_->seek(0);
    char block[CopyBlockSize];
    for (;;) {
        const qint64 got = workFile_->read(block, CopyBlockSize);
        if (got < 0)
            raiseFileError(*workFile_);
        if (got == 0)
            return;
        WriteBytes(std::string(block, static_cast<std::size_t>(got)));
    }
}

void TDocumentReport::WriteDocument(const std::function<void()>& write)
{
    // Its destructor also runs when `write` or the save throws, so the output is always released
    // and the work file removed.
    struct Release {
        TDocumentReport& report;
        ~Release()
        {
            report.output_ = nullptr;
            report.ownOutput_.reset();
            report.RemoveWorkFile();
        }
    } release{*this};
    OpenDocument();
    write();
    // Runs before release because it reads the owned output buffer, which the release frees.
    SaveMemoryDocument();
}

// Only a QBuffer output owned here is saved, written whole to FileName. A failed open or a short
// write raises with the file's error.
void TDocumentReport::SaveMemoryDocument()
{
    auto* buffer = dynamic_cast<QBuffer*>(ownOutput_.get());
    if (!buffer)
        return;
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(buffer->data()) != buffer->size())
        raiseFileError(file);
}

} // namespace report
