// Work files named as the engine names them, created without racing another process for the name.
#include "ReportTempFile.h"

#include "ReportDefs.h"

#include <QDir>
#include <QTemporaryFile>

namespace report {

std::string NewReportTempFile(const std::string& suffix)
{
    const QString folder = QDir::tempPath();
    // A TMPDIR that names no folder gives an empty path here, which would put the file at the root.
    if (folder.isEmpty())
        RaiseReportError("Unable to create temporary file in " + qEnvironmentVariable("TMPDIR").toStdString());
    QTemporaryFile file(folder + "/RPTXXXXXX" + QString::fromStdString(suffix));
    file.setAutoRemove(false);
    if (!file.open())
        RaiseReportError("Unable to create temporary file in " + folder.toStdString());
    return file.fileName().toStdString();
}

} // namespace report
