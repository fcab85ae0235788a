// Verification of a raw form file's checksum lines (the routine behind rot02).
#include "identify/FormVerification.h"

#include "identify/FormLineReader.h"
#include "identify/FormText.h"

#include <array>
#include <string_view>

namespace identify {

namespace {

constexpr int MarkFirstLine = 5;
constexpr int MarkSecondLine = 7;
constexpr int MarkCheckedAt = 23;
constexpr std::string_view EndLine = "@FIM";

// Seven characters of lines 5 and 7 that the mark checksum covers.
class Mark {
public:
    void takeFirst(std::string_view line)
    {
        chars_[0] = at(line, 1);
        chars_[1] = at(line, 8);
        chars_[2] = at(line, 5);
    }

    // Position 4 counts only on a line of at least six characters.
    void takeSecond(std::string_view line)
    {
        chars_[3] = line.size() >= 6 ? line[4] : ' ';
        chars_[4] = at(line, 0);
        chars_[5] = at(line, 6);
        chars_[6] = at(line, 14);
    }

    std::uint32_t checksum(ChecksumFunction function) const
    {
        const std::uint32_t length = chars_.size();
        const std::uint32_t start = 0;
        return function(chars_.data(), &length, &start);
    }

private:
    static char at(std::string_view line, std::size_t position)
    {
        return position < line.size() ? line[position] : ' ';
    }

    std::array<char, 7> chars_{' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

class Verifier {
public:
    explicit Verifier(ChecksumFunction checksum) : checksum_(checksum) {}

    // Takes the reader's last read; false once a check has failed.
    bool take(const FormLineReader& reader);
    Verification finish();

private:
    std::uint32_t add(std::uint32_t running, std::string_view line) const
    {
        const std::uint32_t length = static_cast<std::uint32_t>(line.size());
        return checksum_(line.data(), &length, &running);
    }
    bool failWith(const char* code, std::string message)
    {
        result_.code = code;
        result_.message = bounded(message);
        return false;
    }
    bool checkSegment(std::string_view line, std::string_view previousLine);

    ChecksumFunction checksum_;
    Verification result_;
    int lineNumber_ = 0;
    // The segment chain after the read before the previous one and after the previous read.
    // Apart from segment_, so shifting them line by line never loads a value just stored
    // together with its neighbour (a stall that cost more than the shift).
    std::uint32_t segmentTwoBefore_ = 0;
    std::uint32_t segmentBefore_ = 0;
    std::uint32_t whole_ = 0;
    std::uint32_t segment_ = 0;
    bool endSeen_ = false;
    Mark mark_;
};

bool Verifier::take(const FormLineReader& reader)
{
    const std::string_view line = reader.text();
    ++lineNumber_;

    if (endSeen_) {
        if (!startsWith(line, checksumText(whole_)))
            return failWith(CodeWholeFile, "Problema com a validacao geral!");
        result_.message = "Validacao concluida com exito!";
    }
    whole_ = add(whole_, line);
    if (lineNumber_ >= 2)
        segment_ = add(segment_, line);

    if (lineNumber_ == MarkFirstLine)
        mark_.takeFirst(line);
    if (lineNumber_ == MarkSecondLine)
        mark_.takeSecond(line);
    if (lineNumber_ == MarkCheckedAt && !startsWith(reader.previousText(), checksumText(mark_.checksum(checksum_))))
        return failWith(CodeMark, "Validacao incorreta da marca Tirn !");

    // A control line follows a whole previous line (one that had its line end).
    if (lineNumber_ > 1 && !line.empty() && line.front() == '@'
        && reader.previousText().size() < reader.previous().size() && !checkSegment(line, reader.previousText()))
        return false;

    segmentTwoBefore_ = segmentBefore_;
    segmentBefore_ = segment_;
    return true;
}

// At a control line: the line before it holds the checksum of the segment up to itself.
bool Verifier::checkSegment(std::string_view line, std::string_view previousLine)
{
    const std::string computed = checksumText(segmentTwoBefore_);
    if (!startsWith(previousLine, computed))
        return failWith(CodeSegment, "Erro em segmento de controle! [" + computed + "]<>[" + std::string(previousLine)
                                         + "] Antes do " + std::string(line));
    segment_ = 0;
    if (startsWith(line, EndLine))
        endSeen_ = true;
    return true;
}

Verification Verifier::finish()
{
    if (!endSeen_ && result_.code.empty())
        failWith(CodeUnexpectedEnd, "Fim inesperado de arquivo!");
    return result_;
}

} // namespace

Verification verifyForm(const std::string& filePath, ChecksumFunction checksum)
{
    FormLineReader reader(filePath, FormLineReader::Mode::Text);
    if (!reader.isOpen())
        return {CodeFileProblem, "Problema no arquivo !"};
    Verifier verifier(checksum);
    std::string_view read;
    while (reader.readLine(read) && verifier.take(reader)) {
    }
    return verifier.finish();
}

} // namespace identify
