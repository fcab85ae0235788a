// The memo buffer: loading with format blocks taken apart, word wrapping, printing, editing and search.
#include "MemoBuf.h"

#include "ReportFormat.h"

#include "platform/Cp1252.h"

#include <QChar>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace report {

namespace {

// A word, and the run of blanks before it, are each cut at this many bytes.
constexpr int MaxRun = 65520;
constexpr std::size_t MaxTabPrefix = 60;

// Blanks are only spaces and tabs: they separate words, and a wrapped line drops those it starts
// with.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool endsWord(char c)
{
    return isBlank(c) || c == '\r' || c == '\n';
}

// A byte of the form 10xxxxxx; FindNext skips these so that a match always begins on a character's
// first byte.
bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the UTF-8 sequence a byte starts; 1 for a byte that starts none.
int sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    // A continuation byte (0x80 to 0xBF) falls through to 1, so a stray one is stepped over on its
    // own.
    if (byte >= 0xF0)
        return 4;
    if (byte >= 0xE0)
        return 3;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

// Bytes of the UTF-8 character at `position`, cut at the end of the text.
int characterLength(const std::string& text, int position)
{
    // For example, a 5-byte text with the lead byte 0xE2 at position 4 gives min(3, 1) = 1, so the
    // step never runs past the end.
    return std::min(sequenceLength(text[position]), static_cast<int>(text.size()) - position);
}

// The code point of a whole, well-formed sequence; none for a stray or cut byte run.
std::optional<char32_t> decode(const std::string& text, int position, int length)
{
    // Indexed by length - 1, these masks keep the payload bits of the lead byte: 7, 5, 4 or 3
    // bits.
    static constexpr unsigned char leadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    const auto lead = static_cast<unsigned char>(text[position]);
    // This rejects a sequence cut short by characterLength and a lone byte of 0x80 or above.
    if (length != sequenceLength(text[position]) || (length == 1 && lead >= 0x80))
        return std::nullopt;
    char32_t code = lead & leadMask[length - 1];
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(text[position + i]))
            return std::nullopt;
        // For example, C3 A9 gives 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
    }
    return code;
}

std::string encode(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Upper case character by character; a character whose upper case is longer or shorter in UTF-8
// stays as it is, so a match found in upper case has the searched text's length in the buffer.
std::string upperCase(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (int i = 0; i < static_cast<int>(text.size());) {
        const int length = characterLength(text, i);
        const std::optional<char32_t> code = decode(text, i, length);
        // A byte run that fails to decode gives an empty upper case, whose size 0 never equals
        // length, so its bytes are copied unchanged.
        const std::string upper = code ? encode(QChar::toUpper(*code)) : std::string();
        if (static_cast<int>(upper.size()) == length)
            out += upper;
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

// Consecutive blocks at one position become one block: the first keeps its start, each later one
// continues it with a separator, and only the last closes it.
std::string joinCodes(const std::string& first, const std::string& next)
{
    // For example, with start S, end E and separator ;, the blocks SaE and SbE join to Sa;bE.
    std::string joined = first;
    if (!joined.empty() && joined.back() == FormatBlockEnd)
        joined.pop_back();
    if (!next.empty() && next.front() == FormatBlockStart)
        return joined + FormatSeparator + next.substr(1);
    return joined + next;
}

// The report's font stays selected in its canvas while lines are measured, also when a block
// in the text turns out to be damaged.
class SelectedFont {
public:
    // Selected on construction and restored in the destructor, so an exception thrown while
    // wrapping still restores the canvas font.
    explicit SelectedFont(TBaseReport& report) : report_(report) { report_.SelectCanvasFont(); }
    ~SelectedFont() { report_.RestoreCanvasFont(); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    TBaseReport& report_;
};

} // namespace

TMemoBuf::TMemoBuf()
{
    Justify = pjLeft;
}

// Loading.

void TMemoBuf::SetText(const std::string& text)
{
    // An empty text clears the buffer directly and leaves LoadAsRTF as it was.
    if (text.empty())
        Clear();
    else
        SetData(text.data(), text.size());
}

void TMemoBuf::SetData(const char* data, std::size_t length)
{
    if (LoadAsRTF) {
        // The flag is cleared before SetRTF, which calls SetData again, so that second call takes
        // the plain path.
        LoadAsRTF = false;
        SetRTF(data, length);
        return;
    }
    Clear();
    // Without ProcessCodes, block markers stay in the buffer as ordinary text.
    if (!ProcessCodes) {
        Buffer.assign(data, length);
        Capacity = static_cast<int>(length);
        return;
    }
    Capacity = static_cast<int>(FormattedTextLength(data, length));
    Buffer.reserve(Capacity);
    std::size_t i = 0;
    while (i < length) {
        if (data[i] != FormatBlockStart) {
            Buffer += data[i++];
            continue;
        }
        // A block runs through the next end marker; one that is never closed takes the rest of the
        // data.
        const void* end = std::memchr(data + i, FormatBlockEnd, length - i);
        const std::size_t stop = end ? static_cast<const char*>(end) - data + 1 : length;
        // The item's position is the current buffer size, which is where the next text byte will
        // go; for example, "ab" followed by a block and then "c" gives the buffer "abc" with the
        // item at 2.
        AddItem(std::string(data + i, stop - i), GetSize());
        i = stop;
    }
}

// Rich text is Windows-1252, as its escaped characters are.
void TMemoBuf::SetRTF(const char* rich, std::size_t length)
{
    // The RTF is turned into format codes first and only then converted to UTF-8, so SetData takes
    // its blocks apart from UTF-8 text.
    const std::string converted = platform::cp1252ToUtf8(ConvertRTFToFormatCodes(rich, length));
    SetData(converted.data(), converted.size());
}

void TMemoBuf::LoadFromStream(std::istream& stream, std::size_t length)
{
    std::string data;
    // Length 0 reads to the end of the stream; otherwise at most length bytes are read, and a
    // short read trims the data to what arrived.
    if (length == 0) {
        data.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } else {
        data.resize(length);
        stream.read(data.data(), static_cast<std::streamsize>(length));
        data.resize(static_cast<std::size_t>(stream.gcount()));
    }
    SetData(data.data(), data.size());
}

void TMemoBuf::Clear()
{
    Buffer = std::string();
    Capacity = 0;
    Items.clear();
    ResetPos();
}

// Position and state.

void TMemoBuf::ResetPos()
{
    // Starting a paragraph and a line makes GetWord keep the blanks that lead the first line.
    Pos = 0;
    NewParagraph = true;
    NewLine = true;
}

void TMemoBuf::SetPos(int position)
{
    Pos = std::clamp(position, 0, GetSize());
}

// There is one saved slot, so a second SaveState overwrites the first; MemoLinesLeft and
// PrintLines rely on it to undo wrapping.
void TMemoBuf::SaveState()
{
    SavedPos = Pos;
    SavedNewParagraph = NewParagraph;
    SavedNewLine = NewLine;
}

void TMemoBuf::RestoreState()
{
    Pos = SavedPos;
    NewParagraph = SavedNewParagraph;
    NewLine = SavedNewLine;
}

// Format items.

void TMemoBuf::AddItem(const std::string& codes, int position)
{
    // ReplaceItem lasts for exactly one call, and it is cleared even when codes is empty.
    const bool replace = ReplaceItem;
    ReplaceItem = false;
    if (codes.empty())
        return;
    // Items are kept sorted by Position; this finds the first one at or after position.
    const auto at = std::find_if(Items.begin(), Items.end(),
                                 [position](const TFormatItem& item) { return item.Position >= position; });
    // A new position is inserted in order, while an existing one is either replaced or joined with
    // the new codes.
    if (at == Items.end() || at->Position > position)
        Items.insert(at, {codes, position});
    else
        at->Data = replace ? codes : joinCodes(at->Data, codes);
}

std::string TMemoBuf::CodesAt(int position) const
{
    // Every item at or before position is applied in order to a default font record, which yields
    // a single block holding the whole format in force there.
    TFormatRecord record;
    InitFontRecord(record);
    for (const TFormatItem& item : Items) {
        if (item.Position > position)
            break;
        ApplyFormatCodesToRecord(record, item.Data);
    }
    return FormatBlockOf(record);
}

std::string TMemoBuf::InsertCodes(const std::string& raw, int lineStart) const
{
    std::string line = raw;
    const int last = lineStart + static_cast<int>(raw.size()) - 1;
    // Items are inserted from the last one back, so offsets not yet used stay valid. The first
    // item at or before lineStart goes in at offset 0 and ends the loop. For example, with
    // lineStart 10, five raw bytes and items at 3 and 12, the item at 12 goes in at offset 2 and
    // the item at 3 at offset 0.
    for (auto item = Items.rbegin(); item != Items.rend(); ++item) {
        if (item->Position <= last)
            line.insert(static_cast<std::size_t>(std::max(0, item->Position - lineStart)), item->Data);
        if (item->Position <= lineStart)
            break;
    }
    return line;
}

// Wrapping.

std::string TMemoBuf::GetWord()
{
    // Returns the blanks before the next word together with the word, "\r" for a line break, or an
    // empty string at the end of the text.
    const int size = GetSize();
    if (Pos >= size)
        return {};
    int start = Pos;
    while (Pos < size && Pos - start < MaxRun && isBlank(Buffer[Pos]))
        ++Pos;
    if (NewLine) {
        // A wrapped line drops the blanks it starts with; a paragraph's first line keeps them.
        if (!NewParagraph && !KeepSpaces)
            start = Pos;
        NewParagraph = false;
        NewLine = false;
    }
    // CR, LF or CRLF are each consumed as one paragraph end; blanks read just before it are not
    // returned.
    if (Pos < size && (Buffer[Pos] == '\r' || Buffer[Pos] == '\n')) {
        NewParagraph = true;
        if (Buffer[Pos++] == '\r' && Pos < size && Buffer[Pos] == '\n')
            ++Pos;
        return "\r";
    }
    const int wordStart = Pos;
    while (Pos < size && !endsWord(Buffer[Pos])) {
        const int next = Pos + characterLength(Buffer, Pos);
        // Characters are taken whole, and a word longer than MaxRun bytes comes back in pieces
        // over several calls.
        if (next - wordStart > MaxRun)
            break;
        Pos = next;
    }
    return Buffer.substr(start, Pos - start);
}

int TMemoBuf::MeasureLine(const std::string& line) const
{
    // A line that contains a block is measured with its font changes; any other line is measured
    // with tab stops from column 0.
    if (line.find(FormatBlockStart) != std::string::npos)
        return FormattedTextWidth(*BaseReport, line);
    return TextWidthWithTabs(*BaseReport, line, 0);
}

void TMemoBuf::WrapLine(int width, bool& endOfParagraph, std::string& line)
{
    endOfParagraph = false;
    NewLine = true;
    line.clear();
    std::string raw;
    std::string prefix;
    int lineStart = -1;
    for (;;) {
        // Kept so that a word which overflows the line can be given back to the next line.
        const int kept = Pos;
        const std::string word = GetWord();
        // At a paragraph or text end the line holds what was collected, which is empty for a blank
        // line.
        if (word.empty() || word == "\r") {
            endOfParagraph = true;
            return;
        }
        if (lineStart < 0) {
            // The line's start in the buffer, including the blanks before its first word.
            lineStart = Pos - static_cast<int>(word.size());
            // A line starting after position 0 is given the format in force there as a prefix
            // block.
            if (HasItems() && lineStart > 0)
                prefix = CodesAt(lineStart);
        }
        // The whole candidate line is measured again for each added word, with its blocks in
        // place.
        const std::string candidate = prefix + InsertCodes(raw + word, lineStart);
        const int measured = MeasureLine(candidate);
        if (measured > width) {
            Pos = kept;
            endOfParagraph = TakeLineEnd();
            break;
        }
        raw += word;
        line = candidate;
        // A line that fits exactly ends here without reading a further word.
        if (measured >= width) {
            endOfParagraph = TakeLineEnd();
            return;
        }
    }
    // Reached only on overflow; a line with no text means its first word alone is wider than the
    // line.
    if (FormattedTextLength(line) == 0) {
        FillByCharacters(width, lineStart, prefix, line);
        endOfParagraph = TakeLineEnd();
    }
}

// A full line that the paragraph's end, or only blanks before the text's end, follow ends there
// instead of leaving an empty line behind it.
bool TMemoBuf::TakeLineEnd()
{
    // The look-ahead is kept only when it is a paragraph end, or only blanks up to the end of the
    // text; otherwise Pos is rewound to the full line's end.
    const int full = Pos;
    const std::string next = GetWord();
    if (next == "\r" || (Pos >= GetSize() && next.find_first_not_of(" \t") == std::string::npos))
        return true;
    Pos = full;
    return false;
}

// A word wider than the line is cut between characters; a block with the character after it is
// one step, and the first step is always taken, so every line moves the text on.
void TMemoBuf::FillByCharacters(int width, int lineStart, const std::string& prefix, std::string& line)
{
    const int size = GetSize();
    Pos = lineStart;
    std::string raw;
    while (Pos < size && Buffer[Pos] != '\r' && Buffer[Pos] != '\n') {
        int next = Pos;
        // A block is joined with the character after it, so a line never ends on a bare block.
        if (Buffer[next] == FormatBlockStart) {
            const std::size_t end = Buffer.find(FormatBlockEnd, next);
            next = end == std::string::npos ? size : static_cast<int>(end) + 1;
        }
        if (next < size)
            next += characterLength(Buffer, next);
        const std::string step = Buffer.substr(Pos, next - Pos);
        const std::string candidate = prefix + InsertCodes(raw + step, lineStart);
        // The first step is taken even when it is too wide, so every line consumes at least one
        // character.
        if (!raw.empty() && MeasureLine(candidate) > width)
            break;
        raw += step;
        line = candidate;
        Pos = next;
    }
}

TBaseReport& TMemoBuf::Report() const
{
    // LineWidth, TabPrefix and PrintLine use BaseReport without a check, so callers go through
    // Report first.
    if (!BaseReport)
        RaiseReportError("TMemoBuf.BaseReport not assigned.");
    return *BaseReport;
}

int TMemoBuf::LineWidth() const
{
    // Inclusive pixel span; for example, ends mapping to device pixels 100 and 599 give a width of
    // 500.
    return BaseReport->UnitsToDeviceX(PrintEnd) - BaseReport->UnitsToDeviceX(PrintStart) + 1;
}

void TMemoBuf::GetLine(bool& endOfParagraph, std::string& line)
{
    TBaseReport& report = Report();
    const int width = LineWidth();
    const SelectedFont selected(report);
    WrapLine(width, endOfParagraph, line);
}

int TMemoBuf::MemoLinesLeft()
{
    TBaseReport& report = Report();
    const int width = LineWidth();
    // Lines are counted by wrapping to the end, and the saved state is restored on both the normal
    // and the exception path, so Pos does not move.
    SaveState();
    int count = 0;
    try {
        const SelectedFont selected(report);
        bool ended = false;
        std::string line;
        while (Pos < GetSize()) {
            WrapLine(width, ended, line);
            ++count;
        }
    } catch (...) {
        RestoreState();
        throw;
    }
    RestoreState();
    return count;
}

// Printing.

std::string TMemoBuf::TabPrefix() const
{
    // One tab per tab stop, capped at MaxTabPrefix; none when the report has no Tabs.
    const std::size_t stops = BaseReport->Tabs ? std::min(BaseReport->Tabs->size(), MaxTabPrefix) : 0;
    return std::string(stops, '\t');
}

void TMemoBuf::EndLine(bool paragraph)
{
    // A paragraph end, or ParagraphPerLine, takes the report's NewLine; a wrapped line takes only
    // a LineFeed.
    if (paragraph || ParagraphPerLine)
        BaseReport->NewLine();
    else
        BaseReport->LineFeed();
}

void TMemoBuf::PrintLine(const std::string& line, bool endOfParagraph)
{
    TBaseReport& report = *BaseReport;
    if (HasItems()) {
        // Justification set by a format block in the line replaces the current one, but block
        // justification from a format is turned into left.
        Justify = FormatJustification(line, Justify);
        if (Justify == pjBlock)
            Justify = pjLeft;
    }
    // The last line of a block-justified paragraph is not stretched.
    const std::uint8_t justify = endOfParagraph && Justify == pjBlock ? std::uint8_t{pjLeft} : Justify;
    // Column offset plus the left edge; for example, column 2 with ColumnWidth 3.5 and a
    // PrintStart of 1 inch gives 4.5.
    const double x = (report.ColumnNum - 1) * report.ColumnWidth + report.UnitsToInchesX(PrintStart);
    report.PrintJustify(line, justify, x, 0, report.UnitsToInchesX(PrintEnd - PrintStart));
}

void TMemoBuf::PrintLines(int lines, bool printTabs)
{
    // A negative count prints nothing, and 0 prints up to the end of the text.
    if (lines < 0)
        return;
    TBaseReport& report = Report();
    const std::string tabs = printTabs ? TabPrefix() : std::string();
    if (PrintEnd <= PrintStart)
        RaiseReportError("TMemoBuf.PrintEnd must be greater than TMemoBuf.PrintStart");
    const int width = LineWidth();
    // A positive HeightLeft limits how much is printed and is used up line by line.
    const bool limited = HeightLeft > 0;
    // Each line is ended when the next one starts, as the line that was printed ended.
    bool previousEnded = false;
    for (int i = 0; lines > 0 ? i < lines : Pos < GetSize(); ++i) {
        SaveState();
        bool ended = false;
        std::string line;
        {
            const SelectedFont selected(report);
            WrapLine(width, ended, line);
        }
        // Every line takes its height from what is left: its formatted font's, or the report's line height.
        const bool sizedByFormat = HasItems() && report.LineHeightMethod == lhmFont;
        const double height = sizedByFormat ? FormattedTextHeight(report, line) : 0;
        if (limited) {
            if (!sizedByFormat)
                report.UpdateLineHeight();
            // A format-sized line costs 1.2 times its font height; for example, height 0.2 deducts
            // 0.24.
            HeightLeft -= sizedByFormat ? height * 1.2 : report.GetLineHeight();
            // The 0.001 tolerance lets a line that just fits be printed; a line that does not fit
            // is rewound, so the next call starts with it.
            if (HeightLeft + 0.001 < 0) {
                RestoreState();
                break;
            }
        }
        // The break before a line is the one owed by the previous line, so the last line's break
        // is decided after the loop.
        if (i > 0)
            EndLine(previousEnded);
        if (sizedByFormat) {
            report.SetFontHeight(height);
            report.KeepLineTop();
        }
        if (!tabs.empty())
            report.Print(tabs);
        PrintLine(line, ended);
        previousEnded = ended;
    }
    // The final break is a paragraph break when the wrap stopped at a paragraph end or at the end
    // of the text.
    if (!NoFinalLineBreak)
        EndLine(NewParagraph || Pos >= GetSize());
}

// Editing and search.

void TMemoBuf::InsertText(int position, const std::string& text)
{
    const int p = std::clamp(position, 0, GetSize());
    const int length = static_cast<int>(text.size());
    const int needed = GetSize() + length;
    if (needed > Capacity) {
        const int step = std::max(1, BufferIncrement);
        // Capacity grows in whole BufferIncrement steps; for example, 1030 needed with a step of
        // 256 gives 1280.
        Capacity = (needed + step - 1) / step * step;
        Buffer.reserve(Capacity);
    }
    // Items at the insertion point move behind the inserted text, so that text takes the format in
    // force before p.
    for (TFormatItem& item : Items) {
        if (item.Position >= p)
            item.Position += length;
    }
    Buffer.insert(static_cast<std::size_t>(p), text);
}

void TMemoBuf::DeleteText(int position, int count)
{
    const int size = GetSize();
    // An out-of-range position or a non-positive count does nothing, and the count is trimmed to
    // the end of the text.
    if (position < 0 || position >= size || count <= 0)
        return;
    const int n = std::min(count, size - position);
    const int end = position + n;
    if (HasItems()) {
        // The format after the deleted stretch stays where the stretch began.
        ReplaceItem = true;
        // The format in force at end is recorded there first; after the items inside the stretch
        // are erased and later ones are shifted by n, it lands at position.
        AddItem(CodesAt(end), end);
        std::erase_if(Items, [&](const TFormatItem& item) { return item.Position >= position && item.Position < end; });
        for (TFormatItem& item : Items) {
            if (item.Position >= end)
                item.Position -= n;
        }
    }
    Buffer.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
    // Pos is pulled back if it now lies past the end.
    Pos = std::min(Pos, GetSize());
}

bool TMemoBuf::MatchesAt(int position) const
{
    const std::string candidate = Buffer.substr(position, SearchText.size());
    return (CaseMatters ? candidate : upperCase(candidate)) == SearchText;
}

bool TMemoBuf::Search(const std::string& text, bool caseMatters)
{
    if (text.empty())
        return false;
    const int kept = Pos;
    CaseMatters = caseMatters;
    SearchText = caseMatters ? text : upperCase(text);
    // -1 makes FindNext begin at 0.
    Pos = -1;
    if (FindNext())
        return true;
    Pos = kept;
    return false;
}

bool TMemoBuf::FindNext()
{
    if (SearchText.empty())
        return false;
    // Starts that leave fewer than SearchText.size() bytes are never tried, so substr always gets
    // a full-length candidate.
    const int last = GetSize() - static_cast<int>(SearchText.size());
    for (int start = std::max(0, Pos + 1); start <= last; ++start) {
        if (!isContinuation(Buffer[start]) && MatchesAt(start)) {
            Pos = start;
            return true;
        }
    }
    return false;
}

void TMemoBuf::ReplaceAll(const std::string& searchText, const std::string& replacement, bool caseMatters)
{
    const int kept = Pos;
    bool found = Search(searchText, caseMatters);
    // upperCase keeps the byte length, so this is also the length of the matched text in the
    // buffer.
    const int length = static_cast<int>(SearchText.size());
    while (found) {
        // The format in force at the match is put back at the same position after the replacement,
        // so the new text keeps it.
        const std::string codes = HasItems() ? CodesAt(Pos) : std::string();
        DeleteText(Pos, length);
        InsertText(Pos, replacement);
        if (HasItems()) {
            ReplaceItem = true;
            AddItem(codes, Pos);
        }
        // Pos moves to the replacement's last byte, and FindNext resumes just after it. For
        // example, 3 bytes at 10 give Pos 12, and the search continues from 13. An empty
        // replacement resumes at the match position itself.
        Pos += static_cast<int>(replacement.size()) - 1;
        found = FindNext();
    }
    // The caller's position is restored, clamped to the new size.
    Pos = std::min(kept, GetSize());
}

} // namespace report
