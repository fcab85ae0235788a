// The run of a report: its events, pages and page selection, status text, macros, output selection and settings copy.
#include "ReportBase.h"

#include "platform/Events.h"
#include "platform/Formatting.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <typeinfo>

namespace report {

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One item of a page selection: a word, a page or a range with either bound left open.
bool itemSelects(const std::string& item, int n)
{
    // Called with an upper-cased, trimmed item. An empty item and the reverse option select no
    // page here, so a selection made only of them leaves the choice to FirstPage and LastPage.
    if (item.empty() || item == "R")
        return false;
    if (item == "E" || item == "EVEN")
        return n % 2 == 0;
    if (item == "O" || item == "ODD")
        return n % 2 != 0;
    if (item == "A" || item == "ALL")
        return true;
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos)
        return n == platform::strToInt(item);
    const std::string low = platform::trim(item.substr(0, dash));
    const std::string high = platform::trim(item.substr(dash + 1));
    // An open bound takes the edge: "-5" selects pages 1 to 5, "3-" selects page 3 and every page
    // after it.
    const bool aboveLow = low.empty() ? n >= 1 : n >= platform::strToInt(low);
    const bool belowHigh = high.empty() || n <= platform::strToInt(high);
    return aboveLow && belowHigh;
}

std::string twelveHourTime(double dateTime)
{
    const platform::DateTimeParts parts = platform::decodeDateTime(dateTime);
    const platform::FormatSettings& settings = platform::formatSettings();
    // Hour 0 reads 12 AM, hour 12 reads 12 PM, hour 13 reads 1 PM.
    const int hour = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
    char clock[8];
    // Two digits, the locale's separator, then two digits: 13:05 gives "01", the separator and
    // "05", which fits the eight bytes with its terminator.
    std::snprintf(clock, sizeof clock, "%02d%c%02d", hour, settings.timeSeparator, parts.minute);
    return std::string(clock) + " " + (parts.hour < 12 ? settings.timeAMString : settings.timePMString);
}

} // namespace

namespace {

// The base's Start, Finish and drawing methods all raise this, so a report type must override each
// one it is run with.
[[noreturn]] void abstractOperation()
{
    RaiseReportError("Abstract method called.");
}

} // namespace

void TBaseReport::Start()
{
    abstractOperation();
}

void TBaseReport::Finish()
{
    abstractOperation();
}

void TBaseReport::PrintCenter(const std::string&, double)
{
    abstractOperation();
}

void TBaseReport::PrintLeft(const std::string&, double)
{
    abstractOperation();
}

void TBaseReport::PrintRight(const std::string&, double)
{
    abstractOperation();
}

void TBaseReport::PrintBlock(const std::string&, double, double)
{
    abstractOperation();
}

void TBaseReport::ShadeRect(double, double, double, double)
{
    abstractOperation();
}

void TBaseReport::MoveTo(double, double)
{
    abstractOperation();
}

void TBaseReport::LineTo(double, double)
{
    abstractOperation();
}

void TBaseReport::Rectangle(double, double, double, double)
{
    abstractOperation();
}

void TBaseReport::Polygon(const std::vector<QPointF>&)
{
    abstractOperation();
}

void TBaseReport::Polyline(const std::vector<QPointF>&)
{
    abstractOperation();
}

void TBaseReport::PrintBitmap(double, double, double, double, const QImage&)
{
    abstractOperation();
}

void TBaseReport::PrintBitmapRect(double, double, double, double, const QImage&)
{
    abstractOperation();
}

void TBaseReport::Execute()
{
    InitReport();
    std::exception_ptr failure;
    // A cancel only marks the run aborted; any other exception is held and rethrown after Finish
    // has had its chance to end the output.
    try {
        Start();
        RunEvents();
    } catch (const EReportAbort&) {
        Aborted = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Printing is set in BeginRun, so Finish runs only when the output was begun; a cancel inside
    // Finish is absorbed as well.
    if (Printing) {
        try {
            Finish();
        } catch (const EReportAbort&) {
            Aborted = true;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TBaseReport::RunEvents()
{
    // OnPrint wins when both are set; with neither, DoPrint fires nothing and the run has no
    // content.
    if (OnPrint || !OnPrintPage) {
        DoPrint();
        return;
    }
    // Page mode: OnPrintPage gets the current page and returns true while more pages follow; each
    // true starts the next page, and a cancel stops the loop.
    while (DoPrintPage() && !Aborted)
        NewPage();
}

void TBaseReport::BeginRun(const std::function<void()>& openOutput, const std::function<void()>& beginPage)
{
    InitReport();
    CheckNotPrinting();
    ReportDateTime = platform::now();
    CurrentPage = 0;
    Aborted = false;
    // OnBeforePrint fires before openOutput and ResetPrinterMetrics, so whatever it changes is in
    // place when the output and metrics are set up.
    DoBeforePrint();
    if (openOutput)
        openOutput();
    ResetPrinterMetrics();
    Printing = true;
    // ResetState clears the tabs; tabs saved beforehand are put back, so tabs set before the run
    // survive its reset.
    const bool saved = SaveTabs();
    ResetState();
    if (saved)
        RestoreTabs();
    // The first page is numbered only after the reset, so PageSelected and the status text see
    // page 1.
    CurrentPage = 1;
    PageSkipped = !(PageSelected(1) && !Aborted);
    UpdateStatus();
    if (beginPage)
        beginPage();
    // A cancel during beginPage leaves the first page without its start handlers, OnNewPage and
    // header.
    if (Aborted)
        return;
    CallHandlerList(phPageStart);
    DoNewPage();
    DoPrintHeader();
}

void TBaseReport::AbortStart()
{
    Aborted = true;
    // Unlike AbortJob, this unwinds at once; Execute catches EReportAbort and keeps Aborted set.
    throw EReportAbort();
}

// The output is closed and the run ended even when the last footer fails.
void TBaseReport::EndRun(const std::function<void()>& closeOutput)
{
    // Close ends the output and clears Printing on both paths: run() after the footer, or the
    // destructor when the footer or the page-end handlers threw first.
    struct Close {
        TBaseReport& report;
        const std::function<void()>& close;
        bool done = false;
        void run()
        {
            done = true;
            try {
                if (close)
                    close();
            } catch (...) {
                // The output could not be closed: the run is still over, and says so.
                report.Printing = false;
                report.DoAfterPrint();
                throw;
            }
            report.Printing = false;
        }
        ~Close()
        {
            if (done)
                return;
            report.Printing = false;
            try {
                if (close)
                    close();
            } catch (...) {
                // The failure that brought us here is the one the caller sees.
            }
        }
    } closer{*this, closeOutput};
    if (!Aborted) {
        DoPrintFooter();
        CallHandlerList(phPageEnd);
    }
    // DoAfterPrint fires here after a good close; on a close failure run() fires it before
    // rethrowing, and after a footer failure it does not fire.
    closer.run();
    DoAfterPrint();
}

void TBaseReport::SwitchPage(const std::function<void()>& beforeBase, const std::function<void()>& afterBase)
{
    DoPrintFooter();
    CallHandlerList(phPageEnd);
    if (beforeBase)
        beforeBase();
    // This qualified call runs the base's page counting, margins and columns even when a derived
    // class overrides NewPage; the two callbacks come before and after it.
    TBaseReport::NewPage();
    if (afterBase)
        afterBase();
    CallHandlerList(phPageStart);
    DoNewPage();
    DoPrintHeader();
}

void TBaseReport::NewPage()
{
    CheckPrinting();
    ++CurrentPage;
    UpdateStatus();
    // The skip flag follows the new number, so a page outside the selection is still counted while
    // its output is suppressed.
    PageSkipped = !(PageSelected(CurrentPage) && !Aborted);
    OriginX = OriginY = 0;
    RestartTabs();
    SetMarginBottom(MarginBottom_);
    SetMarginRight(MarginRight_);
    ResetSection();
    // With more than one column, OnNewColumn fires for the first column of every page.
    if (Columns > 1)
        DoNewColumn();
    Home();
}

void TBaseReport::UncountPage()
{
    CheckPrinting();
    // A page already skipped is not uncounted again, so repeated calls take at most one off the
    // count.
    if (PageSkipped)
        return;
    PageSkipped = true;
    --CurrentPage;
}

void TBaseReport::AbortJob()
{
    // Unlike AbortStart this does not throw: the current page is suppressed, and RunEvents and
    // EndRun see Aborted afterwards.
    Aborted = true;
    PageSkipped = true;
}

// A selection made only of the reverse option ("R") selects nothing by itself: the page range
// then decides, so "R" alone plays every page of the range in reverse order.
bool TBaseReport::PageSelected(int n) const
{
    const std::string selection = upper(PageSelection);
    bool selectsPages = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = selection.find(',', start);
        // With no comma left, comma - start is huge and substr takes the rest, so the last item is
        // read too: "1, 3-5" with n = 4 matches at the second item.
        const std::string item = platform::trim(selection.substr(start, comma - start));
        if (itemSelects(item, n))
            return true;
        selectsPages = selectsPages || !(item.empty() || item == "R");
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The range decides only when no item can select a page: "" or "R" with FirstPage 2 and
    // LastPage 5 selects 2 to 5, while "EVEN" selects page 6 outside that range.
    return !selectsPages && FirstPage <= n && n <= LastPage;
}

void TBaseReport::UpdateStatus()
{
    if (!StatusLabel)
        return;
    std::string text;
    // For "Page %p of %l" with CurrentPage 3 and LastPage 9 the caption reads "Page 3 of 9".
    for (std::size_t i = 0; i < StatusFormat.size(); ++i) {
        // A '%' in the last position has no code after it and is copied as it is.
        if (StatusFormat[i] != '%' || i + 1 == StatusFormat.size()) {
            text += StatusFormat[i];
            continue;
        }
        // Codes ignore case: %p and %P both give the current page.
        const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(StatusFormat[++i])));
        switch (code) {
        case '%': text += '%'; break;
        case 'C': text += std::to_string(CopyNumber); break;
        case 'D': text += GetDeviceName(); break;
        case 'F': text += std::to_string(FirstPage); break;
        case 'L': text += std::to_string(LastPage); break;
        case 'P': text += std::to_string(CurrentPage); break;
        case 'R': text += GetDriverName(); break;
        case 'S': text += std::to_string(CopyCount); break;
        case 'T': text += GetPort(); break;
        default:
            // %0 to %9 insert that line of StatusText; a line past its end inserts nothing.
            if (code >= '0' && code <= '9') {
                const std::size_t line = static_cast<std::size_t>(code - '0');
                if (line < StatusText.size())
                    text += StatusText[line];
            } else {
                // An unknown code shows itself upper-cased: "%x" gives <ERROR-%X>.
                text += std::string("<ERROR-%") + code + ">";
            }
        }
    }
    StatusLabel->SetCaption(text);
    platform::processPendingEvents();
}

void TBaseReport::ResetState()
{
    SetBrush(0, bsClear, nullptr);
    SetPen(0, psSolid, 1, pmCopy);
    OriginX = OriginY = 0;
    ResetColumns();
    ClearTabs();
    ResetSection();
    Home();
    TabJustify = pjTabs;
}

bool TBaseReport::OutputSuppressed() const
{
    // Each output kind has a bit in OutputMask, bit 0 for the printer and bit 1 for the preview as
    // the setters below use them; a skipped page is suppressed for every kind.
    return PageSkipped || (OutputMask & (1u << GetOutputKind())) == 0;
}

void TBaseReport::OutputToPreviewOnly()
{
    OutputMask = static_cast<std::uint8_t>((OutputMask & ~1u) | 2u);
}

void TBaseReport::OutputToPrinterOnly()
{
    OutputMask = static_cast<std::uint8_t>((OutputMask & ~2u) | 1u);
}

void TBaseReport::OutputToBoth()
{
    OutputMask = static_cast<std::uint8_t>(OutputMask | 3u);
}

std::string MacroToken(int number)
{
    // Only the last two decimal digits count: 7 gives the start followed by "07", and 123 gives
    // "23".
    const int n = number % 100;
    return std::string(MacroTokenStart) + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
}

// Values are inserted as they are: a token inside a value is not expanded.
void TBaseReport::ExpandMacros(std::string& text) const
{
    const std::string start = MacroTokenStart;
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
        // Two characters are read after the start, fewer at the end of the text; an unknown number
        // expands to nothing, so its token is just removed.
        const std::string digits = text.substr(at + start.size(), 2);
        const std::string value = MacroValue(platform::strToInt(digits));
        text.replace(at, start.size() + digits.size(), value);
        at += value.size();
    }
}

std::string TBaseReport::MacroValue(int number) const
{
    switch (number) {
    // Numbers 0 to 7 format ReportDateTime, taken once in BeginRun, so every page of a run shows
    // the same moment.
    case 0: return platform::formatDateTime("ddddd", ReportDateTime);
    case 1: return platform::formatDateTime("dddddd", ReportDateTime);
    case 2: return platform::formatDateTime("mm/dd/yy", ReportDateTime);
    case 3: return platform::formatDateTime("dd/mm/yy", ReportDateTime);
    case 4: return platform::formatDateTime("t", ReportDateTime);
    case 5: return platform::formatDateTime("tt", ReportDateTime);
    case 6: return twelveHourTime(ReportDateTime);
    case 7: return platform::formatDateTime("hh:nn", ReportDateTime);
    case 8: return std::to_string(FirstPage);
    case 9: return std::to_string(LastPage);
    case 10: return std::to_string(PageCount);
    case 11: return std::to_string(CurrentPage);
    case 12: return GetDeviceName();
    case 13: return GetDriverName();
    case 14: return GetPort();
    default: break;
    }
    // 15 to 34 read the macro strings: 17 gives MacroStrings[2] when there are at least three,
    // otherwise an empty string.
    const int line = number - 15;
    if (number >= 15 && number <= 34 && line < static_cast<int>(MacroStrings.size()))
        return MacroStrings[static_cast<std::size_t>(line)];
    return {};
}

void TBaseReport::AddPageHandler(TPageHandlerList list, TPageHandler handler)
{
    (list == phPageStart ? PageStartHandlers : PageEndHandlers).push_back(std::move(handler));
}

void TBaseReport::CallHandlerList(TPageHandlerList list)
{
    // Handlers run in the order they were added, each given this report.
    for (const TPageHandler& handler : list == phPageStart ? PageStartHandlers : PageEndHandlers)
        handler(*this);
}

void TBaseReport::AssignTo(TReportComponent& destination) const
{
    // The destination must be a report of this family; any other component throws std::bad_cast.
    auto* target = dynamic_cast<TBaseReport*>(&destination);
    if (!target)
        throw std::bad_cast();
    TBaseReport& d = *target;
    // Settings and events are copied, units, margins and scales through the destination's setters;
    // run state such as CurrentPage, Aborted and the page handlers stays as it was.
    d.FirstPage = FirstPage;
    d.LastPage = LastPage;
    d.PageSelection = PageSelection;
    d.StatusLabel = StatusLabel;
    d.StatusFormat = StatusFormat;
    d.StatusText = StatusText;
    d.LineHeightMethod = LineHeightMethod;
    d.LineHeight = LineHeight;
    d.SetLinesPerInch(LinesPerInch_);
    d.SetUnits(Units_);
    d.SetUnitsFactor(UnitsFactor_);
    d.SetMarginLeft(MarginLeft_);
    d.SetMarginRight(MarginRight_);
    d.SetMarginTop(MarginTop_);
    d.SetMarginBottom(MarginBottom_);
    d.SetTabShade(TabShade_);
    d.ShadeColor = ShadeColor;
    d.ShadePenColor = ShadePenColor;
    d.Title = Title;
    d.SetTextBKMode(TextBKMode_);
    d.SetCopies(Copies_);
    d.SetOrientation(Orientation_);
    d.SetScaleX(ScaleX_);
    d.SetScaleY(ScaleY_);
    d.MacroStrings = MacroStrings;
    d.OnPrint = OnPrint;
    d.OnPrintPage = OnPrintPage;
    d.OnBeforePrint = OnBeforePrint;
    d.OnAfterPrint = OnAfterPrint;
    d.OnNewPage = OnNewPage;
    d.OnNewColumn = OnNewColumn;
    d.OnPrintHeader = OnPrintHeader;
    d.OnPrintFooter = OnPrintFooter;
}

namespace {

void fire(const TNotifyEvent& event, TReportComponent& sender)
{
    if (event)
        event(sender);
}

} // namespace

void TBaseReport::DoPrint()
{
    fire(OnPrint, *this);
}

bool TBaseReport::DoPrintPage()
{
    return OnPrintPage ? OnPrintPage(*this, CurrentPage) : false;
}

void TBaseReport::DoBeforePrint()
{
    fire(OnBeforePrint, *this);
}

void TBaseReport::DoAfterPrint()
{
    fire(OnAfterPrint, *this);
}

void TBaseReport::DoNewPage()
{
    fire(OnNewPage, *this);
}

void TBaseReport::DoNewColumn()
{
    fire(OnNewColumn, *this);
}

void TBaseReport::DoPrintHeader()
{
    fire(OnPrintHeader, *this);
}

void TBaseReport::DoPrintFooter()
{
    fire(OnPrintFooter, *this);
}

void TBaseReport::DoEndOfSection()
{
    fire(OnEndOfSection, *this);
}

} // namespace report
