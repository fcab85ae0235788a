// Building a test's locales with localedef: all at once, each within a deadline.
#include "PrivateLocales.h"

#include <QByteArray>
#include <QProcess>
#include <memory>

namespace testsupport {

// Every localedef run starts before any is waited on, so the locales build side by side; each
// QProcess stays alive in runs until the constructor ends.
PrivateLocales::PrivateLocales(const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const std::string& name : names) {
        const std::size_t dot = name.find('.');
        const std::string source = name.substr(0, dot);
        // A name without a dot gets UTF-8: "de_DE" builds source de_DE in UTF-8 into folder/de_DE,
        // while "en_US.UTF-8" builds source en_US in UTF-8 into folder/en_US.UTF-8.
        const std::string charset = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
        auto& run = runs.emplace_back(std::make_unique<QProcess>());
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start("localedef", {"-i", QString::fromStdString(source), "-f", QString::fromStdString(charset),
                                 QString::fromStdString((folder_ / name).string())});
    }
    built = true;
    // The runs are waited on in order, each up to a minute of its own. A run that fails to start,
    // crashes, exits non-zero or does not finish clears built and appends its output to failure;
    // an unfinished run is killed.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QProcess& run = *runs[i];
        const bool finished = run.waitForFinished(60000);
        if (finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            continue;
        built = false;
        failure += "localedef " + names[i] + ": " + (finished ? "" : "no end within a minute; ")
            + run.errorString().toStdString() + "; " + run.readAll().toStdString();
        run.kill();
        run.waitForFinished(5000);
    }
}

void PrivateLocales::pin(const std::string& locale) const
{
    const QByteArray name = QByteArray::fromStdString(locale);
    qputenv("LOCPATH", QByteArray::fromStdString(folder_.path().string()));
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
        qputenv(variable, name);
}

} // namespace testsupport
