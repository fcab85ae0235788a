// A reader of strings files that takes what it can and never reads past the text's end.
#include "CupsStrings.h"

#include <optional>

namespace report {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd()
    {
        skipBlanksAndComments();
        return at_ >= text_.size();
    }

    bool take(char wanted)
    {
        skipBlanksAndComments();
        if (at_ >= text_.size() || text_[at_] != wanted)
            return false;
        ++at_;
        return true;
    }

    // A quoted text with its escapes undone; none when it is not whole.
    std::optional<std::string> quoted()
    {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            out += unescaped(text_[at_++]);
        }
        return std::nullopt;
    }

private:
    static char unescaped(char c)
    {
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        default: return c;
        }
    }

    void skipBlanksAndComments()
    {
        while (at_ < text_.size()) {
            const std::string_view rest = text_.substr(at_);
            if (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' || rest.front() == '\n')
                ++at_;
            else if (rest.starts_with("//"))
                at_ = skipPast("\n", 2);
            else if (rest.starts_with("/*"))
                at_ = skipPast("*/", 2);
            else
                return;
        }
    }

    // The place after the end mark that follows the opening one; the text's end when there is none.
    std::size_t skipPast(std::string_view end, std::size_t openingLength) const
    {
        const std::size_t found = text_.find(end, at_ + openingLength);
        return found == std::string_view::npos ? text_.size() : found + end.size();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::map<std::string, std::string> ParseCupsStrings(std::string_view text)
{
    std::map<std::string, std::string> pairs;
    Reader reader(text);
    while (!reader.atEnd()) {
        std::optional<std::string> key = reader.quoted();
        if (!key || !reader.take('='))
            break;
        std::optional<std::string> value = reader.quoted();
        if (!value || !reader.take(';'))
            break;
        pairs[*key] = std::move(*value);
    }
    return pairs;
}

} // namespace report
