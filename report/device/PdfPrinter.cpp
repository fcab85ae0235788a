// The PDF printer: fixed capabilities, pages without unprintable strips, the file saved where the user says.
#include "PdfPrinter.h"

#include "MediaSources.h"
#include "PageSetup.h"
#include "PdfPrintJob.h"
#include "StandardPapers.h"
#include "report/engine/ReportDefs.h"
#include "report/engine/ReportTempFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace report {

namespace {

void saveAs(const std::string& workFile, const std::string& target)
{
    const QString from = QString::fromStdString(workFile);
    const QString to = QString::fromStdString(target);
    QFile::remove(to);
    const bool saved = QFile::rename(from, to);
    QFile::remove(from);
    if (!saved)
        RaiseReportError("Unable to write file " + target);
    // The work file was private to the job; the saved document is the user's, readable as any.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

PdfPrinter::FileNameQuery& programQuery()
{
    static PdfPrinter::FileNameQuery query;
    return query;
}

} // namespace

void PdfPrinter::SetProgramFileNameQuery(FileNameQuery query)
{
    programQuery() = std::move(query);
}

PdfPrinter::PdfPrinter(FileNameQuery query) : query_(std::move(query)) {}

std::vector<PrinterEntry> PdfPrinter::printers()
{
    return {{DeviceName, DeviceName, {PortName}}};
}

// The PDF printer is this program's own addition: the default printer is the platform's choice
// alone, and without one the printer list's first line stands.
std::optional<PrinterName> PdfPrinter::defaultPrinter()
{
    return std::nullopt;
}

std::optional<TDevMode> PdfPrinter::settings(const PrinterName&)
{
    TDevMode dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_DEFAULTSOURCE | DM_COLLATE;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCollate = 1;
    return dm;
}

PrinterCapabilities PdfPrinter::capabilities(const PrinterName&)
{
    PrinterCapabilities caps;
    caps.bins = StandardSources();
    caps.papers = StandardPapers();
    // It makes no copies itself: the player plays every copy into the job's one file.
    caps.maxCopies = 1;
    caps.extents = StandardPaperExtents;
    caps.savesToFile = true;
    return caps;
}

std::optional<DeviceMetrics> PdfPrinter::metrics(const PrinterName&, const TDevMode* settings)
{
    return MetricsOf(PageLayoutOf(settings), PrintResolution);
}

std::unique_ptr<PrintJob> PdfPrinter::startJob(const PrinterName&, const TDevMode* settings, const JobInfo& job)
{
    const QPageLayout layout = PageLayoutOf(settings);
    if (!job.outputFileName.empty())
        return std::make_unique<PdfPrintJob>(job.outputFileName, job.title, layout, PrintResolution);
    return std::make_unique<PdfPrintJob>(NewReportTempFile(".pdf"), job.title, layout, PrintResolution,
                                         [this, title = job.title](const std::string& workFile, const std::string&) {
                                             const std::string to = target(title);
                                             if (to.empty())
                                                 QFile::remove(QString::fromStdString(workFile));
                                             else
                                                 saveAs(workFile, to);
                                             return to;
                                         });
}

std::string PdfPrinter::target(const std::string& title) const
{
    if (query_)
        return query_(title);
    if (programQuery())
        return programQuery()(title);
    QString name = QString::fromStdString(title).replace('/', '_').trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(name + ".pdf").toStdString();
}

} // namespace report
