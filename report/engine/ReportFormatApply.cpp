// Format blocks applied to a report's font, and formatted text measured with the report's fonts.
#include "ReportBase.h"
#include "ReportFormat.h"

#include "platform/Formatting.h"

#include <algorithm>

namespace report {

namespace {

bool switchedOn(const std::string& argument)
{
    return argument == "1";
}

void applyPitch(TBaseReport& report, const std::string& argument)
{
    if (argument.empty())
        return;
    switch (argument[0]) {
    case 'D': report.SetFontPitch(fpDefault); break;
    case 'F': report.SetFontPitch(fpFixed); break;
    case 'V': report.SetFontPitch(fpVariable); break;
    default: break;
    }
}

// 'R' resets to Arial 10, the TFormatRecord defaults. 'r' keeps the current name and size, while
// SetFont resets colour, pitch, charset, styles, scripts and rotation.
void applyCommand(TBaseReport& report, char letter, const std::string& argument)
{
    switch (letter) {
    case 'B': report.SetBold(switchedOn(argument)); break;
    case 'I': report.SetItalic(switchedOn(argument)); break;
    case 'U': report.SetUnderline(switchedOn(argument)); break;
    case 'K': report.SetStrikeOut(switchedOn(argument)); break;
    case 'P': report.SetSuperscript(switchedOn(argument)); break;
    case 'S': report.SetSubscript(switchedOn(argument)); break;
    case 'C': report.SetFontColor(static_cast<TColor>(platform::strToInt(argument))); break;
    case 'H': applyPitch(report, argument); break;
    case 'N': report.SetFontName(argument); break;
    case 'Z': report.SetFontSize(platform::strToFloat(argument)); break;
    case 'R': report.SetFont("Arial", 10); break;
    case 'r': report.SetFont(report.GetFontName(), report.GetFontSize()); break;
    default: break;
    }
}

} // namespace

void ApplyFormatCodes(TBaseReport& report, const std::string& block)
{
    ForEachFormatCommand(block, [&report](char letter, const std::string& argument) {
        applyCommand(report, letter, argument);
    });
}

void ProcessFormatBlock(TBaseReport& report, const std::string& text, std::size_t& position, std::string& run)
{
    std::string block;
    SplitFormattedText(text, position, run, block);
    // An empty block means only a run was found here, so the font is left alone.
    if (!block.empty())
        ApplyFormatCodes(report, block);
}

int TextWidthWithTabs(TBaseReport& report, const std::string& text, int start)
{
    // Tab stops fall on multiples of this pixel step. With a step of 48, a width of 50 moves to
    // 96, 96 stays and 0 moves to 48. A step of 0 or less makes tabs add nothing.
    const int step = static_cast<int>(RoundHalfEven(report.UnitsToInchesX(report.TabWidth) * report.XDPI));
    int a = start;
    std::size_t from = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', from)) {
        if (tab > from)
            a += report.GetTextExtent(text.substr(from, tab - from)).width();
        if (step > 0)
            a = ((a - 1) / step + 1) * step;
        from = tab + 1;
    }
    return a + report.GetTextExtent(text.substr(from)).width();
}

int FormattedTextWidth(TBaseReport& report, const std::string& text)
{
    // The push and pop around the measuring keep the blocks' font changes from outlasting it.
    report.PushFont();
    std::size_t position = 0;
    std::string run;
    ProcessFormatBlock(report, text, position, run);
    int width = 0;
    for (;;) {
        if (!run.empty()) {
            // Each run is measured with its own font selected. The width carries on from run to
            // run, so tabs line up across blocks.
            report.SelectCanvasFont();
            width = TextWidthWithTabs(report, run, width);
            report.RestoreCanvasFont();
        }
        if (position >= text.size())
            break;
        ProcessFormatBlock(report, text, position, run);
    }
    report.PopFont();
    // Never 0, even for empty text.
    return width == 0 ? 1 : width;
}

double FormattedTextHeight(TBaseReport& report, const std::string& text)
{
    report.PushFont();
    std::size_t position = 0;
    std::string run;
    double height = 0;
    // Runs at least once, so empty text gives the current font's height. A block with no text
    // after it still counts.
    do {
        ProcessFormatBlock(report, text, position, run);
        height = std::max(height, report.GetFontHeight());
    } while (position < text.size());
    report.PopFont();
    return height;
}

} // namespace report
