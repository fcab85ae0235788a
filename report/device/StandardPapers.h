// The standard papers: their names on every printer, and the list a printer offers when it names none.
#pragma once

#include "PrinterBackend.h"

#include <string>
#include <vector>

namespace report {

// The name a standard paper code goes by on every printer (Portuguese, as the program's users know
// it from their desktop's print setup); empty for a code the table does not name.
std::string StandardPaperName(int code);

// The papers of a printer that takes any document it is sent (the PDF printer, a queue without a
// driver): the common office papers and a size of the user's own.
const std::vector<NamedNumber>& StandardPapers();
// The smallest and largest size of the user's own on such a printer.
constexpr PaperExtents StandardPaperExtents{100, 100, 6000, 6000};

// The offered standard paper of a portrait size in millimetres, each side within a millimetre;
// A4 when none is.
int StandardPaperOfSize(double widthMm, double heightMm);

// The paper such a printer starts on: the system's (the locale's) paper.
int SystemPaper();

} // namespace report
