// A shell command run to its end, for tests that run this program again as a child: its output,
// standard error included, and its exit code.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

struct ShellRun {
    std::string output;
    int exitCode = -1;
};

inline ShellRun runShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1; echo \"exit code $?\"").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, read);
    pclose(pipe);
    const std::string mark = "exit code ";
    const std::size_t at = run.output.rfind(mark);
    if (at != std::string::npos) {
        run.exitCode = std::stoi(run.output.substr(at + mark.size()));
        run.output.erase(at);
    }
    return run;
}

} // namespace testsupport
