// The base of every report output: measures, geometry and cursor; fonts, tabs, boxes and text; the run of a report.
#pragma once

#include "report/device/PrinterBackend.h"
#include "ReportDefs.h"

#include "platform/GdiCanvas.h"

#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {

class TPrintDevice;
class TBaseReport;

// The common base of the reports and the report system; it adds nothing.
class TReportBaseComponent : public TReportComponent {};

// The current font of a report. Lengths in inches.
struct TFontState {
    std::string Name = "Arial";
    TColor Color = 0;
    std::uint8_t Pitch = fpDefault;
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
    std::int16_t CachePosition = 0;
    std::optional<QFont> Handle; // the realised font, none until selected
    std::uint8_t Charset = 1;
};

// Style bits of the canvas font.
enum TFontStyleBit : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The editable font of the report's canvas: the font setters change it, and while the report is
// hooked every change reaches FontChanged, which mirrors it into FontState.
struct TCanvasFont {
    std::string Name = "Arial";
    TColor Color = 0;
    std::uint8_t Pitch = fpDefault;
    std::uint8_t Charset = 1;
    int Height = 0; // pixels; negative: the character height without internal leading
    std::uint8_t Style = 0;
    std::function<void()> OnChange;

    void Changed() const
    {
        if (OnChange)
            OnChange();
    }
};

// Pen and brush codes as the reports pass them.
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle : std::uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// The pen a report asked for, kept with the canvas pen it became.
struct TReportPen {
    TColor Color = 0;
    TPenStyle Style = psSolid;
    int Width = 1; // pixels
    TPenMode Mode = pmCopy;
    bool operator==(const TReportPen&) const = default;
};

// The brush a report asked for.
struct TReportBrush {
    TColor Color = foundation::clWhite;
    TBrushStyle Style = bsSolid;
    QImage Bitmap;
};

// One tab stop; lengths in inches, the position relative to the left edge of column 1.
struct TTabStop {
    double Position = 0;
    std::uint8_t Justify = pjLeft;
    double Width = 0; // 0: no cell, so no box, shade or margin
    double Margin = 0;
    bool LeftLine = false, RightLine = false, TopLine = false, BottomLine = false;
    std::uint8_t Shade = 0;
};

// A tab list is shared by the report and the saved copies on its tab stack.
using TTabList = std::vector<TTabStop>;

// A box line waiting for the end of the page, merged with the lines it touches; user units plus origin.
struct TPendingLine {
    double Start = 0;
    double End = 0;
    double Pos = 0; // X of a vertical line, Y of a horizontal one
    TReportPen Pen;
};

// A macro in report text: MacroTokenStart (character 253, UTF-8, and "$MACR") and two decimal digits.
inline constexpr const char* MacroTokenStart = "\xC3\xBD$MACR";
std::string MacroToken(int number);

// The most raw printer data one PrintData sends; PrintDataStream sends blocks of PassThroughBlock.
constexpr std::size_t MaxPassThrough = 255;
constexpr std::int64_t PassThroughBlock = 4096;

// "Use this value from the tab stop" in the arguments of Tab.
constexpr int TabDefault = -32768;

// Text that wraps itself into lines and prints them through a report.
class TBaseMemoBuf {
public:
    virtual ~TBaseMemoBuf() = default;
    // The next word-wrapped line for the width between PrintStart and PrintEnd.
    virtual void GetLine(bool& endOfParagraph, std::string& line) = 0;
    virtual int MemoLinesLeft() = 0;
    // Prints that many lines, 0 = all that are left.
    virtual void PrintLines(int lines, bool printTabs) = 0;

    TBaseReport* BaseReport = nullptr;
    bool ParagraphPerLine = false;
    std::uint8_t Justify = pjLeft;
    bool KeepSpaces = false;
    double PrintStart = 0; // user units
    double PrintEnd = 0;
};

// Where the status text of a running report is shown.
class TStatusLabel {
public:
    virtual ~TStatusLabel() = default;
    virtual void SetCaption(const std::string& caption) = 0;
};

// Called with the report at the start or end of each page.
using TPageHandler = std::function<void(TBaseReport& report)>;
enum TPageHandlerList { phPageStart = 0, phPageEnd = 1 };

// Every position is kept in inches from the paper's top-left corner; user units (Units,
// UnitsFactor) appear only at the interface.
class TBaseReport : public TReportBaseComponent {
public:
    explicit TBaseReport(TOutputKind kind);
    ~TBaseReport() override;
    TBaseReport(const TBaseReport&) = delete;
    TBaseReport& operator=(const TBaseReport&) = delete;

    // A report whose construction is complete, the second step included.
    template <typename Report, typename... Args>
    static std::unique_ptr<Report> Create(Args&&... args)
    {
        auto report = std::make_unique<Report>(std::forward<Args>(args)...);
        report->InitReport();
        return report;
    }
    // The construction steps that reach the outputs' own operations; runs once, also from Start.
    void InitReport();

    TOutputKind GetOutputKind() const { return outputKind_; }
    bool NoPrinters() const;

    // Conversions.
    double InchesToUnitsX(double inches) const { return inches * UnitsFactor_; }
    double InchesToUnitsY(double inches) const { return inches * UnitsFactor_; }
    double UnitsToInchesX(double units) const { return units / UnitsFactor_; }
    double UnitsToInchesY(double units) const { return units / UnitsFactor_; }
    int InchesToDeviceX(double x) const;
    int InchesToDeviceY(double y) const;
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
    // The preview's own labels; without printers an output's own labels (SetDeviceTexts); else the device's.
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPort() const;
    double GetScaleX() const { return ScaleX_; }
    double GetScaleY() const { return ScaleY_; }
    virtual void SetScaleX(double percent) { ScaleX_ = percent; }
    virtual void SetScaleY(double percent) { ScaleY_ = percent; }
    TBKMode GetTextBKMode() const { return TextBKMode_; }
    virtual void SetTextBKMode(TBKMode mode) { TextBKMode_ = mode; }
    // 1: rectangle-like shapes are drawn inside their bounds.
    virtual void SetFrameMode(std::uint8_t mode) { FrameMode = mode; }
    // The background colour of opaque text; only within a run.
    virtual void SetBKColor(TColor color);
    TColor GetBKColor() const;
    // Reads the device's resolution and strips again and re-applies the margins; refused while printing.
    void ResetPrinterMetrics();

    // Margins, sections, origin (user units).
    double GetMarginLeft() const { return MarginLeft_; }
    double GetMarginRight() const { return MarginRight_; }
    double GetMarginTop() const { return MarginTop_; }
    double GetMarginBottom() const { return MarginBottom_; }
    void SetMarginLeft(double u);
    void SetMarginRight(double u);
    void SetMarginTop(double u);
    void SetMarginBottom(double u);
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
    void SetOriginX(double u) { OriginX = UnitsToInchesX(u); }
    void SetOriginY(double u) { OriginY = UnitsToInchesY(u); }

    // Cursor, lines and columns.
    double GetXPos() const { return InchesToUnitsX(XPos); }
    void SetXPos(double u) { XPos = UnitsToInchesX(u); }
    double GetYPos() const { return InchesToUnitsY(YPos); }
    void SetYPos(double u);
    void SetLineTop(double u);
    void KeepLineTop();
    double GetLineTop() const { return InchesToUnitsY(YPos - LineAscent); }
    double GetLineBaseline() const { return InchesToUnitsY(YPos); }
    double GetLineBottom() const { return InchesToUnitsY(YPos + LineDescent); }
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

    // Fonts (sizes in points, heights in user units).
    virtual void SetFont(const std::string& name, double size);
    void SetFontName(const std::string& name);
    void SetFontColor(TColor color);
    void SetFontPitch(std::uint8_t pitch);
    void SetFontCharset(std::uint8_t charset);
    void SetFontSize(double points);
    void SetFontHeight(double u);
    void SetBold(bool on);
    void SetUnderline(bool on);
    void SetItalic(bool on);
    void SetStrikeOut(bool on);
    void SetSuperscript(bool on);
    void SetSubscript(bool on);
    void SetFontRotation(int degrees);
    void SetFontAlign(std::uint8_t align);
    const std::string& GetFontName() const { return FontState.Name; }
    double GetFontSize() const { return FontState.Size; }
    double GetFontHeight() const { return InchesToUnitsY(FontState.Height); }
    // Mirrors the canvas font into FontState; every change of the canvas font arrives here.
    virtual void FontChanged();
    virtual void HookFontChange();
    virtual void UnhookFontChange();
    bool PushFont();
    bool PopFont();
    // Realises FontState in the canvas (through the font cache) around each text operation.
    void SelectCanvasFont();
    void RestoreCanvasFont();
    void RefreshFont();
    void FreeFontCache();
    // The canvas font's pixel height again from FontState, after the resolution or zoom changed.
    void SyncCanvasFontHeight();
    TCanvasFont& CanvasFont() { return canvasFont_; }

    // Tabs and boxes. SetTab: position and width in user units (negative position: right after
    // the previous stop), margin in hundredths of an inch, box lines TBoxLine bits, shade percent.
    void SetTab(double position, std::uint8_t justify, double width, double margin, std::uint8_t lines,
                std::uint8_t shade);
    void ClearTabs();
    bool SaveTabs();
    bool RestoreTabs();
    // 0: the stop reached by the last Tab; n >= 1: the n-th stop; null when there is none.
    const TTabStop* GetTab(int n) const;
    double GetTabWidth(int n) const;
    void RestartTabs();
    // Moves to the next stop and draws its cell; TabDefault takes the stop's own setting.
    virtual void Tab(int left, int right, int top, int bottom, int shade);

    // Text; positions handed to PrintJustify in inches, widths in user units.
    void Print(const std::string& text);
    void PrintLn(const std::string& text);
    virtual void PrintTab(const std::string& text);
    void PrintJustify(const std::string& text, std::uint8_t justify, double x, double margin, double width);
    virtual double TextWidth(const std::string& text);
    // Pixels with the font currently selected in the canvas; (0, 0) for an empty text.
    virtual QSize GetTextExtent(const std::string& text);
    void AdvanceCursor(double width);
    virtual void PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs);

    // What each output supplies (the base raises "Abstract method called."): one run of text on
    // the current line, leaving XPos at its end (X in inches).
    virtual void PrintCenter(const std::string& text, double x);
    virtual void PrintLeft(const std::string& text, double x);
    virtual void PrintRight(const std::string& text, double x);
    virtual void PrintBlock(const std::string& text, double x, double width);
    // Fills the rectangle, right and bottom edges included (user units).
    virtual void ShadeRect(double x1, double y1, double x2, double y2);
    // User units; the outputs add the origin. MoveTo calls RememberPenPosition; LineTo asks CheckPenPosition.
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    // Drawing the document outputs also supply (the base raises "Abstract method called."): shapes in
    // user units, corner sizes of RoundRect in inches; TextRect's rectangle in device pixels.
    virtual void Ellipse(double, double, double, double) { RaiseReportError("Abstract method called."); }
    virtual void RoundRect(double, double, double, double, double, double)
    {
        RaiseReportError("Abstract method called.");
    }
    virtual void TextRect(const platform::GdiRect&, double, double, const std::string&)
    {
        RaiseReportError("Abstract method called.");
    }
    // Bytes passed to the output unchanged: raw printer data on the canvas outputs, at most 255.
    virtual void PrintData(const std::string&) { RaiseReportError("Abstract method called."); }
    // `size` bytes of the stream from its position (0: the rest), as PrintData in blocks of 4096.
    virtual void PrintDataStream(QIODevice&, std::int64_t) { RaiseReportError("Abstract method called."); }
    // Drawing only the canvas outputs supply (the base raises "Abstract method called."): the arc
    // of the ellipse in the first two corners from its meeting with the line to the third point
    // counter-clockwise to the fourth, points in user units; Draw at a point in user units; the
    // rectangles of the others in device pixels.
    virtual void Arc(double, double, double, double, double, double, double, double)
    {
        RaiseReportError("Abstract method called.");
    }
    // The arc's ends joined by a line (Chord) or to the centre (Pie), filled with the brush.
    virtual void Chord(double, double, double, double, double, double, double, double)
    {
        RaiseReportError("Abstract method called.");
    }
    virtual void Pie(double, double, double, double, double, double, double, double)
    {
        RaiseReportError("Abstract method called.");
    }
    // The source part of another canvas (a raster one) onto the destination, in device pixels.
    virtual void CopyRect(const platform::GdiRect&, platform::GdiCanvas&, const platform::GdiRect&)
    {
        RaiseReportError("Abstract method called.");
    }
    // Fills with the brush around the point (user units) the area of the colour (style 0,
    // surface) or up to a border of it (style 1).
    virtual void FloodFill(double, double, TColor, int) { RaiseReportError("Abstract method called."); }
    virtual void FillRect(const platform::GdiRect&) { RaiseReportError("Abstract method called."); }
    virtual void FrameRect(const platform::GdiRect&) { RaiseReportError("Abstract method called."); }
    virtual void DrawFocusRect(const platform::GdiRect&) { RaiseReportError("Abstract method called."); }
    virtual void Draw(double, double, const QImage&) { RaiseReportError("Abstract method called."); }
    virtual void StretchDraw(const platform::GdiRect&, const QImage&) { RaiseReportError("Abstract method called."); }
    // The source part of the bitmap stretched into the destination, its pixels of one colour in the brush's.
    virtual void BrushCopy(const platform::GdiRect&, const QImage&, const platform::GdiRect&, TColor)
    {
        RaiseReportError("Abstract method called.");
    }
    // Shapes in user units; the outputs add the origin.
    virtual void Rectangle(double x1, double y1, double x2, double y2);
    virtual void Polygon(const std::vector<QPointF>& points);
    virtual void Polyline(const std::vector<QPointF>& points);
    // A bitmap from (x, y), each bitmap pixel drawn as factorX by factorY device pixels.
    virtual void PrintBitmap(double x, double y, double factorX, double factorY, const QImage& bitmap);
    virtual void PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& bitmap);
    // The graphics registry of a recorded report, by which a picture is stored once; index 1 to 10.
    virtual void RegisterGraphic(int) {}
    virtual void ReuseGraphic(int) {}
    virtual void UnregisterGraphic(int) {}

    // Pens and brushes (width >= 0 pixels; -1..-10000 hundredths, below that ten-thousandths of an inch).
    virtual void SetPen(TColor color, TPenStyle style, int width, TPenMode mode);
    virtual void SetBrush(TColor color, TBrushStyle style, const QImage* bitmap);
    TReportPen CreatePen(TColor color, TPenStyle style, int width, TPenMode mode) const;
    // The pen and brush last set through SetPen/SetBrush (or restored after shading).
    const TReportPen& GetPen() const { return pen_; }
    const TReportBrush& GetBrush() const { return brush_; }
    void ApplyPen(const TReportPen& pen);
    void ApplyBrush(const TReportBrush& brush);
    // Where the next line starts for line merging (user units, before the origin).
    void RememberPenPosition(double x, double y);
    // True when line merging took the segment over: it must not be drawn now.
    bool CheckPenPosition(double x, double y);
    void DrawPendingLines();

    // The run of a report.
    virtual void Execute();
    // Supplied by each output over BeginRun and EndRun (the base raises "Abstract method called.").
    virtual void Start();
    virtual void Finish();
    virtual void NewPage();
    virtual void UncountPage();
    void AbortJob();
    bool PageSelected(int n) const;
    void UpdateStatus();
    void ResetState();
    bool OutputSuppressed() const;
    virtual void OutputToPreviewOnly();
    virtual void OutputToPrinterOnly();
    virtual void OutputToBoth();
    void ExpandMacros(std::string& text) const;
    std::string MacroValue(int number) const;
    void SetMacroStrings(const std::vector<std::string>& lines) { MacroStrings = lines; }
    void SetStatusText(const std::vector<std::string>& lines) { StatusText = lines; }
    void AddPageHandler(TPageHandlerList list, TPageHandler handler);
    void CallHandlerList(TPageHandlerList list);
    // Copies the run settings and the first eight events into another report.
    void AssignTo(TReportComponent& destination) const;

    // Events.
    TNotifyEvent OnPrint;
    TPrintPageEvent OnPrintPage;
    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnAfterPrint;
    TNotifyEvent OnNewPage;
    TNotifyEvent OnNewColumn;
    TNotifyEvent OnPrintHeader;
    TNotifyEvent OnPrintFooter;
    TNotifyEvent OnEndOfSection;
    virtual void DoPrint();
    virtual bool DoPrintPage();
    virtual void DoBeforePrint();
    virtual void DoAfterPrint();
    virtual void DoNewPage();
    virtual void DoNewColumn();
    virtual void DoPrintHeader();
    virtual void DoPrintFooter();
    virtual void DoEndOfSection();

    // State read and written by the outputs, the report system and the stream player.
    TFontState FontState;
    bool FontDirty = true;
    bool FontSyncSuspended = false;
    bool InTabText = false;
    std::shared_ptr<TTabList> Tabs; // the current list; null without tabs
    int CurrentTab = -1;           // index into Tabs, -1 before the first Tab
    bool TabActive = false;
    bool TabsRestart = false;
    std::vector<TPendingLine> PendingVLines, PendingHLines;
    double LastPenX = 0, LastPenY = 0;
    bool LineMergeSuspended = false;
    // Text output takes inline format codes as plain text (set by the report system).
    bool IgnoreFormatCodes = false;
    std::uint8_t FrameMode = 0;
    TStatusLabel* StatusLabel = nullptr;
    std::uint8_t OutputMask = 31;
    std::int32_t PageCount = 0;
    std::vector<std::string> MacroStrings;
    double TabWidth = 0.5;
    std::int32_t DeviceOffsetX = 0;
    std::int32_t DeviceOffsetY = 0;
    double UnprintableLeft = 0, UnprintableRight = 0, UnprintableTop = 0, UnprintableBottom = 0;
    double LineAscent = 0, LineDescent = 0, LineHeight = 0;
    std::string OutputFileName;
    double MarginLeftX = 0, MarginRightX = 0, MarginTopY = 0, MarginBottomY = 0;
    double SectionLeft = 0, SectionRight = 0, SectionTop = 0, SectionBottom = 0;
    double XPos = 0, YPos = 0;
    double ColumnWidth = 0;
    double ReportDateTime = 0;
    std::uint8_t TabJustify = pjTabs;
    std::int32_t CurrentPage = 0;
    bool PageSkipped = false;
    std::int32_t XDPI = 300, YDPI = 300;
    std::int32_t LineNum = 0, ColumnNum = 0, Columns = 1;
    bool Aborted = false;
    bool Printing = false;
    double OriginX = 0, OriginY = 0;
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
    virtual void EndOfLine() {}
    void ReadDeviceMetrics();
    // The labels an output without a printer gives itself in place of the device's three names.
    void SetDeviceTexts(const std::string& device, const std::string& driver, const std::string& port);
    TPrintDevice& Device() const;

    // The shared parts of every output's Start, Finish and NewPage; the output passes what it
    // does itself. A failure to open ends the run: AbortStart raises the silent abort. beginPage
    // runs once page 1 is counted, before its page-start handlers.
    void BeginRun(const std::function<void()>& openOutput, const std::function<void()>& beginPage = nullptr);
    void EndRun(const std::function<void()>& closeOutput);
    // The footer and page-end handlers, then the output's own switch around the base NewPage,
    // then the page-start handlers, OnNewPage and the header.
    void SwitchPage(const std::function<void()>& beforeBase, const std::function<void()>& afterBase);
    [[noreturn]] void AbortStart();

private:
    struct SavedPos {
        double x;
        double y;
    };
    struct FontCacheEntry {
        TFontState state;
    };

    void SetFontStyleBit(std::uint8_t bit, bool on);
    void ApplyFontState(const TFontState& state);
    bool FindCachedFont();
    void RealiseFont(platform::GdiCanvas& canvas);
    void ReleaseTabs();
    void PrintTabText(const std::string& text);
    void DrawTabLine(bool flag, int width, const TReportPen& saved, double x1, double y1, double x2, double y2);
    void MergeLine(std::vector<TPendingLine>& lines, double a, double b, double p);
    int PenPixels(double inches) const;
    void RunEvents();
    void ReadDeviceResolution();

    TOutputKind outputKind_;
    TPrintUnits Units_ = unInch;
    double UnitsFactor_ = 1.0;
    double MarginLeft_ = 0, MarginRight_ = 0, MarginTop_ = 0, MarginBottom_ = 0;
    int LinesPerInch_ = 6;
    int TabShade_ = 0;
    TBKMode TextBKMode_ = bkTransparent;
    TOrientation Orientation_ = poPortrait;
    int Copies_ = 1;
    double ScaleX_ = 100, ScaleY_ = 100;
    std::vector<SavedPos> PosStack;
    std::optional<QFont> PreviousDCFont;
    TCanvasFont canvasFont_;
    std::function<void()> SavedFontNotify;
    std::vector<FontCacheEntry> FontCache; // most recently used first
    std::vector<TFontState> FontStack;
    std::vector<std::shared_ptr<TTabList>> TabStack;
    TReportPen pen_;
    TReportBrush brush_;
    std::vector<TPageHandler> PageStartHandlers, PageEndHandlers;
    bool initialised_ = false;
    bool fontHooked_ = false;
    TColor bkColor_ = foundation::clWhite;
    std::string DeviceNameBuffer, DriverNameBuffer, PortBuffer;
};

} // namespace report
