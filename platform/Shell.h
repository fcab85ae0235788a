// Handing things to the desktop: web pages, programs and help files.
#pragma once

#include <string>
#include <vector>

namespace platform {

// What ShellExecute and WinHelp did. Tests install their own Shell to record the calls.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a URL (or a local file) with the desktop's handler; false when none takes it.
    virtual bool openUrl(const std::string& url);
    // Starts a program detached, in its own folder; false when it cannot start.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments);
    // Shows an HTML help document at a topic: an anchor of it, "Contents" for its beginning. The
    // desktop's viewer shows it; where there is none, or it fails, the program's own help window.
    // False when the document does not exist.
    virtual bool showHelp(const std::string& file, const std::string& topic);
};

// The shell in use.
Shell& shell();
// Installs a replacement (not owned); nullptr restores the desktop one.
void setShell(Shell* replacement);

} // namespace platform
