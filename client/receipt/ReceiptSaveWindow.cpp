// The window that asks where the "PDF" printer saves a printed receipt.
#include "client/receipt/ReceiptSaveWindow.h"

#include "report/device/PdfPrinter.h"
#include "platform/ScreenPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace client {

std::string AskReceiptFileName(const std::string& title)
{
    QString name = QString::fromStdString(title).replace('/', '_').trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Recibo");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Salvar o recibo em PDF"),
                       QDir(folder).filePath(name + ".pdf"), QStringLiteral("Arquivo PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSalvarRecibo"));
    platform::keepOnScreen(dialog, platform::ScreenPosition::Kept);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void InstallReceiptSaveWindow()
{
    report::PdfPrinter::SetProgramFileNameQuery(AskReceiptFileName);
}

} // namespace client
