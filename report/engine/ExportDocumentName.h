// The name of the exported document in the preview's status messages.
#pragma once

#include <string>

namespace report {

// Process-wide; empty unless a program names its document ("Salvando o recibo no formato RTF...").
extern std::string ExportDocumentName;

} // namespace report
