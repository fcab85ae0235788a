// The window that asks where the "PDF" printer saves a printed receipt.
#pragma once

#include <string>

namespace client {

// Asks, in a save window named "dlgSalvarRecibo", for the PDF file of a job with this title,
// offering "<title>.pdf" in the folder the user last saved into while the program runs, else in
// the documents folder, else at home; ".pdf" is added to a name without an extension. Empty when
// the user cancels (the job is then not saved).
std::string AskReceiptFileName(const std::string& title);

// Makes the question above the one the "PDF" printer asks for every job of this library.
void InstallReceiptSaveWindow();

} // namespace client
