// Work files named as the engine names them, created without racing another process for the name.
#include "ReportTempFile.h"

#include "ReportDefs.h"

#include <QDir>
#include <QTemporaryFile>

namespace report {

std::string NewReportTempFile(const std::string& suffix)
{
    QTemporaryFile file(QDir::tempPath() + "/RPTXXXXXX" + QString::fromStdString(suffix));
    file.setAutoRemove(false);
    if (!file.open())
        RaiseReportError("Unable to create temporary file in " + QDir::tempPath().toStdString());
    return file.fileName().toStdString();
}

} // namespace report
