// Answers modal windows in tests by object name, with a watchdog so a stuck
// modal fails the test instead of hanging the run.
#pragma once

#include "Awaiting.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QElapsedTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

// A modal window the answerer does not answer fails the test with its texts and is ended: at once
// when no window is expected, else once it has been the modal window for the watchdog. From such a
// failure on, or from a window refused or turned away, the test has left its plan: the answerer
// then waits for no window, and ends at once every modal window its queue does not answer, those
// answered always included, so a test that went wrong fails within moments of the step that did.
class ModalAnswerer : public QObject {
public:
    using Action = std::function<void(QWidget* window)>;

    explicit ModalAnswerer(std::chrono::milliseconds watchdog = std::chrono::seconds(20));
    ~ModalAnswerer() override;

    // The next modal window must be named `window`; `action` answers it.
    void expect(const QString& window, Action action);
    // The next modal window must be named `window`; its child `button` is clicked (see clickChild).
    void click(const QString& window, const QString& button);
    // Answers every modal window named `window` that appears, for the whole test. Such a window is
    // the modal window at most the watchdog at a stretch (one that its answer should have closed by
    // then, say): past that it fails the test with its texts and is ended.
    void always(const QString& window, Action action);
    // Every modal window named `window` that appears fails the test with its texts and is closed at
    // once, so the test goes on to its end instead of waiting for the watchdog.
    void refuse(const QString& window);
    // For an answer that finds another window than it expects (an error instead of a question,
    // say): fails the test with `why` and the window's texts and closes the window at once.
    void turnAway(QWidget* window, const std::string& why);
    // A window named `window` that the answerer ends is stopped with its child `button` when a user
    // could press that, and closed when not: closing a window that is busy may first ask whether to
    // stop, a question the test did not plan for.
    void stopWith(const QString& window, const QString& button);
    // A window named `window` never comes and goes by itself (a message, say): one that comes while
    // the test expects another window is not the one awaited (an error in place of the window the
    // last answer should have opened), and is ended at once instead of after the watchdog.
    void onlyInTurn(const QString& window);

    // Object names of the modal windows answered so far, in order.
    const QStringList& seen() const { return seen_; }
    // Texts of every label of each answered window, joined by "\n" (for message checks).
    const QStringList& texts() const { return texts_; }
    int pending() const { return static_cast<int>(queue_.size()); }

    // Clicks the child `name` of `window` as a user would, with the mouse at its centre. A child
    // that is not itself a button has its first descendant button clicked (a round caption
    // button is clicked on its round face). A button the user could not click (hidden, disabled,
    // behind a modal window, reaching outside its window, covered at its centre) or that takes
    // the click without clicking fails the test, naming the window, the button and the reason.
    static void clickChild(QWidget* window, const QString& name);
    // The texts of the window's labels that show any, for a failure that says what it saw.
    static QStringList labelTexts(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Expectation {
        QString window;
        Action action;
    };
    void poll();
    void answer(QWidget* modal, const Action& action);
    // Fails the test with `why` and the window's texts; the test is off its plan from here.
    void fail(const QWidget& window, const std::string& why);
    // Fails the test as `fail` does and ends the window (see stopWith).
    void end(QWidget* modal, const std::string& why);
    static void dismiss(QWidget* modal);
    const Expectation* answeredAlways(const QWidget& modal) const;
    // Keeps `modal` in `windows` until it is hidden.
    void watchUntilHidden(std::vector<QPointer<QWidget>>& windows, QWidget* modal);
    static bool holds(const std::vector<QPointer<QWidget>>& windows, const QWidget* modal);
    // Names the window awaited next and the modal window `open` meanwhile (empty: none), for a case
    // that runs past its bound.
    void nameAwaited(const std::string& open);

    std::deque<Expectation> queue_;
    std::vector<Expectation> always_;
    // Buttons that stop a busy window the answerer ends, by window name.
    std::vector<std::pair<QString, QString>> stopButtons_;
    // Windows that are never awaited out of their turn (see onlyInTurn).
    QStringList inTurnOnly_;
    bool offPlan_ = false;
    QStringList seen_;
    QStringList texts_;
    QTimer timer_;
    QWidget* current_ = nullptr;
    // Windows answered and not hidden since: their answer is still running (an OK that prints,
    // say), so they may be the modal window again, while a window of their own closes, without
    // asking for another answer.
    std::vector<QPointer<QWidget>> answering_;
    // Windows ended and not hidden since: their end may take a while (a send finishing its step).
    std::vector<QPointer<QWidget>> ending_;
    QElapsedTimer currentSince_;
    std::chrono::milliseconds watchdog_;
    Awaiting awaiting_;
    std::string openName_;
};

} // namespace testsupport
