// Glyph layout, per-state glyph images and caption drawing of the colour button.
#include "foundation/ButtonGlyph.h"

#include "foundation/GlyphCache.h"

#include <QPainter>
#include <algorithm>

namespace foundation {

namespace {

QRgb rgbOf(TColor color)
{
    return ToQColor(color).rgb();
}

// The colour a bitmap treats as see-through: that of its bottom-left pixel.
TColor bitmapTransparentColor(const QImage& bitmap)
{
    return FromQColor(bitmap.pixelColor(0, bitmap.height() - 1));
}

} // namespace

TButtonGlyph::TButtonGlyph()
{
    // Obtains the shared glyph cache up front, so it is in place before any state image is built.
    TGlyphCache::shared();
}

TButtonGlyph::~TButtonGlyph()
{
    // State images are returned before the cache is asked to release itself, so the list this
    // glyph held goes back first.
    Invalidate();
    TGlyphCache::releaseIfEmpty();
}

void TButtonGlyph::SetGlyph(const QImage& bitmap)
{
    // Any state images of the old bitmap are dropped before the new bitmap is stored.
    Invalidate();
    source_ = bitmap;
    // A bitmap without pixels has no glyphs: its width tells nothing about their number.
    if (bitmap.height() == 0 || bitmap.width() == 0) {
        source_ = QImage();
        return;
    }
    transparentColor_ = bitmapTransparentColor(bitmap);
    // Glyphs are square frames side by side. A 64 x 16 bitmap gives 4 glyphs, and an 80 x 16 one
    // (5) falls back to 1. A 50 x 16 one is not a whole multiple, so it keeps the current count.
    if (bitmap.width() % bitmap.height() == 0) {
        const int count = bitmap.width() / bitmap.height();
        numGlyphs_ = count < 5 ? count : 1;
    }
}

void TButtonGlyph::SetNumGlyphs(int count)
{
    // Non-positive counts are ignored, and an unchanged count keeps the images already built.
    if (count <= 0 || count == numGlyphs_)
        return;
    Invalidate();
    numGlyphs_ = count;
}

void TButtonGlyph::Invalidate()
{
    // Each built state image is deleted from the list and its slot reset to -1, so BuildStateImage
    // rebuilds it when next asked.
    for (int& index : indexes_) {
        if (index != -1 && list_)
            list_->Delete(index);
        index = -1;
    }
    // The list is handed back only while the shared cache still exists; the pointer is cleared
    // either way.
    if (list_ && TGlyphCache::exists())
        TGlyphCache::shared().ReturnList(list_);
    list_ = nullptr;
}

QSize TButtonGlyph::subImagePixels() const
{
    if (source_.isNull())
        return {0, 0};
    // Each glyph gets an equal share of the width: a 96 x 32 source with 3 glyphs gives 32 x 32.
    return {source_.width() / numGlyphs_, source_.height()};
}

QSize TButtonGlyph::imageSize() const
{
    // Continuing that example at device pixel ratio 2, the glyph is laid out as 16 x 16.
    return (QSizeF(subImagePixels()) / source_.devicePixelRatio()).toSize();
}

QImage TButtonGlyph::disabledSilhouette(const QImage& sub) const
{
    const QRgb transparent = rgbOf(transparentColor_);
    // Builds an embossed silhouette from a single glyph. The image is the face colour everywhere,
    // then gets a light copy of the glyph's shape offset by step, then a dark copy in place.
    QImage image(sub.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(sub.devicePixelRatio());
    image.fill(rgbOf(faceColor_));
    // The highlight lies one of the screen's logical pixels below and right of the shadow.
    const int step = std::max(1, qRound(sub.devicePixelRatio()));
    const QRgb highlight = rgbOf(LightenColor(faceColor_, 96));
    const QRgb shadow = rgbOf(DarkenColor(faceColor_, 48));
    // Alpha is forced to opaque, so the comparison with the transparent colour ignores it.
    auto inGlyph = [&](int x, int y) { return (sub.pixel(x, y) | 0xFF000000) != transparent; };
    // The highlight pass runs first, so the shadow pass overwrites it where both land. Highlight
    // pixels that would fall outside the image are skipped.
    for (int y = 0; y < sub.height(); ++y)
        for (int x = 0; x < sub.width(); ++x)
            if (inGlyph(x, y) && x + step < image.width() && y + step < image.height())
                image.setPixel(x + step, y + step, highlight);
    for (int y = 0; y < sub.height(); ++y)
        for (int x = 0; x < sub.width(); ++x)
            if (inGlyph(x, y))
                image.setPixel(x, y, shadow);
    return image;
}

QImage TButtonGlyph::disabledFromSecond(const QImage& sub) const
{
    // Recolours the second glyph pixel by pixel. White becomes the highlight, 128 grey the shadow
    // and the transparent colour the face; any other pixel keeps its colour.
    QImage image = sub.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = rgbOf(transparentColor_);
    const QRgb highlight = rgbOf(LightenColor(faceColor_, 96));
    const QRgb shadow = rgbOf(DarkenColor(faceColor_, 48));
    const QRgb face = rgbOf(faceColor_);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(255, 255, 255))
                image.setPixel(x, y, highlight);
            else if (pixel == qRgb(128, 128, 128))
                image.setPixel(x, y, shadow);
            else if (pixel == transparent)
                image.setPixel(x, y, face);
        }
    }
    return image;
}

int TButtonGlyph::BuildStateImage(TButtonState state, TColor color)
{
    // The face colour is stored before any early return. So this call also retints what later
    // disabled images and captions use, even when no image is built.
    faceColor_ = ColorToRGB(color);
    // With fewer than three glyphs there is no pressed picture, so the down state shares the up
    // image and its slot.
    if (state == bsDown && numGlyphs_ < 3)
        state = bsUp;
    int& index = indexes_[state];
    // An image already built is reused as is; the new face colour does not rebuild it.
    if (index != -1 || source_.isNull())
        return index;
    const QSize size = subImagePixels();
    if (size.width() == 0)
        return -1;
    list_ = TGlyphCache::shared().GetList(size);
    // States past the glyph count use the first glyph: with 2 glyphs the exclusive state (3) shows
    // glyph 0.
    const int sourceIndex = state < numGlyphs_ ? state : 0;
    const QImage sub = source_.copy(sourceIndex * size.width(), 0, size.width(), size.height());
    QImage image;
    // The disabled image comes from the silhouette when there is one glyph, otherwise from the
    // recoloured second glyph.
    if (state != bsDisabled)
        image = sub;
    else if (numGlyphs_ == 1)
        image = disabledSilhouette(sub);
    else
        image = disabledFromSecond(source_.copy(size.width(), 0, size.width(), size.height()));
    // The index kept in indexes_ is what StateImage and later calls look up.
    index = list_->AddMasked(image, clBlack);
    return index;
}

QImage TButtonGlyph::StateImage(TButtonState state) const
{
    if (state == bsDown && numGlyphs_ < 3)
        state = bsUp;
    const int index = indexes_[state];
    return index == -1 || !list_ ? QImage() : list_->image(index);
}

void TButtonGlyph::Draw(platform::GdiCanvas& canvas, const platform::GdiRect& client,
                        const QString& caption, TButtonLayout layout, int margin, int spacing,
                        TButtonState state, bool autoTextColor)
{
    const QSize clientSize(client.width(), client.height());
    const QSize glyphSize = imageSize();
    QSize textSize(0, 0);
    if (!caption.isEmpty()) {
        platform::GdiRect bounds{0, 0, client.width(), 0};
        // Measures the caption within the client width without drawing it; the measured size comes
        // back in bounds.
        canvas.drawText(caption, bounds, platform::DT_CALCRECT);
        textSize = {bounds.width(), bounds.height()};
    }
    // Glyph and text are laid out along the horizontal axis for left and right glyphs, the
    // vertical one otherwise. Across that axis each is centred, rounding up: a 16-pixel glyph in a
    // 25-pixel height starts at 5.
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    QPoint glyphPos, textPos;
    if (horizontal) {
        glyphPos.setY((clientSize.height() - glyphSize.height() + 1) / 2);
        textPos.setY((clientSize.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyphSize.width() + 1) / 2);
        textPos.setX((clientSize.width() - textSize.width() + 1) / 2);
    }
    const int clientLen = horizontal ? clientSize.width() : clientSize.height();
    const int glyphLen = horizontal ? glyphSize.width() : glyphSize.height();
    const int textLen = horizontal ? textSize.width() : textSize.height();
    // With only a glyph or only text there is no gap, so even a -1 spacing becomes 0 and the
    // margin alone places the single item.
    if (textLen == 0 || glyphLen == 0)
        spacing = 0;
    // -1 means computed. Take a 100-pixel axis with a 16 glyph and 40 text. Both -1 gives margin
    // and spacing 14. Margin -1 with spacing 4 centres the pair at margin 20. Margin 5 with
    // spacing -1 gives spacing 19.
    if (margin == -1 && spacing == -1) {
        margin = (clientLen - (glyphLen + textLen)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (clientLen - (glyphLen + spacing + textLen) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (clientLen - (margin + glyphLen) - textLen) / 2;
    }
    int glyphAt = margin, textAt = glyphAt + glyphLen + spacing;
    // For right and bottom glyphs the margin is measured from the far edge, and the text sits
    // before the glyph. With both -1 from the example above: glyph at 100 - 14 - 16 = 70, text at
    // 70 - 14 - 40 = 16.
    if (layout == blGlyphRight || layout == blGlyphBottom) {
        glyphAt = clientLen - margin - glyphLen;
        textAt = glyphAt - spacing - textLen;
    }
    if (horizontal) {
        glyphPos.setX(glyphAt);
        textPos.setX(textAt);
    } else {
        glyphPos.setY(glyphAt);
        textPos.setY(textAt);
    }
    glyphPos += QPoint(client.left, client.top);
    textPos += QPoint(client.left, client.top);

    // The image is built, or reused, for the stored face colour before it is drawn.
    if (BuildStateImage(state, faceColor_) != -1)
        DrawTransparentBitmap(canvas, StateImage(state), glyphPos.x(), glyphPos.y(), transparentColor_);
    if (!caption.isEmpty())
        drawCaption(canvas, {textPos.x(), textPos.y(), textPos.x() + textSize.width(), textPos.y() + textSize.height()},
                    caption, state, autoTextColor);
}

void TButtonGlyph::drawCaption(platform::GdiCanvas& canvas, platform::GdiRect bounds,
                               const QString& caption, TButtonState state, bool autoTextColor)
{
    canvas.brush().clear = true;
    // A disabled caption is engraved: a light copy one pixel down and right, then a darker copy on
    // top at the measured place.
    if (state == bsDisabled) {
        platform::GdiRect shifted{bounds.left + 1, bounds.top + 1, bounds.right + 1, bounds.bottom + 1};
        canvas.setTextColor(ToQColor(LightenColor(faceColor_, 96)));
        canvas.drawText(caption, shifted, 0);
        canvas.setTextColor(ToQColor(DarkenColor(faceColor_, 96)));
        canvas.drawText(caption, bounds, 0);
        return;
    }
    if (autoTextColor)
        canvas.setTextColor(IsLightColor(faceColor_) ? Qt::black : Qt::white);
    canvas.drawText(caption, bounds, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

} // namespace foundation
