// The registry store: the machine-wide keys the program reads, kept in a per-user ini file.
#include "platform/Registry.h"

#include <QSettings>
#include <QString>
#include <cstdlib>

namespace platform {

namespace {

// Registry keys use "\"; QSettings groups use "/".
QString settingsKey(const std::string& key, const std::string& name)
{
    // Backslashes become slashes and trailing ones are dropped, so key "SYSTEM\X\" with name "V"
    // gives "SYSTEM/X/V", the same as key "SYSTEM\X".
    QString path = QString::fromStdString(key);
    path.replace('\\', '/');
    while (path.endsWith('/'))
        path.chop(1);
    return path + '/' + QString::fromStdString(name);
}

} // namespace

std::string registryPath()
{
    // A variable set to the empty string counts as unset.
    if (const char* path = std::getenv("BREVANE_REGISTRY"); path && *path)
        return path;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Without HOME the base is the relative "./.config".
    const std::string base = config && *config ? config : std::string(home ? home : ".") + "/.config";
    return base + "/Tirn/registry.ini";
}

std::optional<std::string> registryRead(const std::string& key, const std::string& name)
{
    // A new QSettings on each call reads the file again, so a value written by registryWrite is
    // seen by the next read.
    const QSettings store(QString::fromStdString(registryPath()), QSettings::IniFormat);
    const QVariant value = store.value(settingsKey(key, name));
    // An invalid QVariant means the key or value is missing.
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

bool registryWrite(const std::string& key, const std::string& name, const std::string& value)
{
    QSettings store(QString::fromStdString(registryPath()), QSettings::IniFormat);
    store.setValue(settingsKey(key, name), QString::fromStdString(value));
    // Flushed at once so that status() reports a failed write here.
    store.sync();
    return store.status() == QSettings::NoError;
}

std::string windowsSocketsVersion()
{
    return registryRead("SYSTEM\\CurrentControlSet\\Services\\Winsock2\\Parameters", "Winsock_Registry_Version")
        .value_or("2.2");
}

} // namespace platform
