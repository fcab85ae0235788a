// A report output for tests: prints on the printer device's canvas and records every run of text and every line.
#pragma once

#include "report/engine/ReportBase.h"

#include <QLine>
#include <string>
#include <vector>

namespace report::testing {

class TRecordingReport : public TBaseReport {
public:
    struct Run {
        std::string text;
        char how; // 'L' left, 'C' centre, 'R' right, 'B' block
        double x; // inches
        double y; // baseline, inches
        double width;
        int page;
    };

    TRecordingReport() : TBaseReport(okPrinter) {}

    void Start() override;
    void Finish() override;
    void NewPage() override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintCenter(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    void PrintBlock(const std::string& text, double x, double width) override;
    void ShadeRect(double x1, double y1, double x2, double y2) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;

    // Makes the next Start fail to open its output, as a missing printer does.
    bool failToOpen = false;
    std::vector<Run> runs;
    std::vector<QLine> lines; // device pixels, as drawn
    std::vector<std::string> events;

private:
    bool record(const std::string& text, char how, double x, double width);
    double penX_ = 0, penY_ = 0; // user units, as MoveTo got them
};

} // namespace report::testing
