// Handing things to the desktop: web pages, programs and help files.
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

Shell* installed = nullptr;

} // namespace

bool Shell::openUrl(const std::string& url)
{
    const QString text = QString::fromStdString(url);
    const QUrl target = QFileInfo(text).isAbsolute() ? QUrl::fromLocalFile(text) : QUrl(text);
    return QDesktopServices::openUrl(target);
}

bool Shell::startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    const QString path = QString::fromStdString(program);
    return QProcess::startDetached(path, list, QFileInfo(path).absolutePath());
}

bool Shell::showHelp(const std::string& file, const std::string&)
{
    // Desktop viewers open a help file at its beginning, which is its table of contents.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

Shell& shell()
{
    static Shell desktop;
    return installed ? *installed : desktop;
}

void setShell(Shell* replacement)
{
    installed = replacement;
}

} // namespace platform
