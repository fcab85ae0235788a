// The round caption button: layout of its two children, keyboard, focus and the default button.
#include "foundation/qorButton.h"

#include "platform/ExceptionHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace foundation {

namespace {

int centred(int outer, int inner)
{
    return static_cast<int>(std::nearbyint((outer - inner) / 2.0));
}

// Stands in for the thread keyboard hook: sees Enter before any widget does.
class DefaultButtonFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat())
            return false;
        bool taken = false;
        platform::runGuarded([&] { taken = clickDefault(); });
        return taken;
    }

private:
    static bool clickDefault()
    {
        QWidget* form = QApplication::activeWindow();
        if (!form)
            return false;
        QList<QObject*> controls = form->children();
        if (auto* main = qobject_cast<QMainWindow*>(form); main && main->centralWidget())
            controls += main->centralWidget()->children();
        for (QObject* child : controls) {
            auto* button = qobject_cast<TqorButton*>(child);
            // A disabled or hidden default button cannot be pressed, so Enter goes on its way.
            if (button && button->Default() && button->isEnabled() && button->isVisible()
                && button->InnerButton()->isEnabled()) {
                button->InnerButton()->Click();
                return true;
            }
        }
        return false;
    }
};

// The unit's shut-down removes the filter: a library holding this unit can be unloaded
// while the application lives on, and its filter must not outlive its code.
struct DefaultButtonHook {
    QPointer<DefaultButtonFilter> filter;
    ~DefaultButtonHook()
    {
        if (filter && qApp)
            qApp->removeEventFilter(filter);
        delete filter.data();
    }
};
DefaultButtonHook hook;

QPointer<DefaultButtonFilter>& defaultButtonFilter()
{
    return hook.filter;
}

} // namespace

void InstallDefaultButtonHook()
{
    auto& filter = defaultButtonFilter();
    if (filter || !qApp)
        return;
    // Owned by the application, so it goes with it at shut-down.
    filter = new DefaultButtonFilter(qApp);
    qApp->installEventFilter(filter);
}

void RemoveDefaultButtonHook()
{
    auto& filter = defaultButtonFilter();
    if (!filter)
        return;
    qApp->removeEventFilter(filter);
    delete filter.data();
}

bool DefaultButtonHookInstalled()
{
    return !defaultButtonFilter().isNull();
}

TqorButton::TqorButton(QWidget* owner)
    : QWidget(owner)
    , button_(new TColorButton(this))
    , label_(new QLabel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    resize(40, 40);
    button_->setGeometry(centred(40, 30), 1, 30, 30);
    button_->SetColor(clBtnFace);
    button_->SetStyle(bsEllipse);
    label_->setAlignment(Qt::AlignCenter);
    // The caption keeps its colour when the button is disabled; only the round button greys out.
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, palette.color(QPalette::Active, QPalette::WindowText));
    label_->setPalette(palette);
    label_->setBuddy(this);
    label_->hide();
    label_->installEventFilter(this);
    InstallDefaultButtonHook();
    connect(button_, &QAbstractButton::clicked, this, platform::guard([this] { InnerButtonClick(); }));
}

int TqorButton::RaioBotao() const
{
    return button_->width();
}

void TqorButton::SetRaioBotao(int value)
{
    button_->setGeometry(centred(width(), value), button_->y(), value, value);
}

void TqorButton::SetText(const QString& value)
{
    text_ = value;
    if (value.trimmed().isEmpty()) {
        label_->hide();
        label_->clear();
        return;
    }
    label_->setText(value);
    label_->show();
    FontChanged();
}

void TqorButton::SetHint(const QString& value)
{
    hint_ = value;
    button_->setToolTip(showHint_ ? hint_ : QString());
}

void TqorButton::SetShowHint(bool value)
{
    showHint_ = value;
    button_->setToolTip(showHint_ ? hint_ : QString());
}

void TqorButton::SetEnabled(bool value)
{
    button_->setEnabled(value);
    setEnabled(value);
}

void TqorButton::FontChanged()
{
    if (label_->isHidden())
        return;
    label_->adjustSize();
    const int textWidth = label_->width();
    if (textWidth >= 40)
        resize(textWidth, height());
    else
        resize(40, height());
    place(size());
}

void TqorButton::place(QSize size)
{
    button_->move(centred(size.width(), button_->width()), button_->y());
    label_->move(centred(size.width(), label_->width()), size.height() - label_->height() - 1);
}

void TqorButton::resizeEvent(QResizeEvent*)
{
    place(size());
}

void TqorButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        label_->setFont(font());
        FontChanged();
    }
    QWidget::changeEvent(e);
}

void TqorButton::focusIfPossible()
{
    // Qt has no error for a control that cannot take the focus: the click still goes through.
    if (isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TqorButton::InnerButtonClick()
{
    QPointer<TqorButton> self(this);
    focusIfPossible();
    if (onClick_)
        onClick_(button_);
    if (self)
        update();
}

void TqorButton::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    platform::GdiCanvas canvas(painter);
    canvas.pen().color = ToQColor(clWindowFrame);
    canvas.brush().color = ToQColor(clBtnFace);
    canvas.drawFocusRect({0, 0, width(), height()});
}

void TqorButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void TqorButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void TqorButton::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        platform::runGuarded([this] { button_->Click(); });
        return;
    }
    e->ignore();
}

void TqorButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A click on the margin around the children only takes the focus.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        focusIfPossible();
}

bool TqorButton::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != label_)
        return false;
    if (e->type() == QEvent::Shortcut) {
        // The caption's accelerator presses the button when it can take the focus.
        if (isEnabled() && isVisible() && button_->isEnabled())
            platform::runGuarded([this] { button_->Click(); });
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        focusIfPossible();
        update();
        return true;
    }
    return false;
}

} // namespace foundation
