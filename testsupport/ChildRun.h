// A run of this test program again as a child, or of a script that runs it: its output and its end.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace testsupport {

struct ChildRun {
    // False when it did not start, or was stopped still running past the time its own case bound
    // leaves it.
    bool finished = false;
    // -1 when it did not exit by itself.
    int exitCode = -1;
    // Its standard output and error, merged.
    std::string output;
};

// Runs `program` with `arguments` to its end. The child's cases are bound as this program's are, so
// a child case that is stuck reports where it stood and ends its run: the running case is let go
// on long enough for that report to come back in the output, and names the child while it waits.
ChildRun runChild(const QString& program, const QStringList& arguments);

// Runs `script` with sh in a private mount namespace, this program its $0, and expects it to pass:
// the script makes the mounts a case needs, prints "MOUNTED" and runs this program on that one
// case, which must pass. Where the mounts cannot be made here (the script exits before "MOUNTED")
// the running case is skipped, saying that they need `needs`.
void expectMountedRunPasses(const std::string& script, const std::string& needs);

} // namespace testsupport
