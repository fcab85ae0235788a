// Tab stops with their boxed and shaded cells, pens and brushes, and the merging of box lines drawn once per page.
#include "ReportBase.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// How far apart, in inches, two values may be and still count as the same line position, or as
// touching line ends, when box lines are merged.
constexpr double MergeTolerance = 0.0001;

Qt::PenStyle canvasPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// The canvas lists the modes in the report's order.
platform::PenMode canvasPenMode(TPenMode mode)
{
    // Modes above pmNotXor fall back to a plain copy.
    return mode <= pmNotXor ? static_cast<platform::PenMode>(mode) : platform::PenMode::Copy;
}

Qt::BrushStyle canvasHatch(TBrushStyle style)
{
    switch (style) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    // Solid is also returned for bsSolid, bsClear and any other style. ApplyBrush marks bsClear
    // separately through its clear flag.
    default: return Qt::SolidPattern;
    }
}

bool within(double value, double low, double high)
{
    return value >= low - MergeTolerance && value <= high + MergeTolerance;
}

} // namespace

void TBaseReport::SetTab(double position, std::uint8_t justify, double width, double margin, std::uint8_t lines,
                         std::uint8_t shade)
{
    // Creating the list sets TabsRestart, so the first Tab() afterwards lands on the first stop.
    if (!Tabs) {
        Tabs = std::make_shared<TTabList>();
        TabsRestart = true;
    }
    TTabStop stop;
    // A negative position places the stop right after the last stop, at its position plus its
    // width, or at the left margin for the first stop. For example, a stop at 1.0 inch that is 2.0
    // wide, followed by a negative position, gives 3.0.
    if (position >= 0)
        stop.Position = UnitsToInchesX(position);
    else if (!Tabs->empty())
        stop.Position = Tabs->back().Position + Tabs->back().Width;
    else
        stop.Position = MarginLeftX;
    stop.Justify = justify;
    // A stop with no width keeps TTabStop's defaults for margin, lines and shade. Tab() then moves
    // to it but draws no cell.
    if (width > 0) {
        stop.Width = UnitsToInchesX(width);
        // The margin is given in hundredths of an inch: 10 gives 0.1 inch on each side inside the
        // cell.
        stop.Margin = margin / 100.0;
        stop.LeftLine = (lines & blLeft) != 0;
        stop.RightLine = (lines & blRight) != 0;
        stop.TopLine = (lines & blTop) != 0;
        stop.BottomLine = (lines & blBottom) != 0;
        stop.Shade = shade;
    }
    Tabs->push_back(stop);
}

void TBaseReport::ReleaseTabs()
{
    // Dropping this report's pointer leaves alive any list that SaveTabs pushed.
    Tabs.reset();
}

void TBaseReport::ClearTabs()
{
    ReleaseTabs();
    RestartTabs();
}

void TBaseReport::RestartTabs()
{
    CurrentTab = -1;
    TabActive = false;
    TabsRestart = Tabs != nullptr;
}

bool TBaseReport::SaveTabs()
{
    if (!Tabs)
        return false;
    // The stack shares the same list, not a copy. SetTab calls made after SaveTabs without a
    // ClearTabs therefore also add stops to the saved list.
    TabStack.push_back(Tabs);
    return true;
}

bool TBaseReport::RestoreTabs()
{
    if (TabStack.empty())
        return false;
    ReleaseTabs();
    // The saved list becomes current again, and the next Tab() starts over from its first stop.
    Tabs = TabStack.back();
    RestartTabs();
    TabStack.pop_back();
    return true;
}

const TTabStop* TBaseReport::GetTab(int n) const
{
    if (!Tabs)
        return nullptr;
    // n is 1-based. A value of 0 means the current stop, which gives null before the first Tab()
    // and after the stops run out.
    const int index = n == 0 ? CurrentTab : n - 1;
    if (index < 0 || index >= static_cast<int>(Tabs->size()))
        return nullptr;
    return &(*Tabs)[static_cast<std::size_t>(index)];
}

double TBaseReport::GetTabWidth(int n) const
{
    const TTabStop* stop = GetTab(n);
    // The usable width between the two margins, in the report's units. It is 0 when there is no
    // such stop.
    return stop ? InchesToUnitsX(stop->Width - 2 * stop->Margin) : 0;
}

void TBaseReport::Tab(int left, int right, int top, int bottom, int shade)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    // Each call moves one stop on. From -1 it only starts at stop 0 when a restart is pending, so
    // once the stops run out, further calls do nothing until RestartTabs, ClearTabs, RestoreTabs
    // or a new list.
    if (CurrentTab >= 0)
        ++CurrentTab;
    else if (TabsRestart && Tabs) {
        CurrentTab = 0;
        TabsRestart = false;
    }
    const TTabStop* stop = CurrentTab >= 0 ? GetTab(0) : nullptr;
    // Past the last stop, tabbing ends, and text that follows prints at the cursor.
    if (!stop) {
        CurrentTab = -1;
        TabActive = false;
        return;
    }
    TabActive = true;
    // A zero-width stop still receives text, but gets no shading and no lines.
    if (stop->Width <= 0)
        return;
    // Cells are shifted by the current column: in column 2 with ColumnWidth 3 inches, every cell
    // moves 3 inches to the right.
    const double column = (ColumnNum - 1) * ColumnWidth;
    const double x1 = InchesToUnitsX(stop->Position + column);
    const double x2 = InchesToUnitsX(stop->Position + column + stop->Width);
    const double width = InchesToUnitsX(stop->Width);
    const double cellTop = GetLineContentTop();
    const double cellBottom = GetLineBottom();

    std::uint8_t h = static_cast<std::uint8_t>(shade);
    // TabDefault takes the stop's shade, and a stop shade of 0 falls back to the report's tab
    // shade. Any other argument overrides both, including 0 for no shading.
    if (shade == TabDefault)
        h = stop->Shade != 0 ? stop->Shade : static_cast<std::uint8_t>(GetTabShade());
    if (h != 0) {
        // The shading uses its own solid brush and a clear pen. Both are then put back, so text
        // and lines that follow use the caller's pen and brush.
        const TReportPen savedPen = pen_;
        const TReportBrush savedBrush = brush_;
        SetBrush(ShadeToColor(ShadeColor, h), bsSolid, nullptr);
        ApplyPen(CreatePen(ShadePenColor, psClear, 1, pmMask));
        ShadeRect(x1, cellTop, x2, cellBottom);
        ApplyBrush(savedBrush);
        ApplyPen(savedPen);
    }

    const TReportPen saved = pen_;
    const double lineHeight = GetLineHeight();
    // Each side is drawn from one corner along its edge: the left side upward, the right side
    // downward, the top rightward and the bottom leftward.
    DrawTabLine(stop->LeftLine, left, saved, x1, cellBottom, x1, cellBottom - lineHeight);
    DrawTabLine(stop->RightLine, right, saved, x2, cellTop, x2, cellTop + lineHeight);
    DrawTabLine(stop->TopLine, top, saved, x1, cellTop, x1 + width, cellTop);
    DrawTabLine(stop->BottomLine, bottom, saved, x2, cellBottom, x2 - width, cellBottom);
    ApplyPen(saved);
}

void TBaseReport::DrawTabLine(bool flag, int width, const TReportPen& saved, double x1, double y1, double x2,
                              double y2)
{
    // With TabDefault, the stop's flag decides and the current pen is used. With any other value
    // the flag is ignored: 0 hides the line, and another width draws it solid in colour 0 through
    // CreatePen, where a negative width means hundredths of an inch.
    if (width == TabDefault ? !flag : width == 0)
        return;
    ApplyPen(width == TabDefault ? saved : CreatePen(0, psSolid, width, pmCopy));
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

int TBaseReport::PenPixels(double inches) const
{
    // For example, 0.05 inch at 100 DPI with ScaleX 100 and zoom 100 gives 5 pixels. Anything that
    // rounds to 0 still draws 1 pixel.
    const long pixels = RoundHalfEven(inches * XDPI * ScaleX_ * ZoomPercent / 10000.0);
    return static_cast<int>(std::max(1L, pixels));
}

void TBaseReport::SetPen(TColor color, TPenStyle style, int width, TPenMode mode)
{
    // Width codes work as follows. A positive value is pixels, and 0 counts as 1. Values from -1
    // to -10000 are hundredths of an inch, so -5 is 0.05 inch. Values below -10000 are
    // ten-thousandths after 10000 is removed, so -10050 is 0.005 inch.
    int pixels = std::max(1, width);
    if (width < -10000)
        pixels = PenPixels((-static_cast<double>(width) - 10000) / 10000.0);
    else if (width < 0)
        pixels = PenPixels(-static_cast<double>(width) / 100.0);
    ApplyPen({color, style, pixels, mode});
}

TReportPen TBaseReport::CreatePen(TColor color, TPenStyle style, int width, TPenMode mode) const
{
    // Unlike SetPen, there is no ten-thousandths range here: every negative width is read as
    // hundredths of an inch.
    return {color, style, width < 0 ? PenPixels(-static_cast<double>(width) / 100.0) : std::max(1, width), mode};
}

void TBaseReport::ApplyPen(const TReportPen& pen)
{
    pen_ = pen;
    platform::GdiPen& canvasPen = GetCanvas().pen();
    canvasPen.color = foundation::ToQColor(pen.Color);
    canvasPen.mode = canvasPenMode(pen.Mode);
    canvasPen.width = pen.Width;
    canvasPen.style = canvasPenStyle(pen.Style);
}

void TBaseReport::SetBrush(TColor color, TBrushStyle style, const QImage* bitmap)
{
    // The current pattern bitmap is kept unless a new one is given.
    TReportBrush brush{color, style, brush_.Bitmap};
    if (bitmap)
        brush.Bitmap = *bitmap;
    ApplyBrush(brush);
}

void TBaseReport::ApplyBrush(const TReportBrush& brush)
{
    brush_ = brush;
    platform::GdiBrush& canvasBrush = GetCanvas().brush();
    canvasBrush.color = foundation::ToQColor(brush.Color);
    canvasBrush.clear = brush.Style == bsClear;
    canvasBrush.pattern = brush.Bitmap;
    canvasBrush.hatch = canvasHatch(brush.Style);
}

void TBaseReport::RememberPenPosition(double x, double y)
{
    // Positions are stored with the origin added, so merging compares page positions even if the
    // origin changes between drawing calls.
    LastPenX = x + GetOriginX();
    LastPenY = y + GetOriginY();
}

bool TBaseReport::CheckPenPosition(double x, double y)
{
    const double px = x + GetOriginX();
    const double py = y + GetOriginY();
    bool merged = false;
    // Segments that move on both axes are not merged and reach the page at once. A segment that
    // moves on neither axis falls into the vertical branch as a zero-length span. A true result
    // means the segment was queued for DrawPendingLines instead.
    if (LineMergeSuspended || (px != LastPenX && py != LastPenY)) {
        merged = false;
    } else if (py == LastPenY && px != LastPenX) {
        MergeLine(PendingHLines, std::min(LastPenX, px), std::max(LastPenX, px), py);
        merged = true;
    } else {
        MergeLine(PendingVLines, std::min(LastPenY, py), std::max(LastPenY, py), px);
        merged = true;
    }
    LastPenX = px;
    LastPenY = py;
    return merged;
}

void TBaseReport::MergeLine(std::vector<TPendingLine>& lines, double a, double b, double p)
{
    for (auto it = lines.begin(); it != lines.end();) {
        // Only lines at the same position that were drawn with an equal pen can merge.
        if (std::fabs(it->Pos - p) > MergeTolerance || !(it->Pen == pen_)) {
            ++it;
            continue;
        }
        const bool aInside = within(a, it->Start, it->End);
        const bool bInside = within(b, it->Start, it->End);
        // A span that is already covered adds nothing.
        if (aInside && bInside)
            return;
        // An overlapping or touching span absorbs the old line, and the loop keeps going, so one
        // new span can join several. For example, an existing 1..2 and a new 2..3 give 1..3.
        if (aInside)
            a = it->Start;
        else if (bInside)
            b = it->End;
        else if (!(a < it->Start && it->End < b)) {
            ++it;
            continue;
        }
        it = lines.erase(it);
    }
    // New and merged spans go to the front of the list.
    lines.insert(lines.begin(), TPendingLine{a, b, p, pen_});
}

void TBaseReport::DrawPendingLines()
{
    if (PendingVLines.empty() && PendingHLines.empty())
        return;
    const TReportPen saved = pen_;
    const bool wasSuspended = LineMergeSuspended;
    // Suspending merging lets the MoveTo/LineTo calls below reach the page, instead of being
    // queued back into these lists.
    LineMergeSuspended = true;
    // Queued positions include the origin at the time they were queued. Subtracting the current
    // origin gives the values MoveTo and LineTo add the origin back to.
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    // The lists are emptied, and the pen and suspension restored, on every exit from this method,
    // including when drawing throws.
    struct Restore {
        TBaseReport& report;
        TReportPen pen;
        bool suspended;
        ~Restore()
        {
            report.PendingVLines.clear();
            report.PendingHLines.clear();
            report.LineMergeSuspended = suspended;
            try {
                report.ApplyPen(pen);
            } catch (...) {
                // The canvas is gone with the job that failed; there is no pen left to restore.
            }
        }
    } restore{*this, saved, wasSuspended};
    for (const TPendingLine& line : PendingVLines) {
        ApplyPen(line.Pen);
        MoveTo(line.Pos - ox, line.Start - oy);
        LineTo(line.Pos - ox, line.End - oy);
    }
    for (const TPendingLine& line : PendingHLines) {
        ApplyPen(line.Pen);
        MoveTo(line.Start - ox, line.Pos - oy);
        LineTo(line.End - ox, line.Pos - oy);
    }
}

} // namespace report
