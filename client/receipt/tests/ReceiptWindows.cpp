// A user at the receipt's windows in tests: its preview closed, or printed on the "PDF" printer and saved.
#include "ReceiptWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace client::testing {

// Each of these three names is compared with a window's object name, by ModalAnswerer expectations
// and by OpenWindow below.
QString ReceiptPreviewWindow()
{
    return QStringLiteral("fqorRelPreviewForm");
}

QString ReceiptPrintWindow()
{
    return QStringLiteral("fqorRelSetupForm");
}

QString ReceiptSaveWindow()
{
    return QStringLiteral("dlgSalvarRecibo");
}

QWidget* OpenWindow(const QString& name)
{
    // Only a visible window counts, so one that is hidden but still exists is passed over; if
    // several match, the first in topLevelWidgets order is returned.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

void ClosePreview(testsupport::ModalAnswerer& answerer, std::function<void(QWidget*)> whileOpen)
{
    answerer.expect(ReceiptPreviewWindow(), [whileOpen](QWidget* preview) {
        if (whileOpen)
            whileOpen(preview);
        // The close is posted with a zero timer so that the answerer's callback returns first;
        // because the preview is the timer's context, the close is dropped if the preview is
        // destroyed before it runs.
        QTimer::singleShot(0, preview, [preview] { preview->close(); });
    });
}

void PrintFromPreview(testsupport::ModalAnswerer& answerer, const std::string& file,
                      std::function<void(QWidget*)> whileOpen)
{
    answerer.expect(ReceiptPreviewWindow(), [whileOpen](QWidget* preview) {
        if (whileOpen)
            whileOpen(preview);
        // The print button is clicked from the event loop, not inside the callback; the print
        // window and the save window that follow are answered by the two expectations registered
        // below.
        QTimer::singleShot(0, preview, [preview] { testsupport::ModalAnswerer::clickChild(preview, "SBPrint"); });
    });
    answerer.click(ReceiptPrintWindow(), "OKBB");
    answerer.expect(ReceiptSaveWindow(), [file](QWidget* window) {
        SaveReceiptAs(window, file);
        // After saving, the preview is looked up by name when the event loop resumes, rather than
        // held by pointer, and nothing happens if none is visible then.
        QTimer::singleShot(0, [] {
            if (QWidget* preview = OpenWindow(ReceiptPreviewWindow()))
                preview->close();
        });
    });
}

void SaveReceiptAs(QWidget* saveWindow, const std::string& file)
{
    auto* dialog = qobject_cast<QFileDialog*>(saveWindow);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvar o recibo em PDF"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("&Salvar"));
    // The path is split as a user would type it: for "/tmp/a/recibo.pdf" the folder becomes
    // "/tmp/a" and the name field gets "recibo", without the extension.
    dialog->setDirectory(QString::fromStdString(std::filesystem::path(file).parent_path().string()));
    dialog->findChild<QLineEdit*>("fileNameEdit")
        ->setText(QString::fromStdString(std::filesystem::path(file).stem().string()));
    static_cast<QDialog*>(dialog)->accept();
}

std::string ReceiptArtifact(const std::string& name)
{
    // TIRN_ARTIFACT_DIR chooses the base folder, with the current folder's "artifacts" as the
    // default; "receipt" is always appended, and mkpath creates any missing parents.
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts") + "/receipt";
    QDir().mkpath(folder);
    const std::string file = (folder + "/" + QString::fromStdString(name) + ".pdf").toStdString();
    // Removing an earlier file means any file found there afterwards was written by this run; a
    // missing file is not an error here.
    std::filesystem::remove(file);
    return file;
}

} // namespace client::testing
