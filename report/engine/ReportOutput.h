// Where a report output writes its document or stream, chosen by its stream mode.
#pragma once

#include "report/engine/ReportDefs.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>
#include <string>

namespace report {

// Opens the output of a run. smUser: the caller's `stream`, opened if need be and rewound.
// smMemory: a buffer over `memory` (or one of its own when null). smTempFile: a new "RPT" file
// whose name goes into `fileName`. smFile: `fileName`, truncated. What it makes is kept in
// `own`; the device to write to is returned. EVeveviVevidev when it cannot be opened.
QIODevice* OpenReportOutput(TStreamMode mode, std::string& fileName, QIODevice* stream, QByteArray* memory,
                            std::unique_ptr<QIODevice>& own);

} // namespace report
