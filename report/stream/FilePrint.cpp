// The stream player: input, header, the page walk and printing a range of pages.
#include "FilePrint.h"

#include "foundation/ColorUtils.h"
#include "foundation/qorDialogs.h"
#include "platform/Cp1252.h"
#include "platform/Events.h"
#include "platform/Formatting.h"
#include "report/device/PrintDevice.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

namespace report {

TFilePrinter::TFilePrinter() : TFilePrinter(okPrinter) {}

TFilePrinter::TFilePrinter(TOutputKind kind) : TCanvasReport(kind)
{
    SetUnits(unInch);
    LineMergeSuspended = true;
}

TFilePrinter::~TFilePrinter() = default;

bool TFilePrinter::OpenInput()
{
    if (inputOpen_)
        return reader_ != nullptr;
    if (StreamMode == smUser && Stream == nullptr)
        RaiseReportError("StreamMode is smUser but Stream is nil");
    inputOpen_ = true;
    if (StreamMode == smUser) {
        Stream->seek(0);
        input_ = Stream->readAll().toStdString();
    } else {
        QFile file(QString::fromStdString(FileName));
        if (!file.open(QIODevice::ReadOnly)) {
            foundation::MessageDlg("Error initializing input stream \"" + FileName + "\"", foundation::mkError,
                                   foundation::MessageButtons({foundation::mbOK}), 0);
            return false;
        }
        input_ = file.readAll().toStdString();
    }
    reader_ = std::make_unique<TReportStreamReader>(input_);
    return true;
}

void TFilePrinter::CloseInput()
{
    reader_.reset();
    input_.clear();
    inputOpen_ = false;
}

std::uint16_t TFilePrinter::GetPageCount()
{
    if (!inputOpen_ && OpenInput())
        ReadFileHeader();
    return pageCount_;
}

void TFilePrinter::ReadFileHeader()
{
    const std::int64_t back = reader_->Position();
    const TStreamHeader header = reader_->ReadHeader();
    Title = header.Title.substr(0, TitleStringLength);
    pageCount_ = header.PageCount;
    pageWidth_ = header.PageWidth;
    pageHeight_ = header.PageHeight;
    firstPagePos_ = header.EndPos;
    if (!NoPrinters())
        ApplyHeaderToPrinter(header);
    const std::string outputFile = Expanded(header.OutputFileName);
    if (!outputFile.empty())
        SetOutputFileName(outputFile);
    if (back > 0)
        reader_->Seek(back);
}

void TFilePrinter::ApplyHeaderToPrinter(const TStreamHeader& header)
{
    SetOrientation(header.Orientation == poLandScape ? poLandScape : poPortrait);
    TDevMode* devMode = GetDevMode();
    if (!KeepPrinterSetup) {
        if (devMode != nullptr && StreamVersion::HasPrinterFields(header.Version))
            devMode->dmDefaultSource = static_cast<std::int16_t>(header.Bin);
        if (StreamVersion::HasPrinterFields(header.Version)) {
            SetCollate(header.Collate != 0);
            // The header holds the settings record's value, one above the device's own mode.
            SetDuplex(DuplexModeOf(header.Duplex));
        }
        if (devMode != nullptr)
            devMode->dmCopies = static_cast<std::int16_t>(header.Copies);
    }
    if (devMode != nullptr) {
        devMode->dmPaperSize = static_cast<std::int16_t>(header.PaperSize);
        devMode->dmPaperWidth = static_cast<std::int16_t>(header.PaperWidth);
        devMode->dmPaperLength = static_cast<std::int16_t>(header.PaperLength);
    }
}

void TFilePrinter::RewindPages()
{
    CurrentPage = 0;
    prevPagePos_ = 0;
    pagePos_ = 0;
    nextPagePos_ = firstPagePos_;
}

void TFilePrinter::ReadPageRecord()
{
    const TStreamPageRecord record = reader_->ReadPageRecord();
    pagePos_ = record.Position;
    prevPagePos_ = record.BackLink;
    nextPagePos_ = record.ForwardLink;
    CurrentPage = record.PageNumber;
    if (record.HasPageSize) {
        pageWidth_ = record.PageWidth;
        pageHeight_ = record.PageHeight;
    }
}

// Links are followed only while they move away from the page they start at, so a damaged
// stream whose links loop ends its walk instead of running forever.
void TFilePrinter::GotoPage(std::uint16_t page)
{
    bool moved = false;
    if (page != CurrentPage || pagePos_ == 0) {
        while ((CurrentPage < page || pagePos_ == 0) && nextPagePos_ > pagePos_) {
            reader_->Seek(nextPagePos_);
            ReadPageRecord();
            moved = true;
        }
        while (CurrentPage > page && prevPagePos_ > 0 && prevPagePos_ < pagePos_) {
            reader_->Seek(prevPagePos_);
            ReadPageRecord();
            moved = true;
        }
    }
    if (!moved) {
        reader_->Seek(pagePos_);
        ReadPageRecord();
    }
}

void TFilePrinter::PlayPage(std::uint16_t page)
{
    if (pageCount_ == 0)
        return;
    try {
        GotoPage(page);
        UpdateStatus();
        for (;;) {
            const TStreamCommand command = reader_->ReadCommand();
            if (command.Code == scEndPage)
                break;
            Carry(command);
        }
    } catch (const EVeveviVevidev& e) {
        if (Printing && std::string(e.what()) == StreamCodeMessage)
            AbortJob();
        throw;
    }
    if (pendingOrientation_ != poDefault) {
        SetOrientation(static_cast<TOrientation>(pendingOrientation_));
        pendingOrientation_ = poDefault;
    }
}

// Recorded texts are Windows-1252; macros take the values of the playing engine.
std::string TFilePrinter::Expanded(const std::string& recorded) const
{
    std::string text = platform::cp1252ToUtf8(recorded);
    try {
        ExpandMacros(text);
    } catch (const platform::ConvertError&) {
        // A marker without its two digits is left as recorded.
    }
    return text;
}

void TFilePrinter::PrintRange(int first, int last, int copies)
{
    // A print that cannot start ends as aborted after its message, as every output's failed start does.
    if (NoPrinters()) {
        foundation::MessageDlg("No printers are defined, aborting print job.", foundation::mkError,
                               foundation::MessageButtons({foundation::mbOK}), 0);
        Aborted = true;
        return;
    }
    InitReport();
    CheckNotPrinting();
    ReportDateTime = platform::now();
    pendingOrientation_ = poDefault;
    if (!OpenInput()) {
        CloseInput();
        Aborted = true;
        return;
    }
    try {
        ReadFileHeader();
        if (copies > 0)
            SetCopies(copies);
        RewindPages();
        ResetPrinterMetrics();
        Device().SetTitle(Title.substr(0, TitleStringLength));
        Printing = true;
        Aborted = false;
        PageSkipped = false;
        Device().BeginDoc();
        ResetState();
        // Each run starts drawing for every output, so a page played alone is never left
        // hidden by a selection made on a page before it.
        OutputToBoth();
        SetFrameMode(0);
        BitmapMode = 0;
        SetBKColor(foundation::clWhite);
        first = first == 0 ? 1 : first;
        if (last < 1 || last >= pageCount_)
            last = pageCount_;
        const bool reverse = std::any_of(PageSelection.begin(), PageSelection.end(),
                                         [](char c) { return c == 'R' || c == 'r'; });
        // Copies made in this job: collated, every page once per copy; else each page copy by copy.
        const bool collated = copiesInJob_ == 1 || GetCollate();
        for (int pass = 1; pass <= (collated ? copiesInJob_ : 1); ++pass) {
            for (int i = first; i <= last; ++i) {
                const int page = reverse ? last - (i - first) : i;
                for (int repeat = 1; repeat <= (collated ? 1 : copiesInJob_); ++repeat) {
                    if (copiesInJob_ > 1)
                        CopyNumber = collated ? pass : repeat;
                    PrintPage(page);
                }
            }
        }
    } catch (const EReportAbort&) {
        Aborted = true;
    } catch (...) {
        FinishRange(false);
        throw;
    }
    FinishRange(Aborted);
}

void TFilePrinter::PrintPage(int page)
{
    const bool selected = PageSelected(page) && !Aborted;
    PageSkipped = !selected;
    Device().NewPage(selected);
    platform::processPendingEvents();
    PlayPage(static_cast<std::uint16_t>(page));
    CurrentPage = page;
    platform::processPendingEvents();
}

void TFilePrinter::PrintCopies(int count)
{
    struct Reset {
        int& copies;
        ~Reset() { copies = 1; }
    } reset{copiesInJob_};
    copiesInJob_ = std::max(count, 1);
    CopyCount = copiesInJob_;
    Execute();
}

// A damaged stream ends the pages printed so far as a job; a cancelled print submits nothing.
void TFilePrinter::FinishRange(bool cancelled)
{
    if (Device().Printing() && cancelled)
        Device().Abort();
    else if (Device().Printing())
        Device().EndDoc();
    FreeFontCache();
    CloseInput();
    Printing = false;
    PageSkipped = false;
}

} // namespace report
