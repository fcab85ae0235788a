// Export of a report system's report to an RTF or HTML document or a report stream file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

class TReportSystem;

enum TExportKind : std::uint8_t { ekNone = 0, ekRTF = 2, ekHTML = 4, ekStream = 8 };

// The kinds an export selection offers, in the order of the save window's file types: the
// selection is a preview window's Tag (2 RTF, 4 HTML, 8 report stream, 6, 10 and 12 two of
// them, 16 all three). Other values offer none.
std::vector<TExportKind> ExportKinds(int selection);

// "Arquivo RTF (*.rtf)", "Arquivo HTML (*.htm)", "Arquivo Binário (*.rpt)".
std::string ExportFilter(TExportKind kind);
// ".rtf", ".htm", ".rpt".
std::string ExportExtension(TExportKind kind);
// How the status line names the format: "RTF", "HTML", "binário".
std::string ExportFormatName(TExportKind kind);

// The file name with the kind's extension: a name whose last part holds a "." has its extension
// replaced, any other gets it appended ("recibo" and "recibo.txt" become "recibo.rpt").
std::string WithExportExtension(const std::string& fileName, TExportKind kind);

// Produces the report again, by every report event of the system, into the file: an RTF or HTML
// document or a report stream, laid out with the system's printer settings (units, margins,
// orientation, line height). True when the file was written; false when the output could not
// start (its message has been shown) or was cancelled. A file that cannot be written raises
// EVeveviVevidev.
bool ExportReport(TReportSystem& system, TExportKind kind, const std::string& fileName);

} // namespace report
