// The report output that writes a report as an RTF document instead of pages.
#pragma once

#include "DocumentReport.h"

#include <string>
#include <vector>

namespace report {

// Lines become paragraphs, the kind of text call gives the alignment and tab stops the columns;
// positions are not kept. Lengths are written in twips.
class TRTFFiler : public TDocumentReport {
public:
    TRTFFiler();

    void Start() override;
    void Finish() override;
    void NewPage() override;
    void PrintCenter(const std::string& text, double x) override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    void PrintBlock(const std::string& text, double x, double width) override;
    void ShadeRect(double x1, double y1, double x2, double y2) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Tab(int left, int right, int top, int bottom, int shade) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void Polygon(const std::vector<QPointF>&) override { CheckPrinting(); }
    void Polyline(const std::vector<QPointF>&) override { CheckPrinting(); }
    void PrintBitmap(double, double, double, double, const QImage&) override { CheckPrinting(); }
    void PrintBitmapRect(double, double, double, double, const QImage&) override { CheckPrinting(); }
    void RoundRect(double x1, double y1, double x2, double y2, double, double) override;
    void TextRect(const platform::GdiRect& rect, double x, double y, const std::string& text) override;
    void PrintData(const std::string& bytes) override;
    void PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs) override;

protected:
    void EndOfLine() override;

private:
    long TwipsX(double units) const;
    long TwipsY(double units) const;
    void WriteParagraphStart(std::uint8_t justify);
    void WritePageSettings();
    void WriteTabStops();
    void WriteFontRun();
    std::size_t FontIndex();
    void WriteText(const std::string& text);
    void PrintParagraphText(const std::string& text, std::uint8_t justify);
    bool DrawingSuppressed();
    void BeginShape(const std::string& kind);
    void WriteShapeBox(double x1, double y1, double x2, double y2);
    void WritePen();
    void WriteBrush();
    void WriteClosedShape(const std::string& kind, double x1, double y1, double x2, double y2);
    void WriteDocumentParts();

    std::vector<std::string> FontTable;
    bool ParagraphPending = true;
    bool PageSettingsPending = true;
    bool PageWritten = false; // a page was output, so the next one needs a break
    double CurrentX = 0, CurrentY = 0; // user units
};

} // namespace report
