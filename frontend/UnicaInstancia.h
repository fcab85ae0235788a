// Keeps one Brevane per user: a second start wakes the first one and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace frontend {

class UnicaInstancia : public QObject {
    Q_OBJECT
public:
    // `instanceName` names both the lock and the wake-up channel, for the current user.
    explicit UnicaInstancia(QString instanceName, QObject* parent = nullptr);
    ~UnicaInstancia() override;

    // True when another instance holds the name (it has been asked to come forward);
    // false when this process now holds it for the rest of its life.
    bool isAnotherInstanceRunning();

signals:
    // A later start asked this instance to come forward.
    void activationRequested();

private:
    void acceptWakeUp();
    void wakeTheOtherInstance() const;

    QString instanceName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace frontend
