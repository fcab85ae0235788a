// The report font: the canvas font the setters edit, its mirror in FontState, the font stack and the cache of realised fonts.
#include "ReportBase.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace report {

namespace {

// The longest font name kept in FontState; FontChanged cuts longer canvas names to this length.
constexpr std::size_t FontNameLength = 60;
// Superscript and subscript are drawn this many times smaller than the line's font.
constexpr double ScriptShrink = 1.667;

// Only the fields that decide a realised font are compared. Colour and Align are left out, so
// fonts that differ only in those share a cache entry, and SelectCanvasFont sets the colour
// separately.
bool sameRealisation(const TFontState& a, const TFontState& b)
{
    return a.Name == b.Name && a.Pitch == b.Pitch && a.Height == b.Height && a.Bold == b.Bold
        && a.Underline == b.Underline && a.Italic == b.Italic && a.StrikeOut == b.StrikeOut
        && a.Rotation == b.Rotation && a.Superscript == b.Superscript && a.Subscript == b.Subscript
        && a.Charset == b.Charset;
}

// Assigns only on a real change, so FontDirty is raised only when a mirrored field differs.
template <typename T>
void mirror(T& field, const T& value, bool& dirty)
{
    if (field != value) {
        field = value;
        dirty = true;
    }
}

} // namespace

void TBaseReport::SetFontName(const std::string& name)
{
    // Name, colour and pitch reach FontState only through FontChanged, which HookFontChange
    // installs as the canvas font's OnChange.
    canvasFont_.Name = name;
    canvasFont_.Changed();
}

void TBaseReport::SetFontColor(TColor color)
{
    canvasFont_.Color = color;
    canvasFont_.Changed();
}

void TBaseReport::SetFontPitch(std::uint8_t pitch)
{
    canvasFont_.Pitch = pitch;
    canvasFont_.Changed();
}

void TBaseReport::SetFontCharset(std::uint8_t charset)
{
    // Charset is also written to FontState directly, so it is mirrored even when the report is
    // unhooked or sync is suspended.
    canvasFont_.Charset = charset;
    FontState.Charset = charset;
    FontDirty = true;
    canvasFont_.Changed();
    FontChanged();
}

void TBaseReport::SetFontSize(double points)
{
    // The negative value is a character height in pixels. With YDPI 96, ScaleY_ 100 and
    // ZoomPercent 100, 12 points give 96*12/72*100*100/10000 = 16, which is stored as -16.
    canvasFont_.Height =
        -static_cast<int>(RoundHalfEven(YDPI * points / 72.0 * ScaleY_ * ZoomPercent / 10000.0));
    canvasFont_.Changed();
}

void TBaseReport::SetFontHeight(double u)
{
    const long pixels = RoundHalfEven(UnitsToInchesY(u) * YDPI * ScaleY_ * ZoomPercent / 10000.0);
    // Never smaller than one pixel, so a tiny or zero height still gives a visible font.
    canvasFont_.Height = -static_cast<int>(std::max(1L, pixels));
    canvasFont_.Changed();
}

void TBaseReport::SetFontStyleBit(std::uint8_t bit, bool on)
{
    if (on)
        canvasFont_.Style |= bit;
    else
        canvasFont_.Style &= static_cast<std::uint8_t>(~bit);
    FontChanged();
}

void TBaseReport::SetBold(bool on)
{
    SetFontStyleBit(fsBold, on);
}

void TBaseReport::SetItalic(bool on)
{
    SetFontStyleBit(fsItalic, on);
}

void TBaseReport::SetUnderline(bool on)
{
    SetFontStyleBit(fsUnderline, on);
}

void TBaseReport::SetStrikeOut(bool on)
{
    SetFontStyleBit(fsStrikeOut, on);
}

void TBaseReport::SetSuperscript(bool on)
{
    // Superscript and subscript exclude each other. Turning one off leaves the other as it was.
    if (on)
        FontState.Subscript = false;
    FontState.Superscript = on;
    FontDirty = true;
    FontChanged();
}

void TBaseReport::SetSubscript(bool on)
{
    if (on)
        FontState.Superscript = false;
    FontState.Subscript = on;
    FontDirty = true;
    FontChanged();
}

void TBaseReport::SetFontRotation(int degrees)
{
    // The remainder keeps its sign: 450 becomes 90 and -90 stays -90.
    FontState.Rotation = static_cast<std::int16_t>(degrees % 360);
    FontDirty = true;
    FontChanged();
}

void TBaseReport::SetFontAlign(std::uint8_t align)
{
    // Align does not mark the font dirty, because it is not part of the cache key.
    FontState.Align = align;
    FontChanged();
}

void TBaseReport::SetFont(const std::string& name, double size)
{
    // A size of zero or less leaves the whole font untouched.
    if (size <= 0)
        return;
    // Sync is suspended so that each setter below does not mirror a half-set font. The single
    // FontChanged at the end mirrors all of it.
    FontSyncSuspended = true;
    SetFontName(name);
    SetFontColor(0);
    SetFontPitch(fpDefault);
    SetFontCharset(1);
    SetFontSize(size);
    SetBold(false);
    SetUnderline(false);
    SetItalic(false);
    SetStrikeOut(false);
    FontSyncSuspended = false;
    FontState.Superscript = FontState.Subscript = false;
    FontState.Rotation = 0;
    FontState.Width = 0;
    FontState.Align = tpBaseline;
    FontChanged();
}

void TBaseReport::FontChanged()
{
    // The previous receiver hears of every change, even while mirroring is suspended.
    if (SavedFontNotify)
        SavedFontNotify();
    if (FontSyncSuspended)
        return;
    const TCanvasFont& font = canvasFont_;
    mirror(FontState.Name, font.Name.substr(0, FontNameLength), FontDirty);
    mirror(FontState.Color, font.Color, FontDirty);
    mirror(FontState.Charset, font.Charset, FontDirty);
    mirror(FontState.Pitch, font.Pitch, FontDirty);
    // The stored height is recomputed only when the pixel count differs from what the stored
    // height rounds to, so a fractional height survives an unchanged round trip. At YDPI 96 and
    // zoom 100, 16 pixels give 16*100/9600 ≈ 0.1667 inch and a Size of 12 points.
    const int pixels = std::abs(font.Height);
    if (pixels != RoundHalfEven(YDPI * FontState.Height * ZoomPercent / 100.0)) {
        FontState.Height = pixels * 100.0 / (YDPI * ZoomPercent);
        FontState.Size = FontState.Height * 72.0;
        FontDirty = true;
    }
    mirror(FontState.Bold, (font.Style & fsBold) != 0, FontDirty);
    mirror(FontState.Italic, (font.Style & fsItalic) != 0, FontDirty);
    mirror(FontState.Underline, (font.Style & fsUnderline) != 0, FontDirty);
    mirror(FontState.StrikeOut, (font.Style & fsStrikeOut) != 0, FontDirty);
}

// Hooking twice keeps the first receiver: the report never becomes its own previous receiver.
void TBaseReport::HookFontChange()
{
    if (!fontHooked_) {
        SavedFontNotify = canvasFont_.OnChange;
        canvasFont_.OnChange = [this] { FontChanged(); };
        fontHooked_ = true;
    }
    FontSyncSuspended = false;
}

void TBaseReport::UnhookFontChange()
{
    if (!fontHooked_)
        return;
    // Gives the canvas font back its earlier receiver. Clearing SavedFontNotify stops FontChanged
    // from forwarding to that receiver.
    canvasFont_.OnChange = SavedFontNotify;
    SavedFontNotify = nullptr;
    fontHooked_ = false;
}

void TBaseReport::SyncCanvasFontHeight()
{
    // Writes the pixel height straight to the canvas font without calling Changed, so no
    // FontChanged follows.
    canvasFont_.Height = -static_cast<int>(RoundHalfEven(YDPI * FontState.Height * ZoomPercent / 100.0));
}

bool TBaseReport::PushFont()
{
    // Inside tab text nothing is pushed and PopFont does nothing, so pushes and pops made there
    // stay paired. The result is always true.
    if (!InTabText)
        FontStack.push_back(FontState);
    return true;
}

bool TBaseReport::PopFont()
{
    if (InTabText)
        return true;
    // An empty stack leaves the font as it is and reports false.
    if (FontStack.empty())
        return false;
    const TFontState saved = FontStack.back();
    FontStack.pop_back();
    ApplyFontState(saved);
    return true;
}

// The height goes back in pixels, the exact inverse of FontChanged, so a scaled report does not
// grow or shrink its font by the scale at every pop.
void TBaseReport::ApplyFontState(const TFontState& state)
{
    FontSyncSuspended = true;
    SetFontName(state.Name);
    SetFontColor(state.Color);
    SetFontPitch(state.Pitch);
    SetFontCharset(state.Charset);
    canvasFont_.Height = -static_cast<int>(RoundHalfEven(YDPI * state.Height * ZoomPercent / 100.0));
    canvasFont_.Changed();
    SetBold(state.Bold);
    SetUnderline(state.Underline);
    SetItalic(state.Italic);
    SetStrikeOut(state.StrikeOut);
    FontSyncSuspended = false;
    // These four have no canvas setter, so they are copied after sync resumes and survive the
    // FontChanged below. FontDirty is forced so that the next selection looks up or realises the
    // restored font.
    FontState.Subscript = state.Subscript;
    FontState.Superscript = state.Superscript;
    FontState.Rotation = state.Rotation;
    FontState.Align = state.Align;
    FontDirty = true;
    FontChanged();
}

bool TBaseReport::FindCachedFont()
{
    for (std::size_t i = 0; i < FontCache.size(); ++i) {
        const TFontState& cached = FontCache[i].state;
        if (!sameRealisation(cached, FontState))
            continue;
        FontState.Handle = cached.Handle;
        FontState.Ascent = cached.Ascent;
        FontState.Descent = cached.Descent;
        FontState.InternalLeading = cached.InternalLeading;
        // CachePosition is one-based and names the slot before the move: a match at index 2 gives
        // 3. rotate then brings the entry to the front, so recent fonts are found first.
        FontState.CachePosition = static_cast<std::int16_t>(i + 1);
        std::rotate(FontCache.begin(), FontCache.begin() + static_cast<std::ptrdiff_t>(i),
                    FontCache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return true;
    }
    return false;
}

// Realised by pixel height with kerning and hinting off; the rotation is left to the outputs,
// which turn the text as they draw it.
void TBaseReport::RealiseFont(platform::GdiCanvas& canvas)
{
    const bool script = FontState.Superscript || FontState.Subscript;
    // A superscript or subscript is realised at the height divided by 1.667, so 0.1667 inch
    // becomes 0.1 inch.
    const double height = script ? FontState.Height / ScriptShrink : FontState.Height;
    const int pixels = static_cast<int>(RoundHalfEven(ZoomPercent / 100.0 * YDPI * height));
    QFont font = platform::GdiCanvas::gdiFont(QString::fromStdString(FontState.Name), -pixels, FontState.Bold,
                                              FontState.Italic);
    font.setUnderline(FontState.Underline);
    font.setStrikeOut(FontState.StrikeOut);
    if (FontState.Pitch == fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter, QFont::PreferOutline);
    }
    // Width is a target average character width. 8 pixels against an average of 10 gives a stretch
    // of 80, clamped to 1..4000, and a width of 0 keeps the natural width.
    const long width = RoundHalfEven(XDPI * FontState.Width * ZoomPercent / 100.0);
    const int average = QFontMetrics(font).averageCharWidth();
    if (width > 0 && average > 0)
        font.setStretch(std::clamp(static_cast<int>(RoundHalfEven(100.0 * width / average)), 1, 4000));

    // The canvas's font is kept so that RestoreCanvasFont can put it back.
    PreviousDCFont = canvas.font();
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    // Metrics go back to inches through YDPI, ScaleY_ and zoom. For a script font they are halved
    // as well.
    const double toInches = 10000.0 / (YDPI * ScaleY_ * ZoomPercent) / (script ? 2.0 : 1.0);
    FontState.Ascent = metrics.ascent() * toInches;
    FontState.Descent = metrics.descent() * toInches;
    FontState.InternalLeading = (metrics.ascent() + metrics.descent() - pixels) * toInches;
    FontState.Handle = font;
    FontState.CachePosition = static_cast<std::int16_t>(FontCache.size());
    // The new font goes to the front of the cache. Its CachePosition is the cache size before the
    // insertion.
    FontCache.insert(FontCache.begin(), FontCacheEntry{FontState});
}

void TBaseReport::SelectCanvasFont()
{
    CheckPrinting();
    platform::GdiCanvas& canvas = GetCanvas();
    if (FontDirty) {
        // A dirty font drops its handle, so a new one is found in the cache or realised. The flag
        // is cleared at once.
        FontState.Handle.reset();
        FontDirty = false;
    }
    if (!FontState.Handle)
        FindCachedFont();
    if (FontState.Handle) {
        PreviousDCFont = canvas.font();
        canvas.setFont(*FontState.Handle);
    } else {
        RealiseFont(canvas);
    }
    // The colour is set on every selection because it is not part of the cache key.
    canvas.setTextColor(foundation::ToQColor(FontState.Color));
}

void TBaseReport::RestoreCanvasFont()
{
    platform::GdiCanvas& canvas = GetCanvas();
    if (PreviousDCFont) {
        canvas.setFont(*PreviousDCFont);
        PreviousDCFont.reset();
    }
    // The text colour returns to the canvas font's colour, not to FontState's colour.
    canvas.setTextColor(foundation::ToQColor(canvasFont_.Color));
}

void TBaseReport::RefreshFont()
{
    // Selecting and then restoring realises the font and fills its metrics without drawing
    // anything. SelectCanvasFont clears FontDirty.
    if (!FontDirty)
        return;
    SelectCanvasFont();
    RestoreCanvasFont();
}

void TBaseReport::FreeFontCache()
{
    // The handle is dropped as well, so no later selection can reuse a font that was freed with
    // the cache.
    FontState.Handle.reset();
    FontCache.clear();
}

} // namespace report
