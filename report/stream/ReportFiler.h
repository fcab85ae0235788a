// The report output that records a whole report as a report stream while the report's events run.
#pragma once

#include "ReportStream.h"
#include "report/engine/ReportBase.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QIODevice;
class QPainter;

namespace report {

// Text and fonts are measured on the printer's device, so the recorded layout is the printer's.
// Drawing state (pen, brush, font) is recorded only where it differs from what was written last;
// each page record starts with the whole state, so any page plays alone.
class TReportFiler : public TBaseReport {
public:
    TReportFiler();
    ~TReportFiler() override;

    TAccuracyMethod AccuracyMethod = amAppearance;
    // Written by smFile; the temporary file after an smTempFile run; where smMemory saves to.
    std::string FileName;
    TStreamMode StreamMode = smMemory;
    // The caller's stream for smUser; the filer neither creates nor frees it.
    QIODevice* Stream = nullptr;

    void Start() override;
    void Finish() override;
    void NewPage() override;
    void UncountPage() override;
    platform::GdiCanvas& GetCanvas() override;

    void FontChanged() override;
    void SetFrameMode(std::uint8_t mode) override;
    void SetBKColor(TColor color) override;
    void SetScaleX(double percent) override;
    void SetScaleY(double percent) override;
    void SetTextBKMode(TBKMode mode) override;
    void SetOrientation(TOrientation orientation) override;
    bool SelectBin(const std::string& name) override;
    void UpdateLineHeight() override;
    void OutputToPreviewOnly() override;
    void OutputToPrinterOnly() override;
    void OutputToBoth() override;

    void PrintCenter(const std::string& text, double x) override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    void PrintBlock(const std::string& text, double x, double width) override;
    void ShadeRect(double x1, double y1, double x2, double y2) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    // An empty list of points is refused.
    void Polygon(const std::vector<QPointF>& points) override;
    void Polyline(const std::vector<QPointF>& points) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    // Corner sizes in inches, recorded without the origin.
    void RoundRect(double x1, double y1, double x2, double y2, double width, double height) override;
    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) override;
    void TextRect(const platform::GdiRect& clip, double x, double y, const std::string& text) override;
    void Draw(double x, double y, const QImage& graphic) override;
    void StretchDraw(const platform::GdiRect& rect, const QImage& graphic) override;
    void BrushCopy(const platform::GdiRect& target, const QImage& bitmap, const platform::GdiRect& source,
                   TColor replaced) override;
    void FillRect(const platform::GdiRect& rect) override;
    void FrameRect(const platform::GdiRect& rect) override;
    void DrawFocusRect(const platform::GdiRect& rect) override;
    void FloodFill(double x, double y, TColor color, int fillStyle) override;
    // Another canvas has no meaning in a stream: refused.
    void CopyRect(const platform::GdiRect& dest, platform::GdiCanvas& canvas, const platform::GdiRect& source) override;
    // Raw bytes, unconverted; only the 255 a printer is ever sent are kept.
    void PrintData(const std::string& bytes) override;
    void PrintDataStream(QIODevice& stream, std::int64_t size) override;
    void PrintBitmap(double x, double y, double factorX, double factorY, const QImage& bitmap) override;
    void PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& bitmap) override;
    // Slot i takes the graphic written last; after ReuseGraphic(i) the next graphic refers to it.
    void RegisterGraphic(int index) override;
    void ReuseGraphic(int index) override;
    void UnregisterGraphic(int index) override;

private:
    // The pen as last written; its width in inches.
    struct PenRecord {
        TColor Color = 0;
        std::uint8_t Mode = 0;
        std::uint8_t Style = 0;
        double Width = 0;
    };
    struct FontRecord {
        std::string Name;
        TColor Color = 0;
        std::uint8_t Pitch = 0;
        std::uint8_t Charset = 0;
        double Height = 0;
        bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
        bool Superscript = false, Subscript = false;
        std::int16_t Rotation = 0;
        std::uint8_t Align = 0;
    };

    void OpenOutput();
    void CloseOutput();
    void SaveMemoryStream();
    void ReleaseOutput();
    void WriteFileHeader();
    void CountPage();
    void BeginPageRecord();
    void EndPageRecord(bool last);
    void PatchPageCount();

    // True while a command may be recorded: printing, not suspended, output not suppressed.
    bool Recording() const;
    // CheckPrinting, then Recording; drawing state is brought up to date for the command.
    bool BeginCommand();
    // BeginCommand for an operation that writes a picture.
    bool BeginGraphicCommand();
    void EndCommand();
    void WriteXY(double x, double y);
    // A rectangle in device pixels, as its two corners in inches.
    void WriteRect(const platform::GdiRect& rect);
    // One command of a code and the points that follow it (user units).
    void RecordPoints(std::uint8_t code, std::initializer_list<double> coordinates);
    void RecordRect(std::uint8_t code, const platform::GdiRect& rect);
    void WritePoints(std::uint8_t code, const std::vector<QPointF>& points);
    void RecordText(std::uint8_t code, const std::string& text, double x);
    bool RecordAsBlock(const std::string& text, double x, int alignment);
    void WriteState(std::uint8_t code);
    template <typename T, typename Write>
    void WriteChange(std::uint8_t code, const T& value, T& last, Write write);
    void WriteBrushChanges();
    void WritePenChanges();
    void WriteFontChanges();
    double SampleWidth();
    void WriteOutputCode(std::uint8_t code);
    void WriteGraphic(std::uint8_t kind, const std::string& data);
    std::int32_t& GraphicSlot(const char* operation, int index);
    void ForgetGraphicsFrom(std::int32_t position);

    std::int32_t Position() const;
    void FlushBuffer();
    void PatchLong(std::int32_t position, std::int32_t value);
    void PatchBytes(std::int32_t position, const std::string& bytes);

    TStreamRecordWriter buffer_;
    std::int64_t bufferBase_ = 0; // the output position the buffer's first byte goes to
    QIODevice* output_ = nullptr;
    std::unique_ptr<QIODevice> ownOutput_;
    QByteArray memory_;

    bool suspended_ = false;
    bool forceState_ = false;
    bool pageOpen_ = false; // a page record is written and not yet closed
    std::uint8_t outputCode_ = scOutputBoth; // the selection the report asked for last
    std::uint8_t lastOutputCode_ = scOutputBoth;
    TColor lastBrushColor_ = 0;
    std::uint8_t lastBrushStyle_ = 0;
    bool lastBrushBitmap_ = false;
    PenRecord lastPen_;
    FontRecord lastFont_;
    double penX_ = 0, penY_ = 0; // user units, as MoveTo got them

    std::array<std::int32_t, 10> graphicSlots_{}; // positions of size fields; 0 = empty
    std::int32_t lastGraphicPos_ = 0;
    std::int32_t pendingReuse_ = 0; // what the next graphic refers to; 0 = none
    std::vector<std::int32_t> pageRecords_; // positions of the page records written
    std::int32_t forwardLinkPos_ = 0;
    std::int32_t pageCountPos_ = 0;
    std::int32_t pagesWritten_ = 0;
    std::int32_t pageSequence_ = 0;

    QImage canvasImage_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<platform::GdiCanvas> canvas_;
};

} // namespace report
