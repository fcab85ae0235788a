// Writes form files for tests: valid ones with every checksum right, to be damaged on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace identify_test {

// The eight identification lines, one field per line (Windows-1252 text).
struct FormHeader {
    std::string first = "Formulario Eletronico do Tirn";
    std::string identification = "FETIRN203";
    std::string documentKind = "C";
    std::string typeCode = "101";
    std::string taxpayerNumber = "123.456.789-09";
    std::string projectTitle = "Estudo das bacias do Brevane";
    std::string applicantName = "Maria Aparecida da Silva";
    std::string identityDocumentType = "Carteira de identidade";
};

// Headers the front-end turns away after identification: the old curriculum program's
// form (type "090") and a form of an obsolete version ("FETIRN1..." with type "010").
FormHeader oldCurriculumHeader();
FormHeader obsoleteHeader();

// A form file as physical lines without their ends, with the places of its checksum lines.
struct FormFile {
    std::vector<std::string> lines;
    std::string lineEnd = "\r\n";
    std::size_t markLine = 0;
    std::vector<std::size_t> segmentChecksumLines;
    std::vector<std::size_t> controlLines;
    std::size_t wholeChecksumLine = 0;

    // Every line followed by the line end.
    std::string bytes() const;
};

using Segments = std::vector<std::vector<std::string>>;

// Three segments of ordinary body lines.
Segments ordinarySegments();

// Header, filler up to line 21, the mark checksum on line 22, each segment closed by its
// checksum line and a control line (the last one "@FIM"), and the whole-file checksum.
// Lines longer than a read count as several reads, as the verification reads them.
FormFile validForm(const FormHeader& header = {}, const Segments& segments = ordinarySegments());

// A valid form about 12 KB long whose body hardly compresses: its package is about as long.
std::string bulkyForm();

// CRC-32 as the checksum library computes it, continued from running.
std::uint32_t crc(std::string_view text, std::uint32_t running = 0);

// Eight upper-case hexadecimal digits.
std::string hex(std::uint32_t value);

// The seven mark characters of lines 5 and 7.
std::string markOf(std::string_view line5, std::string_view line7);

} // namespace identify_test
