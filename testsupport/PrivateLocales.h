// Locales of a test's own, built from the system's locale sources, so no result hangs on the machine's locales.
#pragma once

#include "TestFolder.h"

#include <string>
#include <vector>

namespace testsupport {

// Builds each locale ("en_US.UTF-8": source en_US, character set UTF-8) with localedef into a
// folder of its own; pin() makes one of them the locale of this process's environment and of the
// processes it starts.
class PrivateLocales {
public:
    explicit PrivateLocales(const std::vector<std::string>& names);

    // Whether every locale was built; what localedef said when one was not.
    bool built = false;
    std::string failure;

    // LOCPATH names the folder, and LC_ALL, LC_PAPER and LANG the locale: a name that is not
    // built here ("C", or one that is installed nowhere) is read as glibc reads it.
    void pin(const std::string& locale) const;

private:
    TestFolder folder_;
};

} // namespace testsupport
