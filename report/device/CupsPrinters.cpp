// CUPS queues: Qt knows the papers and margins, libcups the device URI, media sources and copy limit.
#include "CupsPrinters.h"

#include "CupsStrings.h"
#include "DriverSourceTexts.h"
#include "MediaSources.h"
#include "PageSetup.h"
#include "PdfPrintJob.h"
#include "StandardPapers.h"
#include "report/engine/ReportDefs.h"
#include "report/engine/ReportTempFile.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cups/cups.h>
#include <map>

namespace report {

namespace {

constexpr int UnknownMaxCopies = 9999;
// Media sources other than automatic selection are numbered from the first user bin number.
constexpr int FirstUserBin = 256;
// A queue's texts are a few lines per option; anything much larger is not such a file.
constexpr qint64 MaxQueueStrings = 1 << 20;

// One queue's destination and, on demand, its supported values; freed together.
class CupsDestination {
public:
    explicit CupsDestination(const std::string& queue)
        : queue_(queue), dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr))
    {
    }
    ~CupsDestination()
    {
        if (info_)
            cupsFreeDestInfo(info_);
        if (dest_)
            cupsFreeDests(1, dest_);
    }
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    std::string option(const char* name) const
    {
        const char* value = dest_ ? cupsGetOption(name, dest_->num_options, dest_->options) : nullptr;
        return value ? value : "";
    }

    ipp_attribute_t* supported(const char* option)
    {
        if (!dest_)
            return nullptr;
        if (!info_)
            info_ = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
        return info_ ? cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option) : nullptr;
    }

    // The queue's own text for a value of an option, in the user's language where the queue has
    // one; empty when it has none.
    std::string text(const std::string& option, const std::string& value)
    {
        if (!texts_)
            texts_ = queueTexts();
        const auto found = texts_->find(option + "." + value);
        return found == texts_->end() ? std::string() : found->second;
    }

    // The queue's media sources by their keywords, in the server's order.
    std::vector<std::string> sourceKeywords()
    {
        std::vector<std::string> keywords;
        ipp_attribute_t* attr = supported("media-source");
        const int count = attr ? ippGetCount(attr) : 0;
        for (int i = 0; i < count; ++i) {
            const char* keyword = ippGetString(attr, i, nullptr);
            keywords.emplace_back(keyword ? keyword : "");
        }
        return keywords;
    }

    // The driver's own text for a media source; empty when its PPD gives none that is sure to be it.
    std::string driverSourceText(const std::string& keyword)
    {
        if (!driverSourceTexts_)
            driverSourceTexts_ = MatchSourceTexts(sourceKeywords(), PpdInputSlotTexts(queue_));
        const auto found = driverSourceTexts_->find(keyword);
        return found == driverSourceTexts_->end() ? std::string() : found->second;
    }

private:
    // The texts the queue's server publishes for it (the driver's names of its choices). libcups'
    // own lookup never sees them: the server leaves their address out of what cupsCopyDestInfo
    // asks for, so it is asked for here by name.
    std::map<std::string, std::string> queueTexts() const
    {
        const std::string uri = option("printer-uri-supported");
        if (uri.empty())
            return {};
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-strings-uri");
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        ipp_attribute_t* attr = ippFindAttribute(response, "printer-strings-uri", IPP_TAG_URI);
        const std::string stringsUri = attr && ippGetString(attr, 0, nullptr) ? ippGetString(attr, 0, nullptr) : "";
        ippDelete(response);
        return stringsUri.empty() ? std::map<std::string, std::string>() : ParseCupsStrings(fetch(stringsUri));
    }

    // The file at the address, from the server this process prints through: the address names the
    // server as it calls itself, which a client on its local socket cannot always reach by that name.
    static std::string fetch(const std::string& uri)
    {
        char scheme[32], user[256], host[256], resource[1024];
        int port = 0;
        if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host,
                            sizeof host, &port, resource, sizeof resource)
            < HTTP_URI_STATUS_OK)
            return {};
        QTemporaryFile file;
        if (!file.open() || cupsGetFd(CUPS_HTTP_DEFAULT, resource, file.handle()) != HTTP_STATUS_OK
            || file.size() > MaxQueueStrings || !file.seek(0))
            return {};
        return file.readAll().toStdString();
    }

    std::string queue_;
    cups_dest_t* dest_;
    cups_dinfo_t* info_ = nullptr;
    std::optional<std::map<std::string, std::string>> texts_;
    std::optional<std::map<std::string, std::string>> driverSourceTexts_;
};

std::string portOf(const std::string& queue)
{
    const std::string uri = CupsDestination(queue).option("device-uri");
    return uri.empty() ? queue : uri;
}

QPrinterInfo queueInfo(const std::string& queue)
{
    return QPrinterInfo::printerInfo(QString::fromStdString(queue));
}

// The queue's media sources by their keywords, each with its bin number.
std::vector<NamedNumber> mediaSourceKeywords(CupsDestination& dest)
{
    std::vector<NamedNumber> sources;
    for (const std::string& keyword : dest.sourceKeywords())
        if (!keyword.empty())
            sources.push_back(
                {keyword, keyword == AutoMediaSource ? DMBIN_AUTO : FirstUserBin + static_cast<int>(sources.size())});
    return sources;
}

// The bins as the user sees them: a standard source by its name on every printer, any other by the
// queue's own text for it, else by its driver's, else by its keyword. The server does not always
// publish the queue's texts (the CUPS of Debian 12 stops doing so once it has restarted), while its
// driver keeps them.
std::vector<NamedNumber> namedBins(CupsDestination& dest)
{
    std::vector<NamedNumber> bins = mediaSourceKeywords(dest);
    for (NamedNumber& bin : bins) {
        std::string name = StandardMediaSourceName(bin.name);
        if (name.empty())
            name = dest.text("media-source", bin.name);
        if (name.empty())
            name = dest.driverSourceText(bin.name);
        if (!name.empty())
            bin.name = std::move(name);
    }
    return bins;
}

// A queue without a driver lists no papers and prints whatever document it is sent.
bool namesNoPapers(const QPrinterInfo& info)
{
    return !info.isNull() && info.supportedPageSizes().isEmpty();
}

// The queue's default paper; the system's paper on a queue that names none.
void setPaper(TDevMode& dm, const QPrinterInfo& info)
{
    if (namesNoPapers(info)) {
        dm.dmPaperSize = static_cast<std::int16_t>(SystemPaper());
        return;
    }
    const QPageSize paper = info.defaultPageSize();
    dm.dmPaperSize = static_cast<std::int16_t>(paper.windowsId());
    if (paper.id() == QPageSize::Custom) {
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        dm.dmPaperSize = DMPAPER_USER;
        dm.dmPaperWidth = static_cast<std::int16_t>(mm.width() * 10);
        dm.dmPaperLength = static_cast<std::int16_t>(mm.height() * 10);
    }
}

std::string paperName(const QPageSize& size)
{
    const std::string standard = StandardPaperName(size.windowsId());
    return standard.empty() ? size.name().toStdString() : standard;
}

int maxCopies(CupsDestination& dest)
{
    ipp_attribute_t* attr = dest.supported("copies");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RANGE)
        return UnknownMaxCopies;
    int upper = 0;
    ippGetRange(attr, 0, &upper);
    return upper > 0 ? upper : UnknownMaxCopies;
}

std::string mediaOf(const TDevMode& settings)
{
    const QPageSize size = PageSizeOf(&settings);
    if (size.id() != QPageSize::Custom)
        return size.key().toStdString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return "Custom." + QString::number(mm.width()).toStdString() + "x" + QString::number(mm.height()).toStdString()
        + "mm";
}

// The paper's size in hundredths of a millimetre, as a media collection gives it.
std::string mediaSizeOf(const TDevMode& settings)
{
    const QSizeF mm = PageSizeOf(&settings).size(QPageSize::Millimeter);
    return "{x-dimension=" + std::to_string(std::lround(mm.width() * 100))
        + " y-dimension=" + std::to_string(std::lround(mm.height() * 100)) + "}";
}

// The queue's source the settings pick; none when they pick none of the queue's.
const NamedNumber* sourceOf(const TDevMode& settings, const std::vector<NamedNumber>& sources)
{
    if (!(settings.dmFields & DM_DEFAULTSOURCE))
        return nullptr;
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [&](const NamedNumber& source) { return source.number == settings.dmDefaultSource; });
    return found == sources.end() ? nullptr : &*found;
}

QMarginsF unprintableOf(const std::string& queue, const TDevMode* settings)
{
    QPrinter printer(queueInfo(queue), QPrinter::HighResolution);
    const QPageLayout layout = PageLayoutOf(settings);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    QPageLayout used = printer.pageLayout();
    used.setUnits(QPageLayout::Point);
    return used.minimumMargins();
}

[[noreturn]] void raiseNotAccepted(const std::string& queue)
{
    RaiseReportError("Print job not accepted by " + queue + " - " + cupsLastErrorString());
}

// One document of an open job: the bytes, in the given format.
bool sendDocument(const std::string& queue, int job, const std::string& name, const char* format,
                  const QByteArray& bytes, bool last)
{
    constexpr qsizetype Block = 65536;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, name.c_str(), format, last ? 1 : 0)
        != HTTP_STATUS_CONTINUE)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += Block) {
        const qsizetype size = std::min(Block, bytes.size() - at);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + at, static_cast<std::size_t>(size))
            != HTTP_STATUS_CONTINUE)
            return false;
    }
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK;
}

// Raw printer data goes first, as a document of its own that the queue passes on unfiltered,
// then the pages.
void submitWithRawData(const std::string& queue, const std::string& file, const std::string& title,
                       int count, cups_option_t* list, const std::string& rawData)
{
    QFile pdf(QString::fromStdString(file));
    const QByteArray pages = pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), count, list);
    if (job == 0)
        raiseNotAccepted(queue);
    if (!sendDocument(queue, job, title + " (printer data)", CUPS_FORMAT_RAW, QByteArray::fromStdString(rawData), false)
        || !sendDocument(queue, job, title, CUPS_FORMAT_PDF, pages, true)) {
        const std::string reason = cupsLastErrorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        RaiseReportError("Print job not accepted by " + queue + " - " + reason);
    }
}

void submit(const std::string& queue, const std::string& file, const std::string& title,
            const std::vector<CupsOption>& options, const std::string& rawData)
{
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    struct Release {
        const std::string& file;
        int count;
        cups_option_t* list;
        ~Release()
        {
            cupsFreeOptions(count, list);
            QFile::remove(QString::fromStdString(file));
        }
    } release{file, count, list};
    if (!rawData.empty()) {
        submitWithRawData(queue, file, title, count, list, rawData);
        return;
    }
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.c_str(), title.c_str(), count, list) == 0)
        raiseNotAccepted(queue);
}

} // namespace

std::vector<CupsOption> CupsJobOptions(const TDevMode& settings, const std::vector<NamedNumber>& sources)
{
    std::vector<CupsOption> options;
    options.emplace_back("copies", std::to_string(std::max<int>(settings.dmCopies, 1)));
    if (settings.dmFields & DM_COLLATE) {
        const bool collate = settings.dmCollate == 1;
        options.emplace_back("multiple-document-handling",
                             collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
        options.emplace_back("Collate", collate ? "True" : "False");
    }
    if (settings.dmFields & DM_DUPLEX) {
        const char* sides = settings.dmDuplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                            : settings.dmDuplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                                     : "one-sided";
        options.emplace_back("sides", sides);
    }
    // A queue with a driver learns the tray only from the media collection, so a job that names its
    // tray names its paper there too.
    if (const NamedNumber* source = sourceOf(settings, sources))
        options.emplace_back("media-col", "{media-size=" + mediaSizeOf(settings) + " media-source=" + source->name + "}");
    else
        options.emplace_back("media", mediaOf(settings));
    return options;
}

std::vector<PrinterEntry> CupsPrinters::printers()
{
    std::vector<PrinterEntry> entries;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        const std::string queue = info.printerName().toStdString();
        const QString model = info.makeAndModel();
        entries.push_back({queue, model.isEmpty() ? "CUPS" : model.toStdString(), {portOf(queue)}});
    }
    return entries;
}

std::optional<PrinterName> CupsPrinters::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    const std::string queue = info.printerName().toStdString();
    return PrinterName{queue, info.makeAndModel().toStdString(), portOf(queue)};
}

std::optional<TDevMode> CupsPrinters::settings(const PrinterName& printer)
{
    const QPrinterInfo info = queueInfo(printer.device);
    if (info.isNull())
        return std::nullopt;
    TDevMode dm;
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE
        | DM_COLLATE;
    setPaper(dm, info);
    if (info.supportedDuplexModes().size() > 1) {
        dm.dmFields |= DM_DUPLEX;
        const QPrinter::DuplexMode mode = info.defaultDuplexMode();
        dm.dmDuplex = mode == QPrinter::DuplexLongSide    ? DMDUP_VERTICAL
                      : mode == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                          : DMDUP_SIMPLEX;
    }
    dm.dmCollate = 1;
    return dm;
}

PrinterCapabilities CupsPrinters::capabilities(const PrinterName& printer)
{
    const QPrinterInfo info = queueInfo(printer.device);
    CupsDestination dest(printer.device);
    PrinterCapabilities caps;
    if (namesNoPapers(info)) {
        caps.papers = StandardPapers();
        caps.extents = StandardPaperExtents;
    }
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.windowsId() > 0 && size.windowsId() < DMPAPER_USER)
            caps.papers.push_back({paperName(size), size.windowsId()});
    if (info.supportsCustomPageSizes()) {
        caps.papers.push_back({CustomPaperName, DMPAPER_USER});
        const QSizeF low = info.minimumPhysicalPageSize().size(QPageSize::Millimeter) * 10;
        const QSizeF high = info.maximumPhysicalPageSize().size(QPageSize::Millimeter) * 10;
        caps.extents = {static_cast<int>(low.width()), static_cast<int>(low.height()), static_cast<int>(high.width()),
                        static_cast<int>(high.height())};
    }
    caps.bins = namedBins(dest);
    // Nor does such a queue name sources: it offers the automatic selection, as the PDF printer does,
    // and its jobs name no source.
    if (caps.bins.empty() && namesNoPapers(info))
        caps.bins = StandardSources();
    caps.maxCopies = maxCopies(dest);
    return caps;
}

std::optional<DeviceMetrics> CupsPrinters::metrics(const PrinterName& printer, const TDevMode* settings)
{
    if (queueInfo(printer.device).isNull())
        return std::nullopt;
    return MetricsOf(PageLayoutOf(settings, unprintableOf(printer.device, settings)), PrintResolution);
}

std::unique_ptr<PrintJob> CupsPrinters::startJob(const PrinterName& printer, const TDevMode* settings,
                                                 const JobInfo& job)
{
    if (queueInfo(printer.device).isNull())
        return nullptr;
    const QPageLayout layout = PageLayoutOf(settings, unprintableOf(printer.device, settings));
    if (!job.outputFileName.empty())
        return std::make_unique<PdfPrintJob>(job.outputFileName, job.title, layout, PrintResolution);
    const TDevMode options = settings ? *settings : TDevMode{};
    CupsDestination dest(printer.device);
    return std::make_unique<PdfPrintJob>(
        NewReportTempFile(".pdf"), job.title, layout, PrintResolution,
        [queue = printer.device, title = job.title, list = CupsJobOptions(options, mediaSourceKeywords(dest))](
            const std::string& file, const std::string& rawData) {
            submit(queue, file, title, list, rawData);
            return std::string();
        },
        true);
}

} // namespace report
