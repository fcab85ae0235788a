// Answers modal windows in tests by object name, with a watchdog so a stuck
// modal fails the test instead of hanging the run.
#pragma once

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

class ModalAnswerer : public QObject {
public:
    using Action = std::function<void(QWidget* window)>;

    // A modal window open longer than `watchdog` without an answer is closed and
    // reported as a test failure.
    explicit ModalAnswerer(std::chrono::milliseconds watchdog = std::chrono::seconds(20));
    ~ModalAnswerer() override;

    // The next modal window must be named `window`; `action` answers it.
    void expect(const QString& window, Action action);
    // The next modal window must be named `window`; its child `button` is clicked (see clickChild).
    void click(const QString& window, const QString& button);
    // Answers every modal window named `window` that appears, for the whole test.
    void always(const QString& window, Action action);
    // Every modal window named `window` that appears fails the test with its texts and is closed at
    // once, so the test goes on to its end instead of waiting for the watchdog.
    void refuse(const QString& window);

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
    static void dismiss(QWidget* modal);
    bool stillAnswering(const QWidget* modal) const;

    std::deque<Expectation> queue_;
    std::vector<Expectation> always_;
    QStringList seen_;
    QStringList texts_;
    QTimer timer_;
    QWidget* current_ = nullptr;
    // Windows answered and not hidden since: their answer is still running (an OK that prints,
    // say), so they may be the modal window again, while a window of their own closes, without
    // asking for another answer.
    std::vector<QPointer<QWidget>> answering_;
    QElapsedTimer currentSince_;
    std::chrono::milliseconds watchdog_;
};

} // namespace testsupport
