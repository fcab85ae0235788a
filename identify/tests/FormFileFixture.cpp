// Writes form files for tests: valid ones with every checksum right, to be damaged on purpose.
#include "FormFileFixture.h"

#include <cstdio>
#include <random>

#include <zlib.h>

namespace identify_test {

namespace {

// In text mode a CRLF has already become one LF, so this limit counts that LF as a single
// character of the read.
constexpr std::size_t MaxRead = 1023;
constexpr std::size_t MarkChecksumLine = 22;

// The reads a line makes in text mode: pieces of at most 1023 characters, the line end
// counting as one character in the last.
std::vector<std::string> readsOf(const std::string& line)
{
    // The line end is modelled as one LF, as text mode gives it. A 1022-character line and its LF
    // make one read of 1022. A 1023-character line gives a read of 1023 and then an empty read
    // that held only the LF.
    const std::string text = line + "\n";
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < text.size(); at += MaxRead) {
        std::string piece = text.substr(at, MaxRead);
        // The verifier checksums each read only up to its line end, so the LF is dropped from the
        // piece.
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        reads.push_back(piece);
    }
    return reads;
}

// Chains the CRC over every read of lines [from, to) in order, the same way the verifier carries
// its running checksum from read to read.
std::uint32_t crcOfLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to)
{
    std::uint32_t running = 0;
    for (std::size_t i = from; i < to; ++i)
        for (const std::string& read : readsOf(lines[i]))
            running = crc(read, running);
    return running;
}

char charAt(std::string_view line, std::size_t position)
{
    return position < line.size() ? line[position] : ' ';
}

} // namespace

FormHeader oldCurriculumHeader()
{
    FormHeader header;
    header.typeCode = "090";
    return header;
}

FormHeader obsoleteHeader()
{
    FormHeader header;
    header.identification = "FETIRN1xx";
    header.typeCode = "010";
    return header;
}

std::string FormFile::bytes() const
{
    std::string all;
    for (const std::string& line : lines)
        all += line + lineEnd;
    return all;
}

Segments ordinarySegments()
{
    return {
        {"#01 Dados do projeto", "Resumo: levantamento de campo", "Duracao: 24 meses"},
        {"#02 Orcamento", "Custeio;12000,00", "Capital;8000,00", "Bolsas;0,00"},
        {"#03 Equipe", "Joao Pereira;Pesquisador", "Ana Lima;Tecnica"},
    };
}

FormFile validForm(const FormHeader& header, const Segments& segments)
{
    FormFile form;
    form.lines = {header.first, header.identification, header.documentKind, header.typeCode,
                  header.taxpayerNumber, header.projectTitle, header.applicantName,
                  header.identityDocumentType};
    while (form.lines.size() < MarkChecksumLine - 1)
        form.lines.push_back("Campo " + std::to_string(form.lines.size() + 1));
    form.markLine = form.lines.size();
    form.lines.push_back(hex(crc(markOf(form.lines[4], form.lines[6]))));

    std::size_t segmentStart = 1;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        form.lines.insert(form.lines.end(), segments[i].begin(), segments[i].end());
        form.segmentChecksumLines.push_back(form.lines.size());
        // A segment checksum covers every line since the previous control line, up to the line
        // before itself. For example, the second segment starts right after "@SEGMENTO 2".
        form.lines.push_back(hex(crcOfLines(form.lines, segmentStart, form.lines.size())));
        form.controlLines.push_back(form.lines.size());
        // Only the last control line is "@FIM". The verifier expects the whole-file checksum on
        // the line right after it.
        form.lines.push_back(i + 1 == segments.size() ? "@FIM" : "@SEGMENTO " + std::to_string(i + 2));
        segmentStart = form.lines.size();
    }
    form.wholeChecksumLine = form.lines.size();
    form.lines.push_back(hex(crcOfLines(form.lines, 0, form.lines.size())));
    return form;
}

std::uint32_t crc(std::string_view text, std::uint32_t running)
{
    return static_cast<std::uint32_t>(
        crc32(running, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

std::string hex(std::uint32_t value)
{
    // Nine bytes hold the eight hexadecimal digits and the terminator.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

std::string markOf(std::string_view line5, std::string_view line7)
{
    return {charAt(line5, 1), charAt(line5, 8), charAt(line5, 5),
            line7.size() >= 6 ? line7[4] : ' ', charAt(line7, 0), charAt(line7, 6), charAt(line7, 14)};
}

std::string bulkyForm()
{
    // A fixed seed makes the bulky form the same on every run.
    std::mt19937 random(7);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    Segments segments(3);
    for (auto& segment : segments)
        for (int line = 0; line < 50; ++line) {
            // 78 random characters per line keep each line within one read and give text that
            // hardly compresses.
            std::string text(78, ' ');
            for (auto& c : text)
                c = letters[random() % letters.size()];
            segment.push_back(text);
        }
    return validForm({}, segments).bytes();
}

} // namespace identify_test
