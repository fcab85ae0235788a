// RTF output: paragraphs, tab stops and font runs written as the report's events produce them, lines as drawing objects.
#include "RtfFiler.h"

#include "ReportFormat.h"

#include "platform/Events.h"

#include <QColor>
#include <cctype>
#include <cmath>

namespace report {

namespace {

// RTF measures lengths in twips, 1440 to the inch.
constexpr double TwipsPerInch = 1440;

std::string upper(std::string text)
{
    // Each byte goes through unsigned char, because passing a negative char to toupper is
    // undefined; bytes outside ASCII keep their value.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Backslash and braces are RTF control characters and get a backslash before them; every other
    // byte is copied as it is.
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

std::string twips(double inches)
{
    // Rounds half to even: 0.5 in gives 720 twips.
    return std::to_string(RoundHalfEven(inches * TwipsPerInch));
}

const char* lineStyle(TPenStyle style)
{
    // psInsideFrame and any style not listed give no keyword, so the reader's default line style
    // applies.
    switch (style) {
    case psSolid: return "\\dplinesolid";
    case psDash: return "\\dplinedash";
    case psDot: return "\\dplinedot";
    case psDashDot: return "\\dplinedado";
    case psDashDotDot: return "\\dplinedadodo";
    case psClear: return "\\dplinehollow";
    case psInsideFrame: return "";
    }
    return "";
}

} // namespace

TRTFFiler::TRTFFiler()
{
    // Line heights come from the font, not from the lines-per-inch setting.
    LineHeightMethod = lhmFont;
}

long TRTFFiler::TwipsX(double units) const
{
    // User units go through inches: with units in centimetres (factor 2.54), 2.54 gives 1 inch,
    // which is 1440 twips.
    return RoundHalfEven(UnitsToInchesX(units) * TwipsPerInch);
}

long TRTFFiler::TwipsY(double units) const
{
    return RoundHalfEven(UnitsToInchesY(units) * TwipsPerInch);
}

void TRTFFiler::Start()
{
    // Both pending flags start set, so the first text writes the page settings and opens a
    // paragraph.
    FontTable.clear();
    ParagraphPending = true;
    PageSettingsPending = true;
    PageWritten = false;
    BeginRun([this] { OpenWorkFile(); });
}

void TRTFFiler::Finish()
{
    // The header with the font table must come before the body, but fonts are only known once the
    // body has been written, so the body goes to a work file and is copied in after the table.
    EndRun([this] { WriteDocument([this] { WriteDocumentParts(); }); });
}

void TRTFFiler::WriteDocumentParts()
{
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
    // Lets pending events run after each paragraph.
    platform::processPendingEvents();
}

void TRTFFiler::PrintCenter(const std::string& text, double)
{
    // The position argument is ignored here and in its siblings; RTF places text by paragraph
    // justification instead.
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
    // Only checks that a job is running; no shading is written.
    CheckPrinting();
}

void TRTFFiler::EndOfLine()
{
    // Outside a job, or while output is suppressed, no paragraph end is written.
    if (!Printing || OutputSuppressed())
        return;
    WriteRaw("\\par ");
    // The next text then opens a fresh paragraph with its own justification and tab stops.
    ParagraphPending = true;
}

void TRTFFiler::Tab(int left, int right, int top, int bottom, int shade)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    // The paragraph and font run are written first, so the tab falls inside a paragraph that has
    // its font.
    WriteParagraphStart(pjLeft);
    WriteFontRun();
    TBaseReport::Tab(left, right, top, bottom, shade);
    // Only the first tab stop is looked at, and only when a tab is active.
    const TTabStop* stop = TabActive ? GetTab(0) : nullptr;
    if (!stop)
        return;
    // TabJustify overrides each stop's justification unless it is pjTabs.
    const std::uint8_t justify = TabJustify != pjTabs ? TabJustify : stop->Justify;
    // A left stop whose text would start at or before the left margin needs no tab, since the
    // paragraph already starts there.
    if (justify == pjLeft && stop->Position + stop->Margin <= MarginLeftX)
        return;
    WriteRaw("\\tab ");
}

void TRTFFiler::WriteParagraphStart(std::uint8_t justify)
{
    // Page settings go out once, before the first paragraph of the run.
    if (PageSettingsPending)
        WritePageSettings();
    if (!ParagraphPending)
        return;
    static const char* const kinds[] = {"\\pard\\qc ", "\\pard\\ql ", "\\pard\\qr ", "\\pard\\qj "};
    // Any justification above pjBlock is written as left.
    WriteRaw(std::string("\r\n") + kinds[justify <= pjBlock ? justify : static_cast<std::uint8_t>(pjLeft)]);
    ParagraphPending = false;
    WriteTabStops();
}

void TRTFFiler::WritePageSettings()
{
    WriteRaw("\\paperw" + std::to_string(TwipsX(GetPageWidth())) + "\\paperh" + std::to_string(TwipsY(GetPageHeight()))
             + "\\margl" + std::to_string(TwipsX(GetMarginLeft())) + "\\margr"
             + std::to_string(TwipsX(GetMarginRight())) + "\\margt" + std::to_string(TwipsY(GetMarginTop()))
             + "\\margb" + std::to_string(TwipsY(GetMarginBottom())));
    // Only the landscape keyword is written; portrait is the RTF default.
    if (GetOrientation() == poLandScape)
        WriteRaw("\\landscape");
    PageSettingsPending = false;
}

void TRTFFiler::WriteTabStops()
{
    if (!Tabs)
        return;
    for (const TTabStop& stop : *Tabs) {
        const std::uint8_t justify = TabJustify != pjTabs ? TabJustify : stop.Justify;
        // Stops are measured from the left margin. For a stop at 1.5 in, left margin 1.0, width 2
        // and margin 0.1, the offset is 0.5, so center goes to 1.5 in (2160 twips), right to 2.4
        // in (3456) and left to 0.6 in (864).
        const double from = stop.Position - MarginLeftX;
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
    // Names are matched without regard to case; the first spelling met is the one the table keeps.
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
    // RTF sizes are in half-points, so a 10-point font writes \fs20.
    std::string run = "\\f" + std::to_string(FontIndex()) + "\\fs" + std::to_string(RoundHalfEven(f.Size * 2));
    // Each attribute is written on or off explicitly, so a run never inherits the previous run's
    // setting.
    run += f.Bold ? "\\b" : "\\b0";
    run += f.Italic ? "\\i" : "\\i0";
    run += f.Underline ? "\\ul" : "\\ul0";
    run += f.StrikeOut ? "\\strike" : "\\strike0";
    // Superscript wins when both superscript and subscript are set.
    run += f.Superscript ? "\\super" : f.Subscript ? "\\sub" : "\\nosupersub";
    WriteRaw(run + " ");
    RestoreCanvasFont();
}

void TRTFFiler::WriteText(const std::string& text)
{
    // Text with no format block is written as one run in the current font.
    if (text.find(FormatBlockStart) == std::string::npos) {
        WriteFontRun();
        WriteRaw(escaped(text));
        return;
    }
    std::size_t position = 0;
    while (position < text.size()) {
        std::string run;
        // Each call takes the next piece of text and may change the font state; the loop relies on
        // it moving position forward.
        ProcessFormatBlock(*this, text, position, run);
        WriteFontRun();
        WriteRaw(escaped(run));
    }
}

void TRTFFiler::MoveTo(double x, double y)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    CurrentX = x;
    CurrentY = y;
    // The pen position is kept shifted by the origin, while CurrentX and CurrentY stay as given.
    LastPenX = x + GetOriginX();
    LastPenY = y + GetOriginY();
}

// The two points are relative to the box the line spans, so a line that falls to the right
// starts at the box's bottom-left corner.
void TRTFFiler::LineTo(double x, double y)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    const long dx = TwipsX(std::fabs(x - CurrentX));
    const long dy = TwipsY(std::fabs(y - CurrentY));
    // From (1,1) to (2,3) both coordinates rise, so the points are (0,0) and (dx,dy); from (1,3)
    // to (2,1) they run opposite, so the points are (0,dy) and (dx,0).
    const bool sameWay = (x >= CurrentX) == (y >= CurrentY);
    const long x1 = 0, y1 = sameWay ? 0 : dy, x2 = dx, y2 = sameWay ? dy : 0;
    WriteRaw("\r\n{\\*\\do\\dolock\\dobxpage\\dobypage\\dpline");
    WriteRaw("\\dpptx" + std::to_string(x1) + "\\dppty" + std::to_string(y1) + "\\dpptx" + std::to_string(x2)
             + "\\dppty" + std::to_string(y2));
    // The box sits at the smaller of each coordinate plus the origin, so the direction is carried
    // only by the point pair.
    WriteRaw("\\dpx" + std::to_string(TwipsX(std::min(x, CurrentX) + GetOriginX())) + "\\dpy"
             + std::to_string(TwipsY(std::min(y, CurrentY) + GetOriginY())) + "\\dpxsize" + std::to_string(dx)
             + "\\dpysize" + std::to_string(dy));
    WritePen();
    WriteRaw("}");
    // Moving to the end point lets the next LineTo continue from there.
    MoveTo(x, y);
}

void TRTFFiler::WritePen()
{
    const TReportPen& pen = GetPen();
    const QColor colour = foundation::ToQColor(pen.Color);
    // The pen width is in device dots, so it is divided by XDPI to give inches: width 3 at 300 dpi
    // is 0.01 in, 14 twips after rounding.
    WriteRaw(std::string(lineStyle(pen.Style)) + "\\dplinecor" + std::to_string(colour.red()) + "\\dplinecog"
             + std::to_string(colour.green()) + "\\dplinecob" + std::to_string(colour.blue()) + "\\dplinew"
             + twips(static_cast<double>(pen.Width) / XDPI));
}

} // namespace report
