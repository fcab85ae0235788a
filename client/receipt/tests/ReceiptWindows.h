// A user at the receipt's windows in tests: its preview closed, or printed on the "PDF" printer and saved.
#pragma once

#include "ModalAnswerer.h"

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace client::testing {

// Object names of the receipt's preview and of the print window it opens.
QString ReceiptPreviewWindow();
QString ReceiptPrintWindow();
// The "PDF" printer's save window of the library.
QString ReceiptSaveWindow();

// The visible top-level window of that name, or null.
QWidget* OpenWindow(const QString& name);

// The next receipt preview is looked at (`whileOpen`, when given) and closed.
void ClosePreview(testsupport::ModalAnswerer& answerer, std::function<void(QWidget*)> whileOpen = {});

// The next receipt preview is printed on the "PDF" printer, saved as `file` (typed without its
// extension) and closed; `whileOpen` looks at things while the preview is up.
void PrintFromPreview(testsupport::ModalAnswerer& answerer, const std::string& file,
                      std::function<void(QWidget*)> whileOpen = {});

// Answers the "PDF" printer's save window as a user does: `file` typed without its extension,
// in its folder, and saved.
void SaveReceiptAs(QWidget* saveWindow, const std::string& file);

// A fresh path for a printed receipt in build/artifacts/receipt, kept for a look.
std::string ReceiptArtifact(const std::string& name);

} // namespace client::testing
