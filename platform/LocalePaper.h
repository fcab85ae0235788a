// The paper of the user's locale (LC_PAPER), the system's paper for printers that name none.
#pragma once

namespace platform {

// A paper's width and height in millimetres, portrait.
struct PaperSizeMm {
    int width = 0;
    int height = 0;
};

// The paper of the locale the environment names for LC_PAPER (LC_ALL, then LC_PAPER, then LANG),
// read without changing the process's locale. A locale that is not installed gives the "C"
// locale's paper; zero sizes when not even that can be read.
PaperSizeMm localePaper();

} // namespace platform
