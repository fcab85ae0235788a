// The program's own help window, for a desktop that has no viewer for help documents.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace platform {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the HTML document at the topic (an anchor of it; "Contents" is its beginning) in the one
    // help window of the program, brought forward. A modal window that is open owns it, so the help
    // stays usable beside it, and lets it go when it closes.
    static HelpWindow* Show(const QString& file, const QString& topic);
    // The open help window, or nullptr.
    static HelpWindow* Current();

    QTextBrowser* Browser() const { return browser_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpWindow();
    void openAt(const QString& file, const QString& topic);

    QTextBrowser* browser_;
};

} // namespace platform
