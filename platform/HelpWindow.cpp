// The help window: a browser over the help document, one per program.
#include "platform/HelpWindow.h"

#include "platform/ScreenPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {

QPointer<HelpWindow>& current()
{
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow::HelpWindow()
    : browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setObjectName(QStringLiteral("HelpText"));
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(600, 520);
    platform::keepOnScreen(*this, platform::ScreenPosition::Kept);
}

HelpWindow* HelpWindow::Current()
{
    return current();
}

HelpWindow* HelpWindow::Show(const QString& file, const QString& topic)
{
    QPointer<HelpWindow>& window = current();
    if (window && window->isHidden())
        window = nullptr; // closed by the user: it deletes itself
    if (!window)
        window = new HelpWindow;
    // A window is shut off from input while a modal one is open, unless the modal one owns it.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner && owner != window->parentWidget() && owner != window) {
        window->setParent(owner, Qt::Window);
        owner->installEventFilter(window);
    }
    window->openAt(file, topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window that owned the help closes: the help stays open on its own.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        const bool shown = isVisible();
        setParent(nullptr, Qt::Window);
        if (shown)
            show();
    }
    return false;
}

void HelpWindow::openAt(const QString& file, const QString& topic)
{
    const QUrl document = QUrl::fromLocalFile(file);
    if (browser_->source().adjusted(QUrl::RemoveFragment) != document)
        browser_->setSource(document);
    if (topic.isEmpty() || topic == QLatin1String("Contents"))
        browser_->verticalScrollBar()->setValue(0); // the beginning, where the contents are
    else
        browser_->scrollToAnchor(topic);
    setWindowTitle(browser_->documentTitle().isEmpty() ? QStringLiteral("Ajuda") : browser_->documentTitle());
}

} // namespace platform
