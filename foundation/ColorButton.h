// A windowless picture button drawn in any colour in one of eleven face styles.
#pragma once

#include "foundation/ButtonGlyph.h"
#include "foundation/ColorButtonFace.h"
#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"

#include <QAbstractButton>
#include <functional>
#include <string>

namespace foundation {

// Bit flags combined into TButtonOptions; the default set holds every flag but boRepeatable.
enum TButtonOption {
    boShowMouseFocus = 0x1,
    boRepeatable = 0x2,
    boDitherPattern = 0x4,
    boAutoBlackWhiteText = 0x8,
};
using TButtonOptions = unsigned;

class TColorButton : public QAbstractButton {
    Q_OBJECT
public:
    using TClrBtnOwnerDrawEvent =
        std::function<void(TColorButton* sender, platform::GdiCanvas& canvas, platform::GdiRect& rect)>;

    explicit TColorButton(QWidget* owner = nullptr);
    ~TColorButton() override;

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    const QImage& Glyph() const { return glyph_.Glyph(); }
    void SetGlyph(const QImage& bitmap);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TColorButtonStyle Style() const { return style_; }
    void SetStyle(TColorButtonStyle value);
    TButtonOptions Options() const { return options_; }
    void SetOptions(TButtonOptions value);
    const std::string& SoundClick() const { return soundClick_; }
    void SetSoundClick(const std::string& name) { soundClick_ = name; }
    const std::string& SoundMouseOver() const { return soundMouseOver_; }
    void SetSoundMouseOver(const std::string& name) { soundMouseOver_ = name; }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    TButtonState State() const { return state_; }
    bool MouseInControl() const { return mouseInControl_; }
    TButtonGlyph& GlyphObject() { return glyph_; }

    // Called by Paint in place of the face when the style is bsOwnerDraw. Its rect is passed by
    // reference, and what it leaves is where the glyph and caption are drawn.
    TClrBtnOwnerDrawEvent OnOwnerDraw;

    // Plays the click sound, then raises the click (the clicked signal).
    virtual void Click();

signals:
    void doubleClicked();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // RepeatTimer calls timerTick on the button it serves.
    friend class RepeatTimer;
    void Paint(platform::GdiCanvas& canvas);
    void paintLayers(platform::GdiCanvas& canvas, platform::GdiRect rect, TButtonState state);
    bool inside(QPoint p) const;
    void announce();
    void buttonPressed(int group, TColorButton* sender);
    void timerTick();

    // 0 means no group; buttons with the same non-zero index under one parent form a group.
    int groupIndex_ = 0;
    TColor color_ = clBlack;
    TButtonGlyph glyph_;
    // Whether a grouped button stays down; SetDown keeps it false while the group index is 0.
    bool down_ = false;
    // Set from a left press until release; mouse moves and repeat ticks act only while it is set.
    bool dragging_ = false;
    // Copied between members of a group, so the group shares one value.
    bool allowAllUp_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    // -1 for spacing or margin lets the glyph layout compute the value.
    int spacing_ = 4;
    int margin_ = -1;
    // Set while the pointer is over the button with boShowMouseFocus on.
    bool mouseInControl_ = false;
    TColorButtonStyle style_ = bsNew;
    std::string soundClick_;
    std::string soundMouseOver_;
    TButtonOptions options_ = boShowMouseFocus | boDitherPattern | boAutoBlackWhiteText;
    // The look being drawn: bsDown while pressed with the pointer inside, bsExclusive for a button
    // that stays down, bsDisabled when disabled.
    TButtonState state_ = bsUp;
};

} // namespace foundation
