// Runs of this test program again as a child, directly or by a script that mounts what a case
// needs: each must pass the one case it was started for.
#pragma once

#include <string>

namespace testsupport {

// Runs this program on the one case `filter` names and expects that case to pass. The child's cases
// are bound as this program's are, so a child case that is stuck reports where it stood and ends
// its run: the running case is let go on long enough for that report to come back in its failure,
// and names the child while it waits.
void expectChildPasses(const std::string& filter);

// Runs `script` with sh in a private mount namespace, this program its $0, and expects it to pass,
// as a child run above: the script makes the mounts a case needs, prints "MOUNTED" and runs this
// program on that one case. Where the mounts cannot be made here (the script exits before
// "MOUNTED") the running case is skipped, saying that they need `needs`.
void expectMountedRunPasses(const std::string& script, const std::string& needs);

} // namespace testsupport
