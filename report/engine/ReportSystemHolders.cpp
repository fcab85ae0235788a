// The report system's settings holders and how they are copied onto the engines of a run.
#include "ReportSystemHolders.h"

#include "ReportBase.h"
#include "foundation/qorDialogs.h"
#include "report/stream/FilePreview.h"
#include "report/stream/ReportFiler.h"

#include <algorithm>

namespace report {

namespace {

// Bounds, in percent, that SetZoomFactor holds a zero or positive zoom to.
constexpr double MinZoom = 10, MaxZoom = 200;

// The first `count` characters of a UTF-8 text, never a part of one.
std::string firstCharacters(const std::string& text, std::size_t count)
{
    // The loop counts lead bytes (any byte not of the form 10xxxxxx) and stops on the lead byte of
    // character count+1, so end is where the kept text stops. For example, "hé!" with count 2
    // stops on the "!" byte at index 3 and gives "hé". A count of 0 gives an empty text, and a
    // text of count characters or fewer is returned whole.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            break;
    }
    return text.substr(0, end);
}

} // namespace

// ---- printer ----

void TSystemPrinter::SetTabShade(int shade)
{
    // Out-of-range shades go to the nearest bound: 120 becomes 100 and -5 becomes 0.
    tabShade_ = std::clamp(shade, 0, 100);
}

void TSystemPrinter::SetTitle(const std::string& title)
{
    // The cut counts whole UTF-8 characters, so a multi-byte character at the limit is kept or
    // dropped entirely, never split.
    title_ = firstCharacters(title, TitleStringLength);
}

void TSystemPrinter::SetUnits(TPrintUnits units)
{
    units_ = units;
    // Each named unit's factor is how many of that unit make an inch. unUser leaves the factor as
    // it was, so a factor set earlier stays in use.
    switch (units) {
    case unInch: unitsFactor_ = 1.0; break;
    case unMM: unitsFactor_ = 25.4; break;
    case unCM: unitsFactor_ = 2.54; break;
    case unPoint: unitsFactor_ = 72.0; break;
    case unUser: break;
    }
}

void TSystemPrinter::SetUnitsFactor(double factor)
{
    // A zero or negative factor leaves both the units and the factor unchanged.
    if (factor <= 0)
        return;
    unitsFactor_ = factor;
    // The comparisons are exact: 25.4 names unMM, but 25.40001 is kept as the factor and names
    // unUser.
    units_ = factor == 1.0    ? unInch
             : factor == 25.4 ? unMM
             : factor == 2.54 ? unCM
             : factor == 72.0 ? unPoint
                              : unUser;
}

// The engine keeps its margins in the units it was given and converts them again when its run
// starts, so setting them before the units is safe.
void TSystemPrinter::AssignToReport(TBaseReport& engine) const
{
    engine.SetCopies(Copies);
    engine.FirstPage = FirstPage;
    engine.LastPage = LastPage;
    engine.LineHeightMethod = LineHeightMethod;
    engine.SetLinesPerInch(LinesPerInch);
    engine.SetMarginBottom(MarginBottom);
    engine.SetMarginLeft(MarginLeft);
    engine.SetMarginRight(MarginRight);
    engine.SetMarginTop(MarginTop);
    engine.SetOrientation(Orientation);
    engine.SetScaleX(ScaleX);
    engine.SetScaleY(ScaleY);
    engine.StatusFormat = StatusFormat;
    engine.SetStatusText(StatusText);
    engine.SetTabShade(tabShade_);
    engine.SetTextBKMode(TextBKMode);
    engine.Title = title_;
    // Only unUser needs its factor sent along. For the named units, the holder's factor is just
    // the fixed one that SetUnits chose.
    engine.SetUnits(units_);
    if (units_ == unUser)
        engine.SetUnitsFactor(unitsFactor_);
    // Collate and duplex are left untouched on an engine that reports no printers.
    if (!engine.NoPrinters()) {
        engine.SetCollate(Collate);
        engine.SetDuplex(Duplex);
    }
}

// ---- preview ----

void TSystemPreview::SetMonochrome(bool on)
{
    // Monochrome and a positive shadow depth exclude each other. Whichever is set first wins, and
    // the other setter shows a message box and keeps its old value. Turning monochrome off is
    // always accepted.
    if (on && shadowDepth_ > 0) {
        foundation::ShowMessage("Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first");
        return;
    }
    monochrome_ = on;
}

void TSystemPreview::SetShadowDepth(int pixels)
{
    // A depth of 0 or less is always accepted, even while monochrome is on.
    if (pixels > 0 && monochrome_) {
        foundation::ShowMessage("Shadows not allowed while monochrome in effect.\rChange Monochrome to false first");
        return;
    }
    shadowDepth_ = pixels;
}

void TSystemPreview::SetZoomFactor(double percent)
{
    // Negative values pass untouched. A value of 0 becomes 10, and 250 becomes 200.
    zoomFactor_ = percent < 0 ? percent : std::clamp(percent, MinZoom, MaxZoom);
}

// The preview refuses monochrome while it still has shadows, so the shadows go first.
void TSystemPreview::AssignToPreview(TFilePreview& preview) const
{
    preview.GridHoriz = GridHoriz;
    preview.GridPen = GridPen;
    preview.GridVert = GridVert;
    preview.MarginMethod = MarginMethod;
    preview.MarginPercent = MarginPercent;
    // The holder's own setters keep shadowDepth_ at 0 or below whenever monochrome_ is on. So in
    // this branch the preview's shadows are cleared before monochrome is requested, and in the
    // other branch monochrome is turned off before any shadows are requested.
    if (monochrome_) {
        preview.SetShadowDepth(shadowDepth_);
        preview.SetMonochrome(true);
    } else {
        preview.SetMonochrome(false);
        preview.SetShadowDepth(shadowDepth_);
    }
    preview.PagesWide = PagesWide;
    preview.PagesHigh = PagesHigh;
    preview.PageInc = PageInc;
    preview.RulerType = RulerType;
    preview.SetZoomFactor(zoomFactor_);
    preview.ZoomInc = ZoomInc;
}

// ---- filer ----

void TSystemFiler::AssignToReport(TBaseReport& engine) const
{
    engine.IgnoreFormatCodes = IgnoreFormatCodes;
    // smMemory becomes smUser, and every other mode passes unchanged. Stream is handed over as the
    // same pointer, so the engine uses the device the holder points to.
    const TStreamMode mode = StreamMode == smMemory ? smUser : StreamMode;
    // A TReportFiler is matched before a TFilePrinter. An engine that is neither gets only
    // IgnoreFormatCodes.
    if (auto* filer = dynamic_cast<TReportFiler*>(&engine)) {
        filer->AccuracyMethod = AccuracyMethod;
        filer->FileName = FileName;
        filer->StatusFormat = StatusFormat;
        filer->SetStatusText(StatusText);
        filer->StreamMode = mode;
        filer->Stream = Stream;
    } else if (auto* player = dynamic_cast<TFilePrinter*>(&engine)) {
        player->FileName = FileName;
        player->StreamMode = mode;
        player->Stream = Stream;
    }
}

} // namespace report
