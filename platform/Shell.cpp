// Handing things to the desktop: web pages, programs and help files.
#include "platform/Shell.h"

#include "platform/HelpWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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

bool Shell::showHelp(const std::string& file, const std::string& topic)
{
    const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        return false;
    const QString anchor = topic == "Contents" ? QString() : QString::fromStdString(topic);
    // The desktop's viewer first; where it has none, or it cannot show the document at the topic,
    // the program's own window does. xdg-open tells which by its exit code, so it is waited for
    // without blocking: the viewer it starts may keep it running.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        HelpWindow::Show(path, anchor);
        return true;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [process, path, anchor](int code, QProcess::ExitStatus how) {
        if (how != QProcess::NormalExit || code != 0)
            HelpWindow::Show(path, anchor);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, path, anchor](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        HelpWindow::Show(path, anchor);
        process->deleteLater();
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
    return true;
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
