// A report drawn onto a real canvas: the printer's page or a preview bitmap, in device pixels.
#pragma once

#include "ReportBase.h"

#include <QPoint>
#include <array>
#include <string>

namespace report {

class TCanvasReport : public TBaseReport {
public:
    explicit TCanvasReport(TOutputKind kind) : TBaseReport(kind) {}

    // Text on the current line (X in inches); text with format blocks changes the font between runs.
    void PrintCenter(const std::string& text, double x) override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    // The words of one line spread over the width (user units); a text without blanks letter by letter.
    void PrintBlock(const std::string& text, double x, double width) override;
    void ShadeRect(double x1, double y1, double x2, double y2) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    void RoundRect(double x1, double y1, double x2, double y2, double width, double height) override;
    void Polygon(const std::vector<QPointF>& points) override;
    void Polyline(const std::vector<QPointF>& points) override;
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    // Only a raster canvas can be read: from any other nothing is copied.
    void CopyRect(const platform::GdiRect& dest, platform::GdiCanvas& canvas, const platform::GdiRect& source) override;
    // Raster targets only (a preview page, an image); on a printer's PDF spool nothing is filled.
    void FloodFill(double x, double y, TColor color, int fillStyle) override;
    // Raw bytes for the printer's job, whatever canvas the report draws on; a printer that takes
    // none (the PDF printer) drops them and the status says so.
    void PrintData(const std::string& bytes) override;
    void PrintDataStream(QIODevice& stream, std::int64_t size) override;
    void FillRect(const platform::GdiRect& rect) override;
    void FrameRect(const platform::GdiRect& rect) override;
    void DrawFocusRect(const platform::GdiRect& rect) override;
    void Draw(double x, double y, const QImage& graphic) override;
    void StretchDraw(const platform::GdiRect& rect, const QImage& graphic) override;
    void BrushCopy(const platform::GdiRect& target, const QImage& bitmap, const platform::GdiRect& source,
                   TColor replaced) override;
    void PrintBitmap(double x, double y, double factorX, double factorY, const QImage& bitmap) override;
    void PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& bitmap) override;
    void TextRect(const platform::GdiRect& clip, double x, double y, const std::string& text) override;
    // The report's page switch, then the device's next page (started only when it is printed).
    void NewPage() override;

    // Alignment 0 left, 2 right, 6 centre; the cursor moves as PrintLeft, PrintRight, PrintCenter do.
    void TextOutAligned(const std::string& text, int alignment, double x);
    // Draws the blanks of the gap, then the word ending exactly distance (as TextWidth measures) after the cursor.
    void PrintWordAfterGap(const std::string& word, double distance);

protected:
    // The device's next page, and its metrics read again as they may change with the page.
    void NextDevicePage();
    // Inches to device pixels; positions far beyond any paper are clamped so the result stays an int.
    int DeviceX(double inches) const;
    int DeviceY(double inches) const;
    QPoint DevicePoint(double unitsX, double unitsY) const;
    std::vector<QPoint> DevicePoints(const std::vector<QPointF>& points) const;
    // The corners sorted and moved by the pen's width after the pen style and the frame mode.
    platform::GdiRect AdjustedFrame(QPoint a, QPoint b);
    // Stretched into the target; bitmap mode 1 combines it with what is there (source AND destination).
    void DrawBitmap(const QImage& image, const platform::GdiRect& target);
    // True when the operation must draw: the report prints and its output is not suppressed.
    bool Drawing() const;

private:
    // The four points of an arc, chord or pie converted, and the shape drawn.
    template <typename Shape>
    void ArcShape(const std::array<double, 8>& points, Shape shape);
    void PassThrough(const std::string& bytes);
    void PrintAligned(const std::string& text, int alignment, double x);
    void PrintFormatted(const std::string& text, int alignment, double x);
};

} // namespace report
