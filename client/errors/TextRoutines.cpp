// Small text routines: splitting a date and time text at its first blank, and a database alias's parameter.
#include "client/errors/TextRoutines.h"

namespace client {

namespace {

// The first `count` UTF-8 characters of text, starting at byte `from`.
std::string leadingCharacters(const std::string& text, std::size_t from, std::size_t count)
{
    std::size_t end = from;
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(from, end - from);
}

} // namespace

std::string FirstWord(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(0, blank);
}

std::string AfterFirstBlank(const std::string& text)
{
    const std::size_t blank = text.find(' ');
    return leadingCharacters(text, blank == std::string::npos ? 0 : blank + 1, 8);
}

std::string GetAliasParameter(const std::string&, const std::string&)
{
    return {};
}

} // namespace client
