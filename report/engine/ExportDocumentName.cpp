// The name of the exported document in the preview's status messages.
#include "ExportDocumentName.h"

namespace report {

std::string ExportDocumentName;

} // namespace report
