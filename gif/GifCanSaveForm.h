// The save-confirmation window: replace an existing file, keep it, or pick another name.
#pragma once

#include <QDialog>
#include <QString>

class QFileDialog;
class QLabel;
class QPushButton;

namespace gif {

class TCanSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCanSaveDialog(QWidget* owner = nullptr);

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    QFileDialog* SaveDialog() const { return saveDialog_; }

    // "&Troque o nome": the save dialog proposes the current name; accepting it closes this
    // window with result 1 and the chosen name, cancelling closes it with result 3.
    void SaveAsButtonClick();

private:
    QPushButton* AddButton(const char* name, const QString& caption, int x);

    QFileDialog* saveDialog_;
    QString fileName_;
};

} // namespace gif
