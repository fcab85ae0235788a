// The form file's path: the drive-relative text that messages show and the real file behind it.
#pragma once

#include <string>

namespace identify {

struct FormPath {
    std::string display; // "A:FORM.TXT": Windows-1252, ASCII letters upper-cased
    std::string real;    // the file in the drive's root; empty when the drive is unknown or the
                         // name is not one of the root's own
};

// From a drive letter and a file name on that drive (UTF-8), through the drive table.
FormPath formPath(const std::string& drive, const std::string& fileName);

} // namespace identify
