// The report output that writes a report as one HTML document, optionally framed by a template.
#pragma once

#include "DocumentReport.h"

#include <string>
#include <vector>

namespace report {

// Centred and right texts become one-cell tables, block texts a two-cell table, left texts
// inline runs and tabbed columns a table of cells. There are no pages: page breaks write nothing.
class THTMLFiler : public TDocumentReport {
public:
    THTMLFiler() = default;

    void Start() override;
    void Finish() override;
    void NewPage() override;
    void PrintCenter(const std::string& text, double x) override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    void PrintBlock(const std::string& text, double x, double width) override;
    void ShadeRect(double, double, double, double) override {}
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}
    void Ellipse(double, double, double, double) override {}
    void Rectangle(double, double, double, double) override {}
    void Polygon(const std::vector<QPointF>&) override {}
    void Polyline(const std::vector<QPointF>&) override {}
    void PrintBitmap(double, double, double, double, const QImage&) override {}
    void PrintBitmapRect(double, double, double, double, const QImage&) override {}
    void RoundRect(double, double, double, double, double, double) override {}
    void TextRect(const platform::GdiRect&, double, double, const std::string&) override {}
    // Bytes passed into the document unchanged.
    void PrintData(const std::string& bytes) override { WriteBytes(bytes); }
    void Tab(int left, int right, int top, int bottom, int shade) override;
    // A memo's lines run on inline: a wrapped line keeps the blank it was wrapped at, or its
    // first word would join the last word of the line before.
    void PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs) override;

    std::string ReplaceFileName; // the template
    std::string ReplaceToken;    // marks the report's place in the template
    int ScreenDPI = 96;
    std::string TableAttributes;
    std::string ParagraphAttributes;
    bool UseTrueType = false;

protected:
    void EndOfLine() override;

private:
    enum TextKind { tkCenter, tkLeft, tkRight, tkBlock };

    std::string Pixels(double inches) const;
    bool PreformattedFont() const;
    void WriteFontOpen();
    void WriteFontClose();
    void WriteRun(const std::string& html);
    void WriteCell(const std::string& tag, const std::string& html);
    void WriteText(const std::string& html, TextKind kind, double position, double width);
    void WriteTabCell(const std::string& html, TextKind kind);
    void OpenTabTable();
    void CloseTabTable();
    bool UseTemplate() const;
    void WriteHead();
    void TemplateHead();
    void TemplateTail();

    bool TabTableOpen = false;
    bool CellOpen = false;
    std::vector<std::string> Template; // Windows-1252 lines
    std::size_t TokenLine = 0;
    std::string AfterToken;
};

} // namespace report
