// The message window: its button handlers, the details pane toggle and the cancel rules.
#include "foundation/FormMensagem.h"

#include "foundation/MessageArt.h"
#include "foundation/qorButton.h"
#include "foundation/qorDialogs.h"
#include "platform/Shell.h"

#include <QKeyEvent>

namespace foundation {

TFormMensagem::TFormMensagem(QWidget* owner)
    : QDialog(owner)
{
    setObjectName("FormMensagem");
    // The customize hint keeps only the title and the close button, and the fixed-size hint stops
    // the user from resizing the window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

void TFormMensagem::SetClientHeight(int height)
{
    // The width is kept, and the resize that follows moves the button panel to the new bottom
    // through resizeEvent.
    setFixedSize(width(), height);
    const auto* panel = findChild<QWidget*>("PainelBotoes", Qt::FindDirectChildrenOnly);
    // The details memo is shown only when its bottom lies above the panel's top: with height 250
    // and a panel 40 high, a memo ending at 179 shows and one ending at 215 is hidden.
    if (auto* memo = findChild<QWidget*>("memoDetalhes", Qt::FindDirectChildrenOnly); memo && panel)
        memo->setVisible(memo->geometry().bottom() < height - panel->height());
}

void TFormMensagem::ButtonClick(QObject* sender)
{
    // The handler receives the inner round button, and its parent carries the object name that
    // identifies the button in the table.
    const QObject* button = sender ? sender->parent() : nullptr;
    if (!button)
        return;
    for (int i = 0; i < kMessageButtonCount; ++i) {
        const MessageButtonInfo& info = MessageButtonTable(i);
        if (button->objectName() == QLatin1String(info.name)) {
            // The first entry with that name decides, and an entry whose result is mrNone leaves
            // the window open.
            if (info.result != mrNone)
                done(info.result);
            return;
        }
    }
}

void TFormMensagem::HelpButtonClick(QObject*)
{
    platform::shell().showHelp(helpFile_, std::to_string(helpContext_));
}

void TFormMensagem::DetailsButtonClick(QObject* sender)
{
    auto* round = qobject_cast<TColorButton*>(sender);
    // Any height other than the collapsed one counts as expanded, so a click then collapses the
    // window.
    const bool expand = height() == CollapsedHeight();
    SetClientHeight(expand ? ExpandedHeight() : CollapsedHeight());
    if (round)
        round->SetGlyph(MessageButtonGlyph(MessageButtonTable(expand ? mbDetalhes2 : mbDetalhes).name));
}

void TFormMensagem::reject()
{
    // Only the title bar's close button gets here (Escape is swallowed): it counts as Cancel.
    done(mrCancel);
}

void TFormMensagem::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Escape is swallowed; Escape with a modifier and every other key go on to
    // QDialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormMensagem::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (auto* panel = findChild<QWidget*>("PainelBotoes", Qt::FindDirectChildrenOnly))
        panel->setGeometry(0, height() - panel->height(), width(), panel->height());
}

} // namespace foundation
