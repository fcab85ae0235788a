// Text output shared by every report output: tab-separated text into tab cells, justification, widths and the cursor.
#include "ReportBase.h"
#include "ReportFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace report {

namespace {

constexpr char TabChar = '\t';

// The text without its last character (a whole UTF-8 sequence).
void dropLastCharacter(std::string& text)
{
    // Continuation bytes are removed first, then the lead byte, so "hé" loses both bytes of é.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

} // namespace

void TBaseReport::Print(const std::string& text)
{
    std::size_t start = 0;
    // Each tab moves to the next stop before the text after it is printed. Text before the first
    // tab goes into whichever cell is active. For example, "a<tab>b" prints a, tabs, then prints b
    // in the new cell.
    for (std::size_t tab = text.find(TabChar); tab != std::string::npos; tab = text.find(TabChar, start)) {
        if (tab > start)
            PrintTabText(text.substr(start, tab - start));
        start = tab + 1;
        Tab(TabDefault, TabDefault, TabDefault, TabDefault, TabDefault);
    }
    PrintTabText(text.substr(start));
}

void TBaseReport::PrintTabText(const std::string& text)
{
    // Only the first piece after a Tab() goes into its cell. TabActive is cleared after it, so a
    // second piece prints at the cursor.
    const TTabStop* stop = TabActive ? GetTab(0) : nullptr;
    if (!stop) {
        PrintJustify(text, pjLeft, XPos, 0, 0);
        return;
    }
    // A TabJustify other than pjTabs overrides every stop's own justification.
    const std::uint8_t justify = TabJustify != pjTabs ? TabJustify : stop->Justify;
    const TTabStop cell = *stop;
    PrintJustify(text, justify, (ColumnNum - 1) * ColumnWidth + cell.Position, cell.Margin, cell.Width);
    TabActive = false;
}

void TBaseReport::PrintJustify(const std::string& text, std::uint8_t justify, double x, double margin, double width)
{
    switch (justify) {
    // Centred text ignores the margin, while right-justified text ends one margin short of the
    // cell's right end. An unknown justification prints nothing.
    case pjCenter: PrintCenter(text, x + width / 2); return;
    case pjRight: PrintRight(text, x + width - margin); return;
    case pjBlock: PrintBlock(text, x + margin, width - 2 * margin); return;
    case pjLeft: break;
    default: return;
    }
    InTabText = true;
    const double step = UnitsToInchesX(TabWidth);
    double g = x + margin;
    std::size_t start = 0;
    for (std::size_t tab = text.find(TabChar); tab != std::string::npos; tab = text.find(TabChar, start)) {
        if (tab > start) {
            PrintLeft(text.substr(start, tab - start), g);
            g = XPos;
        }
        // Tabs inside left text jump to the next multiple of TabWidth measured from x. With x at
        // 1.0 and a step of 0.5, text ending at 1.3 jumps to 1.5, and text ending at 1.5 jumps to
        // 2.0. The 0.001 keeps an end a hair under a stop from landing on that same stop. A
        // TabWidth of 0 ignores the tabs.
        if (step > 0)
            g = x + (std::trunc((g - x + 0.001) / step) + 1) * step;
        start = tab + 1;
    }
    InTabText = false;
    PrintLeft(text.substr(start), g);
}

void TBaseReport::PrintLn(const std::string& text)
{
    Print(text);
    NewLine();
}

void TBaseReport::PrintTab(const std::string& text)
{
    Tab(TabDefault, TabDefault, TabDefault, TabDefault, TabDefault);
    const double width = GetTabWidth(0);
    // Nothing prints when there is no stop or when its inner width is 0.
    if (width <= 0)
        return;
    std::string fitted = text;
    while (!fitted.empty() && width < TextWidth(fitted))
        dropLastCharacter(fitted);
    Print(fitted);
}

double TBaseReport::TextWidth(const std::string& text)
{
    CheckPrinting();
    // An empty text measures as 1 pixel, not 0.
    int pixels = 1;
    if (text.find(FormatBlockStart) != std::string::npos) {
        pixels = FormattedTextWidth(*this, text);
    } else if (!text.empty()) {
        SelectCanvasFont();
        pixels = std::max(1, GetTextExtent(text).width());
        RestoreCanvasFont();
    }
    // For example, 50 pixels at 100 DPI with ScaleX 100 is 0.5 inch, before conversion to the
    // report's units.
    return InchesToUnitsX(pixels * ScaleX_ / (XDPI * 100.0));
}

QSize TBaseReport::GetTextExtent(const std::string& text)
{
    if (text.empty())
        return {0, 0};
    return GetCanvas().textExtent(QString::fromStdString(text));
}

void TBaseReport::AdvanceCursor(double width)
{
    const double d = UnitsToInchesX(width);
    if (FontState.Rotation == 0) {
        // Scale and zoom are divided out: 1 inch at ScaleX 100 and zoom 200 moves XPos by 0.5.
        XPos += d * 10000.0 / (ScaleX_ * ZoomPercent);
        return;
    }
    const double r = FontState.Rotation * std::numbers::pi / 180.0;
    XPos += std::cos(r) * d * 10000.0 / (ScaleX_ * ZoomPercent);
    // Y is subtracted because page Y grows downward, so at 90 degrees only YPos moves.
    YPos -= std::sin(r) * d * 10000.0 / (ScaleY_ * ZoomPercent);
}

void TBaseReport::PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs)
{
    CheckPrinting();
    memo.BaseReport = this;
    memo.PrintLines(lines, printTabs);
}

} // namespace report
