// The recording test output: text runs are drawn at the cursor's baseline and logged; lines go through line merging.
#include "RecordingReport.h"

#include "report/device/PrintDevice.h"

#include <QFontMetrics>

namespace report::testing {

void TRecordingReport::Start()
{
    // When failToOpen is set, AbortStart is called before the device begins a document.
    BeginRun([this] {
        if (failToOpen)
            AbortStart();
        Device().BeginDoc();
        Device().NewPage(true);
    });
}

void TRecordingReport::Finish()
{
    EndRun([this] { Device().EndDoc(); });
}

void TRecordingReport::NewPage()
{
    SwitchPage(nullptr, [this] { Device().NewPage(true); });
}

bool TRecordingReport::record(const std::string& text, char how, double x, double width)
{
    CheckPrinting();
    // Suppressed output logs nothing, and the caller skips drawing.
    if (OutputSuppressed())
        return false;
    // Each run takes the cursor's current YPos and page. Only PrintLeft draws; the other kinds are
    // just logged.
    runs.push_back({text, how, x, YPos, width, CurrentPage});
    XPos = x;
    return true;
}

void TRecordingReport::PrintLeft(const std::string& text, double x)
{
    if (!record(text, 'L', x, 0))
        return;
    SelectCanvasFont();
    platform::GdiCanvas& canvas = GetCanvas();
    const int ascent = QFontMetrics(canvas.font()).ascent();
    // Text is transparent, as on the canvas output: the brush a page left behind stays off it.
    const platform::GdiBrush brush = canvas.brush();
    canvas.brush().clear = true;
    // YPos is the baseline, while textOut takes the top of the text, so the ascent is subtracted.
    canvas.textOut(InchesToDeviceX(x), InchesToDeviceY(YPos) - ascent, QString::fromStdString(text));
    canvas.brush() = brush;
    RestoreCanvasFont();
    // The cursor moves from x by the width of the text.
    AdvanceCursor(TextWidth(text));
}

void TRecordingReport::PrintCenter(const std::string& text, double x)
{
    record(text, 'C', x, 0);
}

void TRecordingReport::PrintRight(const std::string& text, double x)
{
    record(text, 'R', x, 0);
}

void TRecordingReport::PrintBlock(const std::string& text, double x, double width)
{
    record(text, 'B', x, width);
}

void TRecordingReport::ShadeRect(double x1, double y1, double x2, double y2)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    // One is added to the right and bottom so the pixels at x2 and y2 are covered: x1 equal to x2
    // still shades a column one pixel wide.
    GetCanvas().rectangle({UnitsToDeviceX(x1), UnitsToDeviceY(y1), UnitsToDeviceX(x2) + 1, UnitsToDeviceY(y2) + 1});
}

void TRecordingReport::MoveTo(double x, double y)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    penX_ = x;
    penY_ = y;
    RememberPenPosition(x, y);
}

void TRecordingReport::LineTo(double x, double y)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    const double fromX = penX_;
    const double fromY = penY_;
    penX_ = x;
    penY_ = y;
    // When CheckPenPosition holds, nothing is drawn or recorded, but the pen has still moved to
    // the new point.
    if (CheckPenPosition(x, y))
        return;
    platform::GdiCanvas& canvas = GetCanvas();
    const QLine line(UnitsToDeviceX(fromX), UnitsToDeviceY(fromY), UnitsToDeviceX(x), UnitsToDeviceY(y));
    canvas.moveTo(line.x1(), line.y1());
    canvas.lineTo(line.x2(), line.y2());
    lines.push_back(line);
}

} // namespace report::testing
