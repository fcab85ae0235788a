// Measures, page geometry and the cursor of every report output, in inches inside and user units outside.
#include "ReportBase.h"

#include "report/device/PageSetup.h"
#include "report/device/PrintDevice.h"

#include "platform/GdiCanvas.h"

#include <algorithm>
#include <cmath>

namespace report {

// Registers the page-end handler that draws pending lines, then reads metrics and sets margins and
// section; SetLinesPerInch only stores 6 here, since line height is computed only while printing.
TBaseReport::TBaseReport(TOutputKind kind) : outputKind_(kind)
{
    AddPageHandler(phPageEnd, [](TBaseReport& report) { report.DrawPendingLines(); });
    ResetPrinterMetrics();
    SetCopies(1);
    PageCount = LastPage;
    SetLinesPerInch(6);
    SetTabShade(0);
}

void TBaseReport::InitReport()
{
    // Runs once per report object; later calls return at once.
    if (initialised_)
        return;
    initialised_ = true;
    SetTextBKMode(bkTransparent);
    HookFontChange();
}

// A report freed in the middle of a run takes the device's job with it.
TBaseReport::~TBaseReport()
{
    FreeFontCache();
    try {
        // Aborting is tried only when printers exist and the device is still printing; the font
        // cache has already been freed.
        if (!NoPrinters() && Device().Printing())
            Device().Abort();
    } catch (...) {
        // Nothing can be reported from a destructor; the job is gone either way.
    }
}

TPrintDevice& TBaseReport::Device() const
{
    return GetReportDevice();
}

bool TBaseReport::NoPrinters() const
{
    return Device().NoPrinters();
}

int TBaseReport::InchesToDeviceX(double x) const
{
    // Adds the origin, scales by ScaleX_ and ZoomPercent (both at 100 leave the value unchanged),
    // moves into the printable area and converts to pixels: x 1, origin 0, unprintable left 0.25
    // and 600 dpi give (1 - 0.25) * 600 = 450, plus DeviceOffsetX.
    return static_cast<int>(RoundHalfEven(((x + OriginX) * ScaleX_ * ZoomPercent / 10000.0 - UnprintableLeft) * XDPI))
        + DeviceOffsetX;
}

int TBaseReport::InchesToDeviceY(double y) const
{
    return static_cast<int>(RoundHalfEven(((y + OriginY) * ScaleY_ * ZoomPercent / 10000.0 - UnprintableTop) * YDPI))
        + DeviceOffsetY;
}

double TBaseReport::DeviceToUnitsX(int p) const
{
    // Inverse of InchesToDeviceX: 450 pixels at 600 dpi with 0.25 unprintable gives (0.75 + 0.25)
    // * 10000 / (100 * 100) - 0 = 1 inch before conversion to units.
    return InchesToUnitsX((static_cast<double>(p - DeviceOffsetX) / XDPI + UnprintableLeft) * 10000.0
                              / (ScaleX_ * ZoomPercent)
                          - OriginX);
}

double TBaseReport::DeviceToUnitsY(int p) const
{
    return InchesToUnitsY((static_cast<double>(p - DeviceOffsetY) / YDPI + UnprintableTop) * 10000.0
                              / (ScaleY_ * ZoomPercent)
                          - OriginY);
}

void TBaseReport::SetUnits(TPrintUnits units)
{
    Units_ = units;
    // The factor is units per inch, 25.4 for millimetres; unUser keeps whatever factor was set
    // before.
    switch (units) {
    case unInch: UnitsFactor_ = 1.0; break;
    case unMM: UnitsFactor_ = 25.4; break;
    case unCM: UnitsFactor_ = 2.54; break;
    case unPoint: UnitsFactor_ = 72.0; break;
    case unUser: break;
    }
}

void TBaseReport::SetUnitsFactor(double factor)
{
    // Zero or negative factors are ignored, leaving units unchanged.
    if (factor <= 0)
        return;
    UnitsFactor_ = factor;
    // Only exact factors map back to a named unit: 25.4 gives unMM, 25 gives unUser.
    Units_ = factor == 1.0 ? unInch : factor == 25.4 ? unMM : factor == 2.54 ? unCM : factor == 72.0 ? unPoint : unUser;
}

double TBaseReport::GetPageWidth() const
{
    if (NoPrinters())
        return InchesToUnitsX(PaperWidth);
    // Printable pixels over dpi plus both unprintable edges give the whole sheet: 4800 pixels at
    // 600 dpi with 0.25 on each side is 8.5 inches.
    return InchesToUnitsX(static_cast<double>(Device().GetPageWidthPixels()) / XDPI + UnprintableLeft
                          + UnprintableRight);
}

double TBaseReport::GetPageHeight() const
{
    if (NoPrinters())
        return InchesToUnitsY(PaperHeight);
    return InchesToUnitsY(static_cast<double>(Device().GetPageHeightPixels()) / YDPI + UnprintableTop
                          + UnprintableBottom);
}

bool TBaseReport::SetPaperSize(int paper, double width, double height)
{
    CheckNotPrinting();
    if (NoPrinters()) {
        // With no printer an explicit size needs both sides positive; otherwise the paper code is
        // looked up and its millimetre size turned into inches.
        if (width > 0 && height > 0) {
            PaperWidth = UnitsToInchesX(width);
            PaperHeight = UnitsToInchesY(height);
        } else {
            TDevMode code;
            code.dmPaperSize = static_cast<std::int16_t>(paper);
            const QSizeF inches = PageSizeOf(&code).size(QPageSize::Millimeter) / 25.4;
            PaperWidth = inches.width();
            PaperHeight = inches.height();
        }
        return true;
    }
    // Sizes go to the device in tenths of a millimetre: 8.5 inches gives 2159.
    const bool changed = Device().SetPaperSize(paper, static_cast<int>(RoundHalfEven(UnitsToInchesX(width) * 254)),
                                               static_cast<int>(RoundHalfEven(UnitsToInchesY(height) * 254)));
    // Metrics are reread so later conversions use the new paper.
    ReadDeviceMetrics();
    return changed;
}

bool TBaseReport::SupportsPaperSize(int paper) const
{
    return Device().SupportsPaperSize(paper);
}

int TBaseReport::GetMaxCopies() const
{
    return Device().GetMaxCopies();
}

int TBaseReport::GetDuplex() const
{
    return Device().GetDuplex();
}

void TBaseReport::SetDuplex(int duplex)
{
    Device().SetDuplex(duplex);
}

bool TBaseReport::GetCollate() const
{
    return Device().GetCollate();
}

void TBaseReport::SetCollate(bool collate)
{
    Device().SetCollate(collate);
}

bool TBaseReport::SelectBin(const std::string& name)
{
    return Device().SelectBin(name, false);
}

TDevMode* TBaseReport::GetDevMode() const
{
    return Device().GetDevMode();
}

int TBaseReport::GetDeviceIndex() const
{
    // -1 stands for no device when no printer is installed.
    return NoPrinters() ? -1 : Device().GetDeviceIndex();
}

void TBaseReport::SetOrientation(TOrientation orientation)
{
    // poDefault leaves the device orientation alone but is still stored.
    if (!NoPrinters() && orientation != poDefault) {
        Device().SetOrientation(orientation);
        ReadDeviceMetrics();
    }
    Orientation_ = orientation;
}

void TBaseReport::SetCopies(int copies)
{
    CheckNotPrinting();
    // Only a positive count reaches the device; the stored value is kept either way.
    if (!NoPrinters() && copies > 0)
        Device().SetCopies(copies);
    Copies_ = copies;
}

void TBaseReport::SetOutputFileName(const std::string& name)
{
    // With no printer the name is not stored at all.
    if (NoPrinters())
        return;
    CheckNotPrinting();
    OutputFileName = name;
    Device().SetOutputFileName(name);
}

std::string TBaseReport::GetDeviceName() const
{
    // Preview reports fixed names; without a printer the texts given to SetDeviceTexts are
    // returned.
    return outputKind_ == okPreview ? "Preview" : NoPrinters() ? DeviceNameBuffer : Device().DeviceName();
}

std::string TBaseReport::GetDriverName() const
{
    return outputKind_ == okPreview ? "Preview" : NoPrinters() ? DriverNameBuffer : Device().DriverName();
}

std::string TBaseReport::GetPort() const
{
    return outputKind_ == okPreview ? "Screen" : NoPrinters() ? PortBuffer : Device().PortName();
}

void TBaseReport::SetDeviceTexts(const std::string& device, const std::string& driver, const std::string& port)
{
    DeviceNameBuffer = device;
    DriverNameBuffer = driver;
    PortBuffer = port;
}

// Fonts realised at another resolution would be the wrong size: they are made again.
void TBaseReport::ReadDeviceMetrics()
{
    const std::int32_t oldX = XDPI;
    const std::int32_t oldY = YDPI;
    ReadDeviceResolution();
    if (XDPI != oldX || YDPI != oldY) {
        FreeFontCache();
        FontDirty = true;
    }
    SyncCanvasFontHeight();
}

void TBaseReport::SetBKColor(TColor color)
{
    CheckPrinting();
    bkColor_ = color;
}

TColor TBaseReport::GetBKColor() const
{
    CheckPrinting();
    return bkColor_;
}

void TBaseReport::ReadDeviceResolution()
{
    // Unprintable edges are zeroed first, so with no printer or in preview they stay 0.
    UnprintableLeft = UnprintableRight = UnprintableTop = UnprintableBottom = 0;
    if (NoPrinters()) {
        // With no printer a fixed 96 dpi is used.
        XDPI = YDPI = 96;
        return;
    }
    TPrintDevice& device = Device();
    device.SetDCState(TPrintDevice::dcInformation);
    // Preview returns here, keeping whatever resolution was read before.
    if (outputKind_ == okPreview)
        return;
    const DeviceMetrics m = device.GetDeviceCaps();
    XDPI = m.logPixelsX;
    YDPI = m.logPixelsY;
    UnprintableLeft = static_cast<double>(m.physicalOffsetX) / XDPI;
    // The right edge is what remains of the physical width after the left offset and printable
    // width: 5100 - 150 - 4800 = 150 pixels, 0.25 inch at 600 dpi.
    UnprintableRight = static_cast<double>(m.physicalWidth - m.physicalOffsetX - m.horzRes) / XDPI;
    UnprintableTop = static_cast<double>(m.physicalOffsetY) / YDPI;
    UnprintableBottom = static_cast<double>(m.physicalHeight - m.physicalOffsetY - m.vertRes) / YDPI;
}

void TBaseReport::ResetPrinterMetrics()
{
    CheckNotPrinting();
    // Metrics are read before the margins are reapplied, because right and bottom margins are
    // measured from the page size in pixels.
    ReadDeviceMetrics();
    SetMarginLeft(MarginLeft_);
    SetMarginRight(MarginRight_);
    SetMarginTop(MarginTop_);
    SetMarginBottom(MarginBottom_);
    // The section returns to the margins, dropping any narrower section set before.
    ResetSection();
}

void TBaseReport::SetMarginLeft(double u)
{
    // Margins are kept in user units and again in inches; the section follows the margin and may
    // pull the cursor inside it.
    MarginLeftX = UnitsToInchesX(u);
    SetSectionLeft(InchesToUnitsX(MarginLeftX));
    MarginLeft_ = u;
}

void TBaseReport::SetMarginTop(double u)
{
    MarginTopY = UnitsToInchesY(u);
    SetSectionTop(InchesToUnitsY(MarginTopY));
    MarginTop_ = u;
}

void TBaseReport::SetMarginRight(double u)
{
    // The right margin is stored as a distance from the left sheet edge: a 0.5-inch margin on an
    // 8.5-inch sheet gives 8.0.
    if (NoPrinters())
        MarginRightX = PaperWidth - UnitsToInchesX(u);
    else
        MarginRightX = static_cast<double>(Device().GetPageWidthPixels()) / XDPI + UnprintableLeft + UnprintableRight
            - UnitsToInchesX(u);
    SetSectionRight(InchesToUnitsX(MarginRightX));
    MarginRight_ = u;
}

void TBaseReport::SetMarginBottom(double u)
{
    if (NoPrinters())
        MarginBottomY = PaperHeight - UnitsToInchesY(u);
    else
        MarginBottomY = static_cast<double>(Device().GetPageHeightPixels()) / YDPI + UnprintableTop
            + UnprintableBottom - UnitsToInchesY(u);
    SetSectionBottom(InchesToUnitsY(MarginBottomY));
    MarginBottom_ = u;
}

void TBaseReport::SetSectionLeft(double u)
{
    SectionLeft = UnitsToInchesX(u);
    // Moving a section edge pulls the cursor inside it on that side only.
    if (XPos < SectionLeft)
        XPos = SectionLeft;
}

void TBaseReport::SetSectionRight(double u)
{
    SectionRight = UnitsToInchesX(u);
    if (XPos > SectionRight)
        XPos = SectionRight;
}

void TBaseReport::SetSectionTop(double u)
{
    SectionTop = UnitsToInchesY(u);
    if (YPos < SectionTop)
        YPos = SectionTop;
}

void TBaseReport::SetSectionBottom(double u)
{
    SectionBottom = UnitsToInchesY(u);
    if (YPos > SectionBottom)
        YPos = SectionBottom;
}

void TBaseReport::ResetSection()
{
    SetSectionLeft(InchesToUnitsX(MarginLeftX));
    SetSectionRight(InchesToUnitsX(MarginRightX));
    SetSectionTop(InchesToUnitsY(MarginTopY));
    SetSectionBottom(InchesToUnitsY(MarginBottomY));
}

void TBaseReport::SetYPos(double u)
{
    // Line height is refreshed first so the font in use sets later line steps.
    UpdateLineHeight();
    YPos = UnitsToInchesY(u);
}

void TBaseReport::SetLineTop(double u)
{
    UpdateLineHeight();
    // YPos is the baseline: a line top of 1 with height 1/6 and descent 0.03 puts it at about
    // 1.137.
    YPos = UnitsToInchesY(u) + LineHeight - LineDescent;
}

void TBaseReport::KeepLineTop()
{
    // Outside a print run nothing moves.
    if (Printing)
        SetLineTop(GetLineContentTop());
}

void TBaseReport::SetLineNum(int n)
{
    LineNum = n;
    UpdateLineHeight();
    RestartTabs();
    XPos = SectionLeft + (ColumnNum - 1) * ColumnWidth;
    YPos = SectionTop + n * LineHeight - LineDescent;
}

void TBaseReport::SetColumnNum(int n)
{
    ColumnNum = n;
    // Column n starts n - 1 column widths right of the section left: column 2 with left 0.5 and
    // width 3.75 starts at 4.25.
    XPos = SectionLeft + (n - 1) * ColumnWidth;
    RestartTabs();
}

void TBaseReport::CarriageReturn()
{
    XPos = SectionLeft + (ColumnNum - 1) * ColumnWidth;
}

void TBaseReport::AdvanceLine()
{
    UpdateLineHeight();
    ++LineNum;
    YPos += LineHeight;
}

int TBaseReport::LinesLeft() const
{
    // Compared in inches against the section bottom; a line already below it leaves 0.
    const double bottom = UnitsToInchesY(GetLineBottom());
    if (bottom > SectionBottom)
        return 0;
    // Whole lines that fit below the current one, plus the current one: 0.4 inch left at height
    // 1/6 gives 2 + 1 = 3.
    return static_cast<int>(std::trunc((SectionBottom - bottom) / LineHeight)) + 1;
}

void TBaseReport::LineFeed()
{
    if (ColumnNum >= Columns || LinesLeft() > 1) {
        CarriageReturn();
        AdvanceLine();
    } else {
        SetLineNum(1);
        SetColumnNum(ColumnNum + 1);
        DoNewColumn();
    }
    RestartTabs();
    // Reaching or passing the section bottom after the move ends the section.
    if (GetSectionBottom() <= GetLineBottom())
        DoEndOfSection();
}

void TBaseReport::NewLine()
{
    LineFeed();
    EndOfLine();
}

void TBaseReport::Home()
{
    SetColumnNum(1);
    SetLineNum(1);
}

void TBaseReport::ResetColumns()
{
    // One column spanning the whole section.
    ColumnWidth = SectionRight - SectionLeft;
    Columns = 1;
    SetColumnNum(1);
}

bool TBaseReport::SavePos()
{
    PosStack.push_back({XPos, YPos});
    return true;
}

bool TBaseReport::RestorePos()
{
    // Positions come back in reverse order of saving; with an empty stack nothing changes and
    // false is returned.
    if (PosStack.empty())
        return false;
    XPos = PosStack.back().x;
    YPos = PosStack.back().y;
    PosStack.pop_back();
    return true;
}

void TBaseReport::UpdateLineHeight()
{
    // Outside a print run the line metrics stay as they were.
    if (!Printing)
        return;
    // A changed font is selected and restored so FontState holds its metrics before they are read.
    if (FontDirty) {
        SelectCanvasFont();
        RestoreCanvasFont();
    }
    LineAscent = FontState.Ascent;
    LineDescent = FontState.Descent;
    // 1 / LinesPerInch_, so 6 gives 1/6 inch; a method other than these two leaves LineHeight as
    // it is.
    if (LineHeightMethod == lhmLinesPerInch)
        LineHeight = 1.0 / LinesPerInch_;
    else if (LineHeightMethod == lhmFont)
        LineHeight = FontState.Size / 60.0;
}

void TBaseReport::SetLinesPerInch(int lines)
{
    // Ignored at zero or below, which also keeps the division in UpdateLineHeight off zero.
    if (lines <= 0)
        return;
    LinesPerInch_ = lines;
    UpdateLineHeight();
}

void TBaseReport::SetTabShade(int shade)
{
    // 150 becomes 100, -5 becomes 0.
    TabShade_ = std::clamp(shade, 0, 100);
}

void TBaseReport::CheckPrinting() const
{
    // An aborted run throws the abort exception before the printing check.
    if (Aborted)
        throw EReportAbort();
    if (!Printing)
        RaiseReportError("Invalid method call.  VeveviVevidev is not printing.");
}

void TBaseReport::CheckNotPrinting() const
{
    if (Printing)
        RaiseReportError("Invalid method call.  VeveviVevidev already printing.");
}

platform::GdiCanvas& TBaseReport::GetCanvas()
{
    TPrintDevice& device = Device();
    // The canvas is only handed out while the device is printing; each call asks it for its
    // handle.
    if (!device.Printing())
        RaiseReportError("Error!  Canvas not yet active.");
    return device.GetCanvas().CreateHandle();
}

} // namespace report
