// Playing a short sound by file name or by the name of a sound built into the program.
#pragma once

#include <string>

namespace foundation {

// Starts playing and returns at once: a file of that name first, else the built-in sound
// ":/RT_RCDATA/<name>". False when neither exists; a machine without audio still answers true.
bool PlayWaveSound(const std::string& name);

} // namespace foundation
