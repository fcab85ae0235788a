// The rich-text reader that turns RTF into text with format blocks.
#include "ReportFormat.h"

#include "platform/Formatting.h"

#include <algorithm>
#include <array>
#include <map>
#include <cctype>
#include <string_view>
#include <vector>

namespace report {

namespace {

constexpr std::size_t MaxWordLength = 60;

// Longest control word and longest parameter kept; letters or digits past that limit are left in
// place and come back as text on the next call.
constexpr std::array<std::string_view, 31> SkippedDestinations = {
    "author",  "buptim",  "comment", "creatim",  "doccomm", "footer",   "footerf", "footerl",
    "footerr", "footnote", "ftncn",  "ftnsep",   "ftnsepc", "header",   "headerf", "headerl",
    "headerr", "info",    "keywords", "operator", "pict",    "printim", "private1", "revtim",
    "rxe",     "stylesheet", "subject", "tc",     "title",   "txe",     "xe"};

// One lexical unit; a default Token has kind End, which is what next() returns when the input runs
// out.
struct Token {
    enum Kind { End, Word, Symbol, Open, Close, Text } kind = End;
    std::string word;      // the word, the symbol, or the text
    std::string parameter; // of a word, as written
};

// Value of one hexadecimal digit, or -1 so callers can reject a malformed \'hh escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits the RTF bytes into braces, control words, control symbols and runs of text, reading
// forward only from pos_.
class RtfTokenizer {
public:
    RtfTokenizer(const char* rich, std::size_t length) : rich_(rich), length_(length) {}

    Token next()
    {
        // Loops because a text run comes out empty when it held only bytes below 32, such as line
        // breaks; such runs are skipped.
        while (true) {
            // A NUL byte ends the input even before length bytes are read.
            if (atEnd())
                return {};
            const char c = rich_[pos_];
            if (c == '{' || c == '}') {
                ++pos_;
                return {c == '{' ? Token::Open : Token::Close, {}, {}};
            }
            // Escaped characters are left to text() so they join the surrounding run.
            if (c == '\\' && !escapedCharacterAt(pos_))
                return control();
            Token text = this->text();
            if (!text.word.empty())
                return text;
        }
    }

private:
    bool atEnd() const { return pos_ >= length_ || rich_[pos_] == '\0'; }
    // Reading past the end gives '\0', which no lookahead test matches, so a control word cut off
    // by the end simply stops.
    char at(std::size_t i) const { return i < length_ ? rich_[i] : '\0'; }

    // A backslash that stands for a character: \'hh, \\, \{ or \}.
    bool escapedCharacterAt(std::size_t i) const
    {
        const char c = at(i + 1);
        if (c == '\'')
            return hexValue(at(i + 2)) >= 0 && hexValue(at(i + 3)) >= 0;
        return c == '\\' || c == '{' || c == '}';
    }

    Token control()
    {
        ++pos_;
        // Spaces after the backslash are passed over before the word is read.
        while (at(pos_) == ' ')
            ++pos_;
        // Anything but a lowercase letter is a one-character control symbol, for example \* or \~;
        // at the end of input the symbol is '\0' and nothing is consumed.
        if (!std::islower(static_cast<unsigned char>(at(pos_)))) {
            Token symbol{Token::Symbol, std::string(1, at(pos_)), {}};
            if (!atEnd())
                ++pos_;
            return symbol;
        }
        Token word{Token::Word, {}, {}};
        while (std::islower(static_cast<unsigned char>(at(pos_))) && word.word.size() < MaxWordLength)
            word.word += rich_[pos_++];
        // A parameter is an optional minus and then digits, kept as written: \fs24 gives word fs
        // and parameter 24, \li-360 gives li and -360.
        if (at(pos_) == '-' || std::isdigit(static_cast<unsigned char>(at(pos_)))) {
            word.parameter += rich_[pos_++];
            while (std::isdigit(static_cast<unsigned char>(at(pos_))) && word.parameter.size() < MaxWordLength)
                word.parameter += rich_[pos_++];
        }
        // One space delimits the word and belongs to it, so it never reaches the text.
        if (at(pos_) == ' ')
            ++pos_;
        return word;
    }

    // Characters below 32 are dropped; a backslash that does not stand for a character ends the text.
    Token text()
    {
        Token text{Token::Text, {}, {}};
        while (!atEnd()) {
            const char c = rich_[pos_];
            if (c == '{' || c == '}')
                break;
            if (c == '\\') {
                if (!escapedCharacterAt(pos_))
                    break;
                if (at(pos_ + 1) == '\'') {
                    // Written control codes are dropped like raw ones, so none can open a format block.
                    const int code = hexValue(at(pos_ + 2)) * 16 + hexValue(at(pos_ + 3));
                    // \'0d gives code 13 and is dropped; \'e9 gives 233 and is kept as that single
                    // byte.
                    if (code > 31)
                        text.word += static_cast<char>(code);
                    pos_ += 4;
                } else {
                    // \\, \{ and \} put the second character in literally.
                    text.word += at(pos_ + 1);
                    pos_ += 2;
                }
                continue;
            }
            // Raw bytes from 128 up pass, since the cast to unsigned char keeps them above 31.
            if (static_cast<unsigned char>(c) > 31)
                text.word += c;
            ++pos_;
        }
        return text;
    }

    const char* rich_;
    std::size_t length_;
    std::size_t pos_ = 0;
};

[[noreturn]] void raiseIndexError(long index)
{
    RaiseReportError("List index out of bounds (" + std::to_string(index) + ")");
}

// The colour table: entries in the order written.
TColor colourAt(const std::vector<TColor>& colours, long index)
{
    // Negative or too-large colour numbers raise; with an empty table any \cf raises.
    if (index < 0 || static_cast<std::size_t>(index) >= colours.size())
        raiseIndexError(index);
    return colours[static_cast<std::size_t>(index)];
}

// The font table: a list that grows to the highest font number named, unnamed numbers empty.
// Kept sparse, since the numbers come from the text.
class FontList {
public:
    bool empty() const { return names_.empty(); }
    // Naming a font number past the count extends the count, so \f5 alone makes 0 to 4 valid but
    // empty.
    void set(long index, const std::string& name)
    {
        names_[index] = name;
        count_ = std::max(count_, index + 1);
    }
    std::string at(long index) const
    {
        // A number in range that was never named gives an empty name; longer names are cut to
        // FormatNameLength.
        if (index < 0 || index >= count_)
            raiseIndexError(index);
        const auto found = names_.find(index);
        return found == names_.end() ? std::string() : found->second.substr(0, FormatNameLength);
    }

private:
    std::map<long, std::string> names_;
    long count_ = 0;
};

// Walks the tokens once, keeping a stack of format records, one per open group, and writes each
// text run after a format block that moves from the last written state to the current one.
class RtfConverter {
public:
    // The stack starts with one default record that closeGroup never pops, so stray closing braces
    // cannot empty it.
    RtfConverter(const char* rich, std::size_t length) : tokens_(rich, length), stack_{TFormatRecord{}} {}

    std::string run()
    {
        for (Token t = tokens_.next(); t.kind != Token::End; t = tokens_.next())
            handle(t);
        return out_;
    }

private:
    TFormatRecord& current() { return stack_.back(); }

    void handle(const Token& t)
    {
        // The flag is cleared before the check so only the token right after an opening brace can
        // name a destination.
        const bool groupStart = groupStart_;
        groupStart_ = false;
        if (groupStart && destination(t))
            return;
        switch (t.kind) {
        case Token::Open:
            // A new group inherits the formatting of the enclosing one; its changes vanish when
            // the matching brace pops it.
            stack_.push_back(current());
            groupStart_ = true;
            break;
        case Token::Close: closeGroup(); break;
        case Token::Word: word(t); break;
        case Token::Text: write(t.word); break;
        default: break;
        }
    }

    // The first token of a group may name a destination that is read or skipped as a whole.
    bool destination(const Token& first)
    {
        // Groups opened by the \* symbol are dropped whatever destination follows, together with
        // the listed ones.
        if ((first.kind == Token::Symbol && first.word == "*") || (first.kind == Token::Word && isSkipped(first.word)))
            skipGroup();
        else if (first.kind == Token::Word && first.word == "fonttbl")
            readFontTable();
        else if (first.kind == Token::Word && first.word == "colortbl")
            readColourTable();
        else
            return false;
        return true;
    }

    void closeGroup()
    {
        if (stack_.size() > 1)
            stack_.pop_back();
    }

    static bool isSkipped(const std::string& word)
    {
        for (std::string_view skipped : SkippedDestinations)
            if (word == skipped)
                return true;
        return false;
    }

    // Reads the rest of the group just opened, up to its closing brace, handing each token on.
    template <typename Each>
    void walkGroup(Each each)
    {
        // Depth counts the brace already read, so the loop stops at the brace closing the
        // destination; nested groups inside are handed to each as plain tokens.
        int depth = 1;
        for (Token t = tokens_.next(); t.kind != Token::End; t = tokens_.next()) {
            depth += t.kind == Token::Open ? 1 : t.kind == Token::Close ? -1 : 0;
            if (depth == 0)
                break;
            each(t);
        }
        // Pops the record pushed when the group opened, since this closing brace never reaches
        // handle.
        closeGroup();
    }

    void skipGroup()
    {
        walkGroup([](const Token&) {});
    }

    void readFontTable()
    {
        // Text before any \f goes to font 0; a negative \f number stops names being stored until
        // the next \f.
        long index = 0;
        walkGroup([&](const Token& t) {
            if (t.kind == Token::Word && t.word == "f") {
                index = number(t);
            } else if (t.kind == Token::Text && index >= 0) {
                std::string name = t.word;
                // Each entry ends with a semicolon: {\f1\fswiss Arial;} stores Arial as font 1.
                if (!name.empty() && name.back() == ';')
                    name.pop_back();
                fonts_.set(index, name);
            }
        });
        // With no named fonts, font 0 falls back to Arial so \plain and \deff0 still find a name.
        if (fonts_.empty())
            fonts_.set(0, "Arial");
        // The font from an earlier \deff becomes the current font; a \deff number beyond the table
        // raises.
        current().Name = fonts_.at(defaultFont_);
    }

    void readColourTable()
    {
        // Each entry is closed by its semicolon: a leading ';' alone yields RGB(0,0,0) at index 0,
        // and \red255\green0\blue0; then adds RGB(255,0,0) at index 1.
        long red = 0, green = 0, blue = 0;
        walkGroup([&](const Token& t) {
            if (t.kind == Token::Word && t.word == "red")
                red = number(t);
            else if (t.kind == Token::Word && t.word == "green")
                green = number(t);
            else if (t.kind == Token::Word && t.word == "blue")
                blue = number(t);
            else if (t.kind == Token::Text && t.word.find(';') != std::string::npos) {
                colours_.push_back(foundation::RGB(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue)));
                // Components reset after each entry so one that omits a component gets 0 for it.
                red = green = blue = 0;
            }
        });
    }

    // A word written without its number counts as 0.
    static long number(const Token& t) { return t.parameter.empty() ? 0 : platform::strToInt(t.parameter); }

    void word(const Token& t)
    {
        TFormatRecord& r = current();
        const std::string& w = t.word;
        // Any parameter but 0 turns a toggle on, so \b and \b1 set bold and \b0 clears it.
        const bool on = t.parameter != "0";
        // \sub and \super set their flag whatever the parameter and only \nosupersub clears them;
        // \fs counts half-points (\fs24 is 12) and \fi, \li and \ri count twips (\li720 is 0.5
        // inch); unknown words fall through to writeCharacterWord.
        if (w == "b") r.Bold = on;
        else if (w == "i") r.Italic = on;
        else if (w == "ul") r.Underline = on;
        else if (w == "strike") r.StrikeOut = on;
        else if (w == "ulnone") r.Underline = false;
        else if (w == "sub") r.Subscript = true;
        else if (w == "super") r.Superscript = true;
        else if (w == "nosupersub") r.Subscript = r.Superscript = false;
        else if (w == "f") r.Name = fonts_.at(number(t));
        else if (w == "fs") r.Size = number(t) / 2.0;
        else if (w == "cf") r.Color = colourAt(colours_, number(t));
        else if (w == "plain") plain(r);
        else if (w == "deff") defaultFont_ = number(t);
        else if (w == "ql") r.Justify = pjLeft;
        else if (w == "qc") r.Justify = pjCenter;
        else if (w == "qr") r.Justify = pjRight;
        else if (w == "qj") r.Justify = pjBlock;
        else if (w == "pard") pard(r);
        else if (w == "fi") r.FirstIndent = number(t) / 1440.0;
        else if (w == "li") r.LeftIndent = number(t) / 1440.0;
        else if (w == "ri") r.RightIndent = number(t) / 1440.0;
        else writeCharacterWord(w);
    }

    void plain(TFormatRecord& r)
    {
        // A default record supplies the reset values; the font returns to font 0, not to the \deff
        // font, and paragraph settings stay.
        const TFormatRecord initial;
        r.Bold = r.Italic = r.Underline = r.StrikeOut = r.Subscript = r.Superscript = false;
        r.Pitch = initial.Pitch;
        r.Color = initial.Color;
        r.Size = initial.Size;
        r.Name = fonts_.at(0);
    }

    static void pard(TFormatRecord& r)
    {
        // Only alignment and indents return to defaults; character formatting stays.
        const TFormatRecord initial;
        r.Justify = initial.Justify;
        r.FirstIndent = initial.FirstIndent;
        r.LeftIndent = initial.LeftIndent;
        r.RightIndent = initial.RightIndent;
    }

    void writeCharacterWord(const std::string& w)
    {
        // Words that stand for characters; \par writes a CR LF pair, and any other unknown word
        // writes nothing.
        static const std::pair<std::string_view, std::string_view> characters[] = {
            {"par", "\r\n"},        {"tab", "\t"},          {"bullet", "\x95"},    {"endash", "\x96"},
            {"emdash", "\x97"},     {"lquote", "\x91"},     {"rquote", "\x92"},    {"ldblquote", "\x93"},
            {"rdblquote", "\x94"}};
        for (const auto& [name, text] : characters)
            if (w == name)
                write(std::string(text));
    }

    // Each run is preceded by the shorter of the block from the last written state and the full one.
    void write(const std::string& text)
    {
        // The full form follows the R command and starts from a default record, so it stands on
        // its own; the difference is only used once something has been written.
        std::string block;
        AddFormatCommand(block, "R");
        BuildFormatBlock(block, TFormatRecord{}, current());
        if (!firstRun_) {
            std::string difference;
            BuildFormatBlock(difference, written_, current());
            // On a tie the difference is used.
            if (difference.size() <= block.size())
                block = difference;
        }
        // An empty block adds nothing, not even the block end.
        if (!block.empty())
            out_ += block + FormatBlockEnd;
        out_ += text;
        // The next run's difference is taken from this state.
        written_ = current();
        firstRun_ = false;
    }

    RtfTokenizer tokens_;
    std::vector<TFormatRecord> stack_;
    TFormatRecord written_;
    bool firstRun_ = true;
    bool groupStart_ = false;
    FontList fonts_;
    std::vector<TColor> colours_;
    long defaultFont_ = 0;
    std::string out_;
};

} // namespace

// Each call builds a fresh converter, so no table or format state carries over between documents.
std::string ConvertRTFToFormatCodes(const char* rich, std::size_t length)
{
    return RtfConverter(rich, length).run();
}

} // namespace report
