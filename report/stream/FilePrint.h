// The stream player: prints a recorded report page by page, or plays single pages for a preview.
#pragma once

#include "ReportStream.h"
#include "report/engine/CanvasReport.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

class QIODevice;

namespace report {

class TFilePrinter : public TCanvasReport {
public:
    TFilePrinter();
    ~TFilePrinter() override;

    // Where the stream comes from; smUser reads Stream, the others FileName.
    std::string FileName;
    TStreamMode StreamMode = smMemory;
    QIODevice* Stream = nullptr;
    // Set by the preview windows after their setup dialog: the stream's bin, collate, duplex and
    // copies are then not applied.
    bool KeepPrinterSetup = false;

    std::uint16_t GetPageCount();
    // Prints pages first..last (0: from the first, below 1 or beyond the count: to the last);
    // copies 0 keeps the recorded count.
    void PrintRange(int first, int last, int copies);
    void Execute() override { PrintRange(0, 0, 0); }
    // Plays `count` copies into one print job, in the printer's collation: collated, all the
    // pages once per copy; otherwise each page `count` times in a row. For a printer that makes
    // no copies itself but saves each job as a file (one print, one file). %C counts the copies.
    void PrintCopies(int count);
    void Start() override { PrintRange(0, 0, 0); }
    void Finish() override {}

    // Moves to page n through the links; a page beyond the stream lands on the last or first one.
    virtual void GotoPage(std::uint16_t page);
    // Plays page n onto the engine's canvas (draws nothing while output is suppressed).
    virtual void PlayPage(std::uint16_t page);

    int Version() const { return reader_ ? reader_->Version() : 0; }
    double PlayPageWidth() const { return pageWidth_; }
    double PlayPageHeight() const { return pageHeight_; }

protected:
    explicit TFilePrinter(TOutputKind kind);

    bool OpenInput();
    void CloseInput();
    void ReadFileHeader();
    // Starts play at the first page record: no page read yet, links reset.
    void RewindPages();

private:
    void ReadPageRecord();
    void PrintPage(int page);
    void ApplyHeaderToPrinter(const TStreamHeader& header);
    void FinishRange(bool cancelled);
    std::string Expanded(const std::string& recorded) const;
    void Carry(const TStreamCommand& command);
    void CarryDrawing(const TStreamCommand& command);
    void CarryText(const TStreamCommand& command);
    void CarryState(const TStreamCommand& command);
    void CarryFont(const TStreamCommand& command);
    void FitFont(double height, double sampleWidth);
    int PenWidth(double inches) const;

    // Drawing on the canvas (device pixels).
    platform::GdiRect DeviceRect(const TStreamRect& rect) const;
    QImage DecodeGraphic(const TStreamGraphic& graphic) const;

    std::string input_;
    std::unique_ptr<TReportStreamReader> reader_;
    bool inputOpen_ = false;
    std::int32_t prevPagePos_ = 0;
    std::int32_t pagePos_ = 0;
    std::int32_t nextPagePos_ = 0;
    std::int32_t firstPagePos_ = 0;
    double pageWidth_ = 8.5;
    double pageHeight_ = 11;
    std::uint16_t pageCount_ = 0;
    std::uint8_t pendingOrientation_ = poDefault;
    int copiesInJob_ = 1;
};

} // namespace report
