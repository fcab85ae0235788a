// Opening a report output by its stream mode.
#include "report/engine/ReportOutput.h"

#include "report/engine/ReportTempFile.h"

#include <QBuffer>
#include <QFile>

namespace report {

namespace {

[[noreturn]] void raiseOpenError(const QIODevice& output, const std::string& fileName)
{
    // The device's own error text comes first, and the file name is added only when there is one,
    // so an smUser failure carries no name.
    std::string text = output.errorString().toStdString();
    if (!fileName.empty())
        text += ": " + fileName;
    RaiseReportError(text);
}

} // namespace

QIODevice* OpenReportOutput(TStreamMode mode, std::string& fileName, QIODevice* stream, QByteArray* memory,
                            std::unique_ptr<QIODevice>& own)
{
    switch (mode) {
    case smUser:
        if (!stream)
            RaiseReportError("StreamMode is smUser but Stream is nil");
        // A caller's stream that is already open is used in whatever mode it has; either way it is
        // rewound to 0 and, unlike the devices made below, never truncated.
        if ((!stream->isOpen() && !stream->open(QIODevice::ReadWrite)) || !stream->seek(0))
            raiseOpenError(*stream, {});
        return stream;
    case smMemory:
        if (memory) {
            // The caller's array is emptied before the buffer wraps it, so the output starts from
            // nothing.
            memory->clear();
            own = std::make_unique<QBuffer>(memory);
        } else {
            own = std::make_unique<QBuffer>();
        }
        break;
    case smTempFile:
        fileName = NewReportTempFile();
        own = std::make_unique<QFile>(QString::fromStdString(fileName));
        break;
    case smFile:
        own = std::make_unique<QFile>(QString::fromStdString(fileName));
        break;
    }
    if (!own->open(QIODevice::ReadWrite | QIODevice::Truncate))
        raiseOpenError(*own, fileName);
    return own.get();
}

} // namespace report
