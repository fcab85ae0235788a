// The GIF subsystem's warning window: a text across the top and two hidden answers, OK and Continue.
#include "gif/GifWarningForm.h"

#include "platform/ScreenPlacement.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

namespace gif {

TWarningForm::TWarningForm(QWidget* owner)
    : QDialog(owner), memo_(new QTextEdit(this))
{
    setObjectName("WarningForm");
    setWindowTitle("Warning !");
    // The fixed-size hint and setFixedSize keep the absolute child geometries below valid.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(502, 173);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);

    memo_->setObjectName("Memo1");
    // The text fills the top 121 pixels, and the buttons sit below it at y 134.
    memo_->setGeometry(0, 0, 502, 121);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setAcceptRichText(false);
    QFont font("MS Sans Serif");
    font.setPixelSize(17);
    memo_->setFont(font);
    QPalette colours = memo_->palette();
    // The text area takes the button face colour, so the text reads like a label on the dialog
    // rather than an edit field.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, Qt::black);
    memo_->setPalette(colours);
    // The document's own alignment, so every paragraph is centred, also those set or typed later.
    QTextOption centred = memo_->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    memo_->document()->setDefaultTextOption(centred);

    okButton_ = AddButton("OKButton", "OK", ResultOK);
    okButton_->setDefault(true);
    continueButton_ = AddButton("ContinueButton", "Continue", ResultContinue);
}

QPushButton* TWarningForm::AddButton(const char* name, const QString& caption, int result)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Both buttons get the same place, centred in the 502-pixel width (213 + 75 + 214), so showing
    // both at once would overlap them.
    button->setGeometry(213, 134, 75, 25);
    // With autoDefault off, focusing Continue does not take the default role away from OK.
    button->setAutoDefault(false);
    button->hide();
    // result is captured by value, so each button ends the dialog with its own code: 1 for OK, 2
    // for Continue.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

void TWarningForm::reject()
{
    // Maps a close to ResultContinue instead of QDialog's 0, so callers only ever see 1 or 2.
    done(ResultContinue);
}

void TWarningForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is handled here instead of by QDialog, whose handling would call reject and answer
    // Continue even while that button is hidden. Here a hidden or disabled Continue makes Escape
    // do nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (continueButton_->isVisible() && continueButton_->isEnabled())
            continueButton_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace gif
