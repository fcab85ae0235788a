// An environment variable changed for a scope and put back as it was when the scope ends.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// Set to `value` while it lives; afterwards the variable holds its old value again, or is unset
// when it was unset before.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        qputenv(name_, value);
    }
    ~ScopedVariable()
    {
        if (wasSet_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray previous_;
};

} // namespace testsupport
