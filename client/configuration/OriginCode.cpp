// The origin code that ties a form header to the package file it was written for.
#include "client/configuration/OriginCode.h"

#include "platform/Cp1252.h"

namespace client {

namespace {

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// One higher, wrapping within the byte: code 255 becomes code 0.
char nextCode(char c)
{
    return char(static_cast<unsigned char>(c) + 1);
}

} // namespace

std::string ComputeOriginCode(const std::string& fileName)
{
    std::string s = platform::utf8ToCp1252(fileName);
    if (s.size() < 3)
        return "Tirn";
    for (char& c : s)
        c = asciiUpper(c);
    const std::size_t n = s.size();
    const std::string picked{s[0], s[n - 1], s[1], s[n - 2], s[n - 3]};
    std::string code;
    for (char c : picked)
        code += nextCode(c);
    return "Tirn" + platform::cp1252ToUtf8(code);
}

} // namespace client
