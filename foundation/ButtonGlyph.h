// The picture of a colour button and its images for each button state.
#pragma once

#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>

namespace foundation {

class TGlyphList;

enum TButtonState { bsUp = 0, bsDisabled = 1, bsDown = 2, bsExclusive = 3 };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const QImage& Glyph() const { return source_; }
    void SetGlyph(const QImage& bitmap);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int count);
    TColor TransparentColor() const { return transparentColor_; }
    TColor FaceColor() const { return faceColor_; }

    // Builds (or reuses) the image shown for `state` on a face of `color`; -1 without a glyph.
    int BuildStateImage(TButtonState state, TColor color);
    // The built image of `state`; null when there is none.
    QImage StateImage(TButtonState state) const;
    // Releases every state image and the list holding them.
    void Invalidate();

    void Draw(platform::GdiCanvas& canvas, const platform::GdiRect& client, const QString& caption,
              TButtonLayout layout, int margin, int spacing, TButtonState state, bool autoTextColor);

    std::function<void()> OnChange;

private:
    // One state's image in the source's own pixels, and in the screen's logical pixels, where the
    // button lays it out: a source made for a sharper screen carries its device pixel ratio.
    QSize subImagePixels() const;
    QSize imageSize() const;
    QImage disabledSilhouette(const QImage& sub) const;
    QImage disabledFromSecond(const QImage& sub) const;
    void drawCaption(platform::GdiCanvas& canvas, platform::GdiRect bounds, const QString& caption,
                     TButtonState state, bool autoTextColor);

    QImage source_;
    TGlyphList* list_ = nullptr;
    std::array<int, 4> indexes_{-1, -1, -1, -1};
    TColor transparentColor_ = clOlive;
    int numGlyphs_ = 1;
    TColor faceColor_ = clBtnFace;
};

} // namespace foundation
