// The form file's path: the drive-relative text that messages show and the real file behind it.
#include "identify/FormPath.h"

#include "platform/Cp1252.h"
#include "platform/Drives.h"

namespace identify {

namespace {

std::string upperCasedAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Only a file in the drive's root is the drive's: a name that holds a separator (either
// kind, as on the platform these names come from) or is a dot name would reach elsewhere.
bool namesAFileInTheRoot(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." && fileName.find_first_of("/\\") == std::string::npos;
}

} // namespace

FormPath formPath(const std::string& drive, const std::string& fileName)
{
    FormPath path;
    path.display = upperCasedAscii(platform::utf8ToCp1252(drive + ":" + fileName));
    if (drive.size() == 1 && namesAFileInTheRoot(fileName))
        if (const auto found = platform::findDrive(drive[0]))
            path.real = found->root + fileName;
    return path;
}

} // namespace identify
