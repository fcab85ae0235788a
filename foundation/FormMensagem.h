// The message window built at run time by the message functions.
#pragma once

#include <QDialog>
#include <string>

namespace foundation {

class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormMensagem(QWidget* owner = nullptr);

    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& file) { helpFile_ = file; }

    // Sets the client height, keeping the button panel at the bottom edge.
    void SetClientHeight(int height);

    // Handlers of the round buttons; the sender is the inner round button.
    void ButtonClick(QObject* sender);
    void HelpButtonClick(QObject* sender);
    void DetailsButtonClick(QObject* sender);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int helpContext_ = 0;
    std::string helpFile_;
};

} // namespace foundation
