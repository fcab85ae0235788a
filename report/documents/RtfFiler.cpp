// RTF output: paragraphs, tab stops and font runs written as the report's events produce them, lines as drawing objects.
#include "RtfFiler.h"

#include "report/engine/ReportFormat.h"

#include "platform/Events.h"

#include <QColor>
#include <cctype>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// RTF measures lengths in twips, 1440 per inch; twips(0.5) gives "720".
constexpr double TwipsPerInch = 1440;

std::string upper(std::string text)
{
    // Each byte is passed to std::toupper as unsigned char, so bytes above 127 are never passed as
    // negative values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Backslash and braces are RTF control characters, so each one is prefixed with a backslash:
// "a{b}" becomes "a\{b\}".
std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

std::string twips(double inches)
{
    return std::to_string(RoundHalfEven(inches * TwipsPerInch));
}

const char* lineStyle(TPenStyle style)
{
    switch (style) {
    case psSolid: return "\\dplinesolid";
    case psDash: return "\\dplinedash";
    case psDot: return "\\dplinedot";
    case psDashDot: return "\\dplinedado";
    case psDashDotDot: return "\\dplinedadodo";
    case psClear: return "\\dplinehollow";
    // No keyword is written, which leaves the reader's default line style.
    case psInsideFrame: return "";
    }
    return "";
}

} // namespace

TRTFFiler::TRTFFiler()
{
    LineHeightMethod = lhmFont;
}

long TRTFFiler::TwipsX(double units) const
{
    // User units are converted to inches, then to twips; for example, 2.5 inches gives 3600.
    return RoundHalfEven(UnitsToInchesX(units) * TwipsPerInch);
}

long TRTFFiler::TwipsY(double units) const
{
    return RoundHalfEven(UnitsToInchesY(units) * TwipsPerInch);
}

void TRTFFiler::Start()
{
    // The font table is collected while the body is written and emitted at Finish. The pending
    // flags make the first text write the page settings and a \pard.
    FontTable.clear();
    ParagraphPending = true;
    PageSettingsPending = true;
    PageWritten = false;
    BeginRun([this] {
        OpenWorkFile();
        if (NoPrinters())
            SetDeviceTexts("RTF Export", "RTF Export", "RTF");
    });
}

void TRTFFiler::Finish()
{
    EndRun([this] { WriteDocument([this] { WriteDocumentParts(); }); });
}

void TRTFFiler::WriteDocumentParts()
{
    // The header and font table are written only here, after the body has filled FontTable; each
    // \fN in the body is a position in that table.
    WriteLine("{\\rtf1\\ansi");
    WriteLine("{\\fonttbl");
    for (std::size_t n = 0; n < FontTable.size(); ++n)
        WriteLine("{\\f" + std::to_string(n) + "\\fcharset0\\fprq0 " + FontTable[n] + ";}");
    WriteLine("}");
    CopyWorkFile();
    FontTable.clear();
    WriteLine("}");
}

// A break goes between two pages that were both output, never before the first one.
void TRTFFiler::NewPage()
{
    SwitchPage(
        [this] {
            // PageWritten stays false until a page is actually output, so suppressed leading pages
            // add no \page.
            if (!OutputSuppressed())
                PageWritten = true;
        },
        [this] {
            if (PageWritten && !OutputSuppressed())
                WriteRaw("\\page ");
        });
}

void TRTFFiler::PrintParagraphText(const std::string& text, std::uint8_t justify)
{
    CheckPrinting();
    // Empty text writes nothing, not even a paragraph start.
    if (OutputSuppressed() || text.empty())
        return;
    WriteParagraphStart(justify);
    WriteText(text);
    // Lets pending events run after each text call.
    platform::processPendingEvents();
}

void TRTFFiler::PrintCenter(const std::string& text, double)
{
    PrintParagraphText(text, pjCenter);
}

void TRTFFiler::PrintLeft(const std::string& text, double)
{
    PrintParagraphText(text, pjLeft);
}

void TRTFFiler::PrintRight(const std::string& text, double)
{
    PrintParagraphText(text, pjRight);
}

void TRTFFiler::PrintBlock(const std::string& text, double, double)
{
    PrintParagraphText(text, pjBlock);
}

void TRTFFiler::ShadeRect(double, double, double, double)
{
    CheckPrinting();
}

void TRTFFiler::EndOfLine()
{
    if (!Printing || OutputSuppressed())
        return;
    // \par ends the paragraph, and ParagraphPending makes the next text open a new \pard with its
    // own alignment and tab stops. Until then, later text keeps the first alignment.
    WriteRaw("\\par ");
    ParagraphPending = true;
}

void TRTFFiler::Tab(int left, int right, int top, int bottom, int shade)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    // The paragraph and its tab stops are written before the base Tab moves on, and the font run
    // gives the tab character the current font.
    WriteParagraphStart(pjLeft);
    WriteFontRun();
    TBaseReport::Tab(left, right, top, bottom, shade);
    const TTabStop* stop = TabActive ? GetTab(0) : nullptr;
    if (!stop)
        return;
    const std::uint8_t justify = TabJustify != pjTabs ? TabJustify : stop->Justify;
    // A left-aligned stop whose text starts at or left of the left margin is already reached at
    // the paragraph's start, so a \tab would jump to the next stop.
    if (justify == pjLeft && stop->Position + stop->Margin <= MarginLeftX)
        return;
    WriteRaw("\\tab ");
}

// The memo becomes indented paragraphs that the reader wraps itself: its wrapped lines run on in
// one paragraph, keeping the blank at each break so that the words stay apart.
void TRTFFiler::PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs)
{
    CheckPrinting();
    if (!OutputSuppressed()) {
        WriteParagraphStart(memo.Justify);
        // \li is the memo's start minus the left margin, and \ri is the right margin minus the
        // memo's end; with a 1 inch margin and a memo starting at 1.5 inches, this gives \li720.
        // If no paragraph is pending, these keywords go into the current one.
        WriteRaw("\\li" + twips(UnitsToInchesX(memo.PrintStart) - MarginLeftX) + "\\ri"
                 + twips(MarginRightX - UnitsToInchesX(memo.PrintEnd)) + " ");
    }
    struct Restore {
        TBaseMemoBuf& memo;
        bool paragraphPerLine = memo.ParagraphPerLine;
        bool keepSpaces = memo.KeepSpaces;
        ~Restore()
        {
            memo.ParagraphPerLine = paragraphPerLine;
            memo.KeepSpaces = keepSpaces;
        }
    } restore{memo};
    // With ParagraphPerLine off, the memo's lines run on in the paragraph opened above; both flags
    // are restored by Restore's destructor.
    memo.ParagraphPerLine = false;
    memo.KeepSpaces = true;
    TBaseReport::PrintMemo(memo, lines, printTabs);
}

void TRTFFiler::WriteParagraphStart(std::uint8_t justify)
{
    // PageSettingsPending is reset only in Start, so the page settings are written once per run,
    // before the first paragraph.
    if (PageSettingsPending)
        WritePageSettings();
    if (!ParagraphPending)
        return;
    static const char* const kinds[] = {"\\pard\\qc ", "\\pard\\ql ", "\\pard\\qr ", "\\pard\\qj "};
    // kinds is indexed by the justify value, and any value above pjBlock falls back to pjLeft.
    // \pard resets the paragraph properties, so the tab stops written next replace those of the
    // previous paragraph.
    WriteRaw(std::string("\r\n") + kinds[justify <= pjBlock ? justify : static_cast<std::uint8_t>(pjLeft)]);
    ParagraphPending = false;
    WriteTabStops();
}

void TRTFFiler::WritePageSettings()
{
    // Letter width, 8.5 inches, gives \paperw12240.
    WriteRaw("\\paperw" + std::to_string(TwipsX(GetPageWidth())) + "\\paperh" + std::to_string(TwipsY(GetPageHeight()))
             + "\\margl" + std::to_string(TwipsX(GetMarginLeft())) + "\\margr"
             + std::to_string(TwipsX(GetMarginRight())) + "\\margt" + std::to_string(TwipsY(GetMarginTop()))
             + "\\margb" + std::to_string(TwipsY(GetMarginBottom())));
    if (GetOrientation() == poLandScape)
        WriteRaw("\\landscape");
    PageSettingsPending = false;
}

void TRTFFiler::WriteTabStops()
{
    if (!Tabs)
        return;
    for (const TTabStop& stop : *Tabs) {
        // A TabJustify other than pjTabs overrides the justification of every stop.
        const std::uint8_t justify = TabJustify != pjTabs ? TabJustify : stop.Justify;
        const double from = stop.Position - MarginLeftX;
        // A centre stop sits at the middle of its column, and a right stop at the column's right
        // minus its margin. For example, position 2, left margin 1, width 1, margin 0.1 gives from
        // = 1 and a right stop at 1.9 inches, which is 2736 twips.
        if (justify == pjCenter)
            WriteRaw("\\tqc\\tx" + twips(from + stop.Width / 2));
        else if (justify == pjRight)
            WriteRaw("\\tqr\\tx" + twips(from + stop.Width - stop.Margin));
        else
            WriteRaw("\\tx" + twips(from + stop.Margin));
    }
}

std::size_t TRTFFiler::FontIndex()
{
    // Names are compared case-insensitively. A new name is appended in its first spelling, and its
    // index stays fixed for the run.
    const std::string name = upper(FontState.Name);
    for (std::size_t n = 0; n < FontTable.size(); ++n)
        if (upper(FontTable[n]) == name)
            return n;
    FontTable.push_back(FontState.Name);
    return FontTable.size() - 1;
}

void TRTFFiler::WriteFontRun()
{
    SelectCanvasFont();
    const TFontState& f = FontState;
    // \fs is in half points, so a 10.5 point font gives \fs21.
    std::string run = "\\f" + std::to_string(FontIndex()) + "\\fs" + std::to_string(RoundHalfEven(f.Size * 2));
    // Every attribute is written explicitly on or off, so a run never inherits an earlier run's
    // style.
    run += f.Bold ? "\\b" : "\\b0";
    run += f.Italic ? "\\i" : "\\i0";
    run += f.Underline ? "\\ul" : "\\ul0";
    run += f.StrikeOut ? "\\strike" : "\\strike0";
    // Superscript wins when both it and subscript are set.
    run += f.Superscript ? "\\super" : f.Subscript ? "\\sub" : "\\nosupersub";
    WriteRaw(run + " ");
    RestoreCanvasFont();
}

void TRTFFiler::WriteText(const std::string& text)
{
    if (IgnoreFormatCodes || text.find(FormatBlockStart) == std::string::npos) {
        WriteFontRun();
        WriteRaw(escaped(text));
        return;
    }
    std::size_t position = 0;
    while (position < text.size()) {
        std::string run;
        ProcessFormatBlock(*this, text, position, run);
        WriteFontRun();
        WriteRaw(escaped(run));
    }
}

bool TRTFFiler::DrawingSuppressed()
{
    // CheckPrinting runs on every drawing call, even when output is suppressed.
    CheckPrinting();
    return OutputSuppressed();
}

void TRTFFiler::MoveTo(double x, double y)
{
    if (DrawingSuppressed())
        return;
    // Kept in user units as the start of the next LineTo.
    CurrentX = x;
    CurrentY = y;
    RememberPenPosition(x, y);
}

// The two points are relative to the box the line spans, so a line that falls to the right
// starts at the box's bottom-left corner.
void TRTFFiler::LineTo(double x, double y)
{
    if (DrawingSuppressed())
        return;
    const long dx = TwipsX(std::fabs(x - CurrentX));
    const long dy = TwipsY(std::fabs(y - CurrentY));
    // From (1,1) to (2,0) gives dx = dy = 1440 and sameWay false, so the line runs from (0,1440)
    // to (1440,0): bottom-left to top-right of its box.
    const bool sameWay = (x >= CurrentX) == (y >= CurrentY);
    BeginShape("\\dpline");
    WriteRaw("\\dpptx0\\dppty" + std::to_string(sameWay ? 0 : dy) + "\\dpptx" + std::to_string(dx) + "\\dppty"
             + std::to_string(sameWay ? dy : 0));
    WriteShapeBox(CurrentX, CurrentY, x, y);
    WritePen();
    WriteRaw("}");
    // Moving to the end point lets consecutive LineTo calls chain.
    MoveTo(x, y);
}

void TRTFFiler::Ellipse(double x1, double y1, double x2, double y2)
{
    WriteClosedShape("\\dpellipse", x1, y1, x2, y2);
}

void TRTFFiler::Rectangle(double x1, double y1, double x2, double y2)
{
    WriteClosedShape("\\dprect", x1, y1, x2, y2);
}

// The corner sizes have no keyword: the corners get the reader's own rounding.
void TRTFFiler::RoundRect(double x1, double y1, double x2, double y2, double, double)
{
    WriteClosedShape("\\dprect\\dproundr", x1, y1, x2, y2);
}

void TRTFFiler::WriteClosedShape(const std::string& kind, double x1, double y1, double x2, double y2)
{
    if (DrawingSuppressed())
        return;
    // Each closed shape writes its parts in this order: opening, box, pen, brush, closing brace.
    BeginShape(kind);
    WriteShapeBox(x1, y1, x2, y2);
    WritePen();
    WriteBrush();
    WriteRaw("}");
}

void TRTFFiler::TextRect(const platform::GdiRect& rect, double, double, const std::string& text)
{
    if (DrawingSuppressed())
        return;
    // Writing the font run also registers the font in FontTable; the text box's own group repeats
    // the font and size.
    WriteFontRun();
    BeginShape("\\dptxbx\\dptxbxmar20");
    WriteRaw("{\\dptxbxtext {\\f" + std::to_string(FontIndex()) + "\\fs" + std::to_string(RoundHalfEven(FontState.Size * 2))
             + " " + escaped(text) + "\\par}}");
    // The rectangle is in device units, so it is converted back to user units for WriteShapeBox.
    WriteShapeBox(DeviceToUnitsX(rect.left), DeviceToUnitsY(rect.top), DeviceToUnitsX(rect.right),
                  DeviceToUnitsY(rect.bottom));
    WriteRaw("\\dplinehollow\\dplinecor0\\dplinecog0\\dplinecob0\\dplinew1"
             "\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255\\dpfillbgcr255\\dpfillbgcg255\\dpfillbgcb255\\dpfillpat0}");
}

void TRTFFiler::PrintData(const std::string& bytes)
{
    if (!DrawingSuppressed())
        WriteBytes(bytes);
}

void TRTFFiler::BeginShape(const std::string& kind)
{
    // The group opened here is closed by each caller's "}"; \dobxpage and \dobypage place the
    // shape relative to the page.
    WriteRaw("\r\n{\\*\\do\\dolock\\dobxpage\\dobypage" + kind);
}

void TRTFFiler::WriteShapeBox(double x1, double y1, double x2, double y2)
{
    // The box starts at the smaller of each pair of coordinates plus the origin, and its sizes are
    // absolute values, so reversed corners give the same box.
    WriteRaw("\\dpx" + std::to_string(TwipsX(std::min(x1, x2) + GetOriginX())) + "\\dpy"
             + std::to_string(TwipsY(std::min(y1, y2) + GetOriginY())) + "\\dpxsize"
             + std::to_string(TwipsX(std::fabs(x2 - x1))) + "\\dpysize" + std::to_string(TwipsY(std::fabs(y2 - y1))));
}

void TRTFFiler::WritePen()
{
    const TReportPen& pen = GetPen();
    const QColor colour = foundation::ToQColor(pen.Color);
    // The pen width is in device pixels and is converted to inches through XDPI; 2 pixels at 96
    // DPI is 30 twips.
    WriteRaw(std::string(lineStyle(pen.Style)) + "\\dplinecor" + std::to_string(colour.red()) + "\\dplinecog"
             + std::to_string(colour.green()) + "\\dplinecob" + std::to_string(colour.blue()) + "\\dplinew"
             + twips(static_cast<double>(pen.Width) / XDPI));
}

void TRTFFiler::WriteBrush()
{
    const TReportBrush& brush = GetBrush();
    const QColor colour = foundation::ToQColor(brush.Color);
    // The pattern number is looked up by brush.Style. The fill's foreground is white and its
    // background is the brush colour.
    static const int patterns[] = {1, 0, 20, 21, 22, 23, 24, 25}; // by TBrushStyle
    WriteRaw("\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255\\dpfillbgcr" + std::to_string(colour.red())
             + "\\dpfillbgcg" + std::to_string(colour.green()) + "\\dpfillbgcb" + std::to_string(colour.blue())
             + "\\dpfillpat" + std::to_string(patterns[brush.Style]));
}

} // namespace report
