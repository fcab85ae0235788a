// The push button of the program's own windows: a round colour button with a caption beneath.
#pragma once

#include "foundation/ColorButton.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace foundation {

// Composite widget: the round TColorButton in button_ holds the glyph, colour, down state, group
// index and enabled state that the accessors below forward to, while caption text, hint, default
// flag and click handler live in this object's own fields.
class TqorButton : public QWidget {
    Q_OBJECT
public:
    // Click handlers receive the inner round button as sender; its parent is the TqorButton.
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TqorButton(QWidget* owner = nullptr);

    // SetDefault only stores the flag; CreateMessageDialog sets it on the one button that also
    // receives focus and goes first in the tab order.
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    int RaioBotao() const;
    void SetRaioBotao(int value);
    QString Text() const { return text_; }
    void SetText(const QString& value);
    const QImage& Glyph() const { return button_->Glyph(); }
    void SetGlyph(const QImage& bitmap) { button_->SetGlyph(bitmap); }
    TColor BtnColor() const { return button_->Color(); }
    void SetBtnColor(TColor value) { button_->SetColor(value); }
    int NumGlyphs() const { return button_->NumGlyphs(); }
    void SetNumGlyphs(int value) { button_->SetNumGlyphs(value); }
    QString Hint() const { return hint_; }
    void SetHint(const QString& value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    // The handler may be empty when no SetOnClick call was made, so callers test it before
    // invoking.
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    bool Enabled() const { return button_->isEnabled(); }
    void SetEnabled(bool value);
    bool Down() const { return button_->Down(); }
    void SetDown(bool value) { button_->SetDown(value); }
    int GroupIndex() const { return button_->GroupIndex(); }
    void SetGroupIndex(int value) { button_->SetGroupIndex(value); }

    // Direct access to the two child widgets, for example to compare the sender passed to a click
    // handler with the inner button.
    TColorButton* InnerButton() const { return button_; }
    QLabel* CaptionLabel() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place(QSize size);
    void FontChanged();
    void InnerButtonClick();
    void focusIfPossible();

    TColorButton* button_;
    QLabel* label_;
    // Defaults to false, so a button built without SetDefault never counts as the default one.
    bool default_ = false;
    QString text_;
    QString hint_;
    bool showHint_ = false;
    // Copied in or moved in by SetOnClick; stays empty until then.
    TNotifyEvent onClick_;
};

// The Enter key of the active window clicks its default button; installed by the first button.
void InstallDefaultButtonHook();
void RemoveDefaultButtonHook();
bool DefaultButtonHookInstalled();

} // namespace foundation
