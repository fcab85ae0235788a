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

} // namespace

FormPath formPath(const std::string& drive, const std::string& fileName)
{
    FormPath path;
    path.display = upperCasedAscii(platform::utf8ToCp1252(drive + ":" + fileName));
    if (drive.size() == 1 && !fileName.empty())
        if (const auto found = platform::findDrive(drive[0]))
            path.real = found->root + fileName;
    return path;
}

} // namespace identify
