// The GIF subsystem's warning window: a text across the top and two hidden answers, OK and Continue.
#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace gif {

// Nothing in the program opens this window; it is carried as the subsystem's own.
class TWarningForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultOK = 1;
    static constexpr int ResultContinue = 2;

    explicit TWarningForm(QWidget* owner = nullptr);

    QTextEdit* Memo() const { return memo_; }
    QPushButton* OKButton() const { return okButton_; }
    QPushButton* ContinueButton() const { return continueButton_; }

    // Closing from the title bar answers as the cancel button does.
    void reject() override;

protected:
    // Escape clicks the cancel button, but only one the user could click.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(const char* name, const QString& caption, int result);

    QTextEdit* memo_;
    QPushButton* okButton_;
    QPushButton* continueButton_;
};

} // namespace gif
