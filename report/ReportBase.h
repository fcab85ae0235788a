// The base of every report output: measures, page geometry, margins and sections, the cursor, lines and columns.
#pragma once

#include "PrinterBackend.h"
#include "ReportDefs.h"

#include <QFont>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform { class GdiCanvas; }

namespace report {

class TPrintDevice;

// The common base of the reports and the report system; it adds nothing.
class TReportBaseComponent : public TReportComponent {};

// The current font of a report. Lengths in inches.
struct TFontState {
    std::string Name = "Arial";
    TColor Color = 0;
    std::uint8_t Pitch = fpDefault;
    // Size is in points while Height, Ascent and Descent are in inches, so the 10-point default
    // has a height of 10/72 inch split evenly between ascent and descent.
    double Size = 10;
    double Height = 10.0 / 72.0;
    double Width = 0;
    double Ascent = 5.0 / 72.0;
    double Descent = 5.0 / 72.0;
    double InternalLeading = 0;
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
    bool StrikeOut = false;
    bool Subscript = false;
    bool Superscript = false;
    std::int16_t Rotation = 0;
    std::uint8_t Align = tpBaseline;
    std::uint8_t Charset = 1;
};

// Every position is kept in inches from the paper's top-left corner; user units (Units,
// UnitsFactor) appear only at the interface.
class TBaseReport : public TReportBaseComponent {
public:
    // The output kind is fixed at construction and only read afterwards.
    explicit TBaseReport(TOutputKind kind);
    ~TBaseReport() override = default;
    // Copying and assignment are disabled, so a report is always handled by reference.
    TBaseReport(const TBaseReport&) = delete;
    TBaseReport& operator=(const TBaseReport&) = delete;

    TOutputKind GetOutputKind() const { return outputKind_; }
    bool NoPrinters() const;

    // Conversions.
    double InchesToUnitsX(double inches) const { return inches * UnitsFactor_; }
    // X and Y share one factor, units per inch: with a factor of 2.54 one inch reads as 2.54, so
    // units are centimetres.
    double InchesToUnitsY(double inches) const { return inches * UnitsFactor_; }
    double UnitsToInchesX(double units) const { return units / UnitsFactor_; }
    double UnitsToInchesY(double units) const { return units / UnitsFactor_; }
    int InchesToDeviceX(double x) const;
    int InchesToDeviceY(double y) const;
    // Unit to device conversions go through inches, so they depend on both the factor and the
    // device side of InchesToDeviceX.
    int UnitsToDeviceX(double u) const { return InchesToDeviceX(UnitsToInchesX(u)); }
    int UnitsToDeviceY(double u) const { return InchesToDeviceY(UnitsToInchesY(u)); }
    double DeviceToUnitsX(int p) const;
    double DeviceToUnitsY(int p) const;

    // Units.
    TPrintUnits GetUnits() const { return Units_; }
    void SetUnits(TPrintUnits units);
    double GetUnitsFactor() const { return UnitsFactor_; }
    void SetUnitsFactor(double factor);

    // Page and printer.
    double GetPageWidth() const;
    double GetPageHeight() const;
    // The unprintable strips are kept in inches and converted to user units on each read.
    double GetUnprintableLeft() const { return InchesToUnitsX(UnprintableLeft); }
    double GetUnprintableRight() const { return InchesToUnitsX(UnprintableRight); }
    double GetUnprintableTop() const { return InchesToUnitsY(UnprintableTop); }
    double GetUnprintableBottom() const { return InchesToUnitsY(UnprintableBottom); }
    bool SetPaperSize(int paper, double width, double height);
    bool SupportsPaperSize(int paper) const;
    int GetMaxCopies() const;
    int GetDuplex() const;
    void SetDuplex(int duplex);
    bool GetCollate() const;
    void SetCollate(bool collate);
    virtual bool SelectBin(const std::string& name);
    TDevMode* GetDevMode() const;
    int GetDeviceIndex() const;
    TOrientation GetOrientation() const { return Orientation_; }
    virtual void SetOrientation(TOrientation orientation);
    int GetCopies() const { return Copies_; }
    void SetCopies(int copies);
    const std::string& GetOutputFileName() const { return OutputFileName; }
    void SetOutputFileName(const std::string& name);
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPort() const;
    double GetScaleX() const { return ScaleX_; }
    double GetScaleY() const { return ScaleY_; }
    virtual void SetScaleX(double percent) { ScaleX_ = percent; }
    virtual void SetScaleY(double percent) { ScaleY_ = percent; }
    TBKMode GetTextBKMode() const { return TextBKMode_; }
    virtual void SetTextBKMode(TBKMode mode) { TextBKMode_ = mode; }
    // Reads the device's resolution and strips again and re-applies the margins; refused while printing.
    void ResetPrinterMetrics();

    // Margins, sections, origin (user units).
    double GetMarginLeft() const { return MarginLeft_; }
    // Unlike the sections, origin and cursor, the margin getters return their fields unconverted,
    // as the private margin fields are kept in user units.
    double GetMarginRight() const { return MarginRight_; }
    double GetMarginTop() const { return MarginTop_; }
    double GetMarginBottom() const { return MarginBottom_; }
    void SetMarginLeft(double u);
    void SetMarginRight(double u);
    void SetMarginTop(double u);
    void SetMarginBottom(double u);
    // Sections are kept in inches and converted on each read, so changing the units changes what
    // these return without moving the section.
    double GetSectionLeft() const { return InchesToUnitsX(SectionLeft); }
    double GetSectionRight() const { return InchesToUnitsX(SectionRight); }
    double GetSectionTop() const { return InchesToUnitsY(SectionTop); }
    double GetSectionBottom() const { return InchesToUnitsY(SectionBottom); }
    void SetSectionLeft(double u);
    void SetSectionRight(double u);
    void SetSectionTop(double u);
    void SetSectionBottom(double u);
    void ResetSection();
    double GetOriginX() const { return InchesToUnitsX(OriginX); }
    double GetOriginY() const { return InchesToUnitsY(OriginY); }
    // Origin setters convert from the current units to inches at the time of the call.
    void SetOriginX(double u) { OriginX = UnitsToInchesX(u); }
    void SetOriginY(double u) { OriginY = UnitsToInchesY(u); }

    // Cursor, lines and columns.
    double GetXPos() const { return InchesToUnitsX(XPos); }
    // The X position is set without further work, while setting Y goes through an out-of-line
    // method.
    void SetXPos(double u) { XPos = UnitsToInchesX(u); }
    double GetYPos() const { return InchesToUnitsY(YPos); }
    void SetYPos(double u);
    void SetLineTop(double u);
    void KeepLineTop();
    // YPos is the baseline: the top is YPos minus LineAscent and the bottom YPos plus LineDescent,
    // so a baseline at 1.0 in with ascent 0.1 and descent 0.04 spans 0.9 to 1.04 in.
    double GetLineTop() const { return InchesToUnitsY(YPos - LineAscent); }
    double GetLineBaseline() const { return InchesToUnitsY(YPos); }
    double GetLineBottom() const { return InchesToUnitsY(YPos + LineDescent); }
    // The content top is measured up from the bottom by LineHeight, so it differs from the line
    // top whenever LineHeight is not ascent plus descent.
    double GetLineContentTop() const { return GetLineBottom() - GetLineHeight(); }
    double GetLineHeight() const { return InchesToUnitsY(LineHeight); }
    int GetLineNum() const { return LineNum; }
    void SetLineNum(int n);
    int GetColumnNum() const { return ColumnNum; }
    void SetColumnNum(int n);
    void CarriageReturn();
    void AdvanceLine();
    int LinesLeft() const;
    void LineFeed();
    void NewLine();
    void Home();
    void ResetColumns();
    // SavePos and RestorePos report success as a bool; positions are kept as x/y pairs in
    // PosStack.
    bool SavePos();
    bool RestorePos();
    virtual void UpdateLineHeight();
    int GetLinesPerInch() const { return LinesPerInch_; }
    void SetLinesPerInch(int lines);
    int GetTabShade() const { return TabShade_; }
    void SetTabShade(int shade);

    // The guards of operations that need a running job, or that a job forbids.
    void CheckPrinting() const;
    void CheckNotPrinting() const;
    // The canvas the report draws on: the printer device's while it prints.
    virtual platform::GdiCanvas& GetCanvas();

    // Events used here; the run fires the others.
    TNotifyEvent OnNewColumn;
    TNotifyEvent OnEndOfSection;
    // The Do methods are virtual, so an output can react to a new column or section end before or
    // instead of the events.
    virtual void DoNewColumn();
    virtual void DoEndOfSection();

    // State read and written by the outputs, the report system and the stream player.
    TFontState FontState;
    bool FontDirty = true;
    bool TabsRestart = false;
    std::uint8_t OutputMask = 31;
    std::int32_t PageCount = 0;
    std::vector<std::string> MacroStrings;
    // Half an inch, as positions are kept in inches.
    double TabWidth = 0.5;
    std::int32_t DeviceOffsetX = 0;
    std::int32_t DeviceOffsetY = 0;
    // Inches, as the GetUnprintable methods show by converting them to units.
    double UnprintableLeft = 0, UnprintableRight = 0, UnprintableTop = 0, UnprintableBottom = 0;
    // Inches from the baseline, the same measure the line getters use.
    double LineAscent = 0, LineDescent = 0, LineHeight = 0;
    std::string OutputFileName;
    double MarginLeftX = 0, MarginRightX = 0, MarginTopY = 0, MarginBottomY = 0;
    double SectionLeft = 0, SectionRight = 0, SectionTop = 0, SectionBottom = 0;
    // The cursor in inches from the paper's top-left corner; YPos is the baseline.
    double XPos = 0, YPos = 0;
    double ColumnWidth = 0;
    double ReportDateTime = 0;
    std::uint8_t TabJustify = pjTabs;
    std::int32_t CurrentPage = 0;
    bool PageSkipped = false;
    // 300 dots per inch in each direction by default.
    std::int32_t XDPI = 300, YDPI = 300;
    std::int32_t LineNum = 0, ColumnNum = 0, Columns = 1;
    bool Aborted = false;
    bool Printing = false;
    double OriginX = 0, OriginY = 0;
    // The default page range runs from 1 to 9999.
    std::int32_t FirstPage = 1, LastPage = 9999;
    std::string PageSelection;
    std::string StatusFormat = "Printing page %p";
    std::vector<std::string> StatusText;
    TLineHeightMethod LineHeightMethod = lhmLinesPerInch;
    TColor ShadeColor = 0;
    TColor ShadePenColor = 0;
    TTitleString Title = "VeveviVevidev Report";
    double ZoomPercent = 100;
    double PaperWidth = 8.5, PaperHeight = 11; // inches, used when no printer is installed
    std::uint8_t BitmapMode = 0;
    std::int32_t CopyNumber = 1, CopyCount = 1;

protected:
    // Does nothing by default; an output that must mark line ends overrides it.
    virtual void EndOfLine() {}
    void ReadDeviceMetrics();
    // Puts the report's font into the canvas and reads its metrics back; RestoreCanvasFont puts
    // back what was there.
    void SelectCanvasFont();
    void RestoreCanvasFont();
    // Returns a reference, so the device must exist while the report uses it.
    TPrintDevice& Device() const;

private:
    struct SavedPos {
        double x;
        double y;
    };

    TOutputKind outputKind_;
    // Inches with a factor of 1 by default, so user units start out equal to inches.
    TPrintUnits Units_ = unInch;
    double UnitsFactor_ = 1.0;
    // Margins in user units, as their getters return them directly.
    double MarginLeft_ = 0, MarginRight_ = 0, MarginTop_ = 0, MarginBottom_ = 0;
    int LinesPerInch_ = 6;
    int TabShade_ = 0;
    TBKMode TextBKMode_ = bkTransparent;
    TOrientation Orientation_ = poPortrait;
    int Copies_ = 1;
    // Scales are percentages; 100 is full size.
    double ScaleX_ = 100, ScaleY_ = 100;
    // A stack of saved cursor positions in inches, the unit XPos and YPos use.
    std::vector<SavedPos> PosStack;
    // Empty while no canvas font has been replaced; otherwise the font to put back.
    std::optional<QFont> PreviousDCFont;
};

} // namespace report
