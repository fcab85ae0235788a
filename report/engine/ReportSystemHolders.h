// The report system's settings holders: printer-side report settings, preview settings and stream settings.
#pragma once

#include "ReportDefs.h"

#include "platform/GdiCanvas.h"

#include <string>
#include <vector>

class QIODevice;

namespace report {

class TBaseReport;
class TFilePreview;

// The state a window of the report system opens in.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// Printer-side settings copied onto every engine of a run. Lengths in `Units`.
class TSystemPrinter {
public:
    int Copies = 1;
    std::int32_t FirstPage = 1;
    std::int32_t LastPage = 9999;
    TLineHeightMethod LineHeightMethod = lhmFont;
    int LinesPerInch = 6;
    double MarginBottom = 0, MarginLeft = 0, MarginRight = 0, MarginTop = 0;
    TOrientation Orientation = poPortrait;
    double ScaleX = 100.0, ScaleY = 100.0;
    std::string StatusFormat = "Printing page %p";
    std::vector<std::string> StatusText;
    TBKMode TextBKMode = bkTransparent;
    // Written by the setup windows.
    bool Collate = false;
    std::uint8_t Duplex = 0;

    int GetTabShade() const { return tabShade_; }
    void SetTabShade(int shade); // held to 0..100
    const TTitleString& GetTitle() const { return title_; }
    void SetTitle(const std::string& title); // cut to 31 characters
    TPrintUnits GetUnits() const { return units_; }
    // Inch, mm, cm and point set their factor; unUser keeps the factor there is.
    void SetUnits(TPrintUnits units);
    double GetUnitsFactor() const { return unitsFactor_; }
    // A factor above 0 names its units (anything but 1, 25.4, 2.54 and 72 is unUser); 0 or less is ignored.
    void SetUnitsFactor(double factor);

    // Copies, pages, line height, margins, orientation, scale, status, shading, title and units onto
    // the engine; collate and duplex only when a printer is installed.
    void AssignToReport(TBaseReport& engine) const;

private:
    int tabShade_ = 0;
    TTitleString title_ = "VeveviVevidev Report";
    TPrintUnits units_ = unInch;
    double unitsFactor_ = 1.0;
};

// The preview window's size and the preview's settings.
class TSystemPreview {
public:
    int FormWidth = 615;
    int FormHeight = 450;
    TWindowState FormState = wsNormal;
    double GridHoriz = 0; // inches between grid lines; 0: none
    platform::GdiPen GridPen;
    double GridVert = 0;
    TMarginMethod MarginMethod = mmFixed;
    double MarginPercent = 0;
    int PagesWide = 1, PagesHigh = 1;
    int PageInc = 1;
    TRulerType RulerType = rtNone;
    int ZoomInc = 10;

    bool GetMonochrome() const { return monochrome_; }
    // Refused with a message while ShadowDepth is above 0.
    void SetMonochrome(bool on);
    int GetShadowDepth() const { return shadowDepth_; }
    // A depth above 0 is refused with a message while Monochrome is on.
    void SetShadowDepth(int pixels);
    double GetZoomFactor() const { return zoomFactor_; }
    // Percent, held to 10..200; a negative value asks the preview for a fit (see TFilePreview) and passes.
    void SetZoomFactor(double percent);

    void AssignToPreview(TFilePreview& preview) const;

private:
    bool monochrome_ = false;
    int shadowDepth_ = 0;
    double zoomFactor_ = 100.0;
};

// Where the run's report stream lives and how it is recorded.
class TSystemFiler {
public:
    TAccuracyMethod AccuracyMethod = amPositioning;
    std::string FileName;
    std::string StatusFormat = "Generating page %p";
    std::vector<std::string> StatusText;
    TStreamMode StreamMode = smMemory;
    // What smMemory runs write to and read from; set by the report system, never owned.
    QIODevice* Stream = nullptr;
    // Text output skips the search for inline format codes.
    bool IgnoreFormatCodes = false;

    // The stream settings onto a stream writer, or onto a player or preview (smMemory is handed on
    // as smUser over Stream); other engines get only the format-code flag.
    void AssignToReport(TBaseReport& engine) const;
};

} // namespace report
