// The pictures on the report windows' buttons, drawn for this system.
#pragma once

#include <QIcon>
#include <QString>

namespace report {

// A 16 x 16 glyph (with a sharp double-resolution form) by name: "ZoomIn", "ZoomOut",
// "ZoomPageWidth", "ZoomPage", "PrevPage", "NextPage", "FirstPage", "LastPage", "Print", "Save",
// "Done", "Printer", "Folder", "OK", "Cancel". Disabled buttons grey it themselves. Null for an unknown name.
QIcon ReportGlyph(const QString& name);

} // namespace report
