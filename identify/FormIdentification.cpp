// Identification of a raw form file from its header lines (the routine behind rot01).
#include "identify/FormIdentification.h"

#include "identify/FormLineReader.h"
#include "identify/FormText.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace identify {

namespace {

constexpr std::string_view Magic = "FETIRN2";
// The seventh character counts from 0; the version is up to three characters from there.
constexpr std::size_t VersionPosition = 6;
constexpr std::size_t VersionLength = 3;
constexpr std::size_t TypeCodeLength = 3;
// Three characters and CR LF, which binary mode keeps.
constexpr std::size_t TypeLineLength = 5;
// The taxpayer line with its line end may be at most 20 bytes; the number keeps at most 19.
constexpr std::size_t MaxTaxpayerLine = 20;
constexpr std::size_t MaxTaxpayerNumber = 19;
constexpr std::string_view ObsoleteType = "010";

// A failure that ends the identification with code and message.
struct IdentificationFailure {
    const char* code;
    std::string message;
};

class HeaderReader {
public:
    HeaderReader(const std::string& filePath, const std::string& displayPath, Identification& result)
        : reader_(filePath, FormLineReader::Mode::Binary), displayPath_(displayPath), result_(result)
    {
    }

    void run();

private:
    bool readIdentification();
    void readType(bool oldIdentification);
    void readApplicant();
    // The next read, or a failure with the given message when none is left.
    std::string_view next(const std::string& failure);
    [[noreturn]] void fail(const std::string& text, const char* code = CodeNotIdentified)
    {
        throw IdentificationFailure{code, text};
    }
    std::string withPath(const std::string& text) const { return text + displayPath_; }

    FormLineReader reader_;
    std::string displayPath_;
    Identification& result_;
};

std::string_view HeaderReader::next(const std::string& failure)
{
    std::string_view line;
    if (!reader_.readLine(line))
        fail(failure);
    return line;
}

// %2d pads to two places, so a 5-byte line gives " 5 byte(s)"; the line is shown raw, line end
// included.
std::string invalidIdentification(std::string_view line)
{
    char length[16];
    std::snprintf(length, sizeof length, "%2d", static_cast<int>(line.size()));
    return "Identificacao Invalida (" + std::string(line) + ") " + length + " byte(s)";
}

void HeaderReader::run()
{
    if (!reader_.isOpen())
        fail(withPath("Erro na abertura do arquivo "), CodeCannotOpen);
    // The steps must run in this order because each one reads on from where the last one stopped.
    const bool oldIdentification = readIdentification();
    readType(oldIdentification);
    readApplicant();
    // code stays empty, which marks the form as identified.
    result_.message = "Documento identificado";
}

// Lines 1 to 3; true when line 2 marks a form older than the current magic.
bool HeaderReader::readIdentification()
{
    const std::string readFailure = withPath("Erro na leitura do arquivo ");
    next(readFailure);
    const std::string line(next(readFailure));
    // For "FETIRN215\r\n" the version is "215"; for "FETIRN2\r\n" the line end is cut, which
    // leaves "2".
    if (line.size() > VersionPosition && std::isdigit(static_cast<unsigned char>(line[VersionPosition])))
        result_.formVersion = std::string(withoutLineEnd(std::string_view(line).substr(VersionPosition, VersionLength)));
    const std::string_view kindLine = next(withPath(invalidIdentification(line)));
    result_.documentKind = bounded(withoutLineEnd(kindLine), 1);
    // "FETIRN1" and any shorter prefix such as "FE" sort below Magic and count as old; "FETIRN3"
    // does not.
    return std::string_view(line).substr(0, Magic.size()) <= Magic;
}

// Line 4: three characters and CR LF, nothing else.
void HeaderReader::readType(bool oldIdentification)
{
    std::string_view line;
    // Only exactly 5 bytes pass, such as "123\r\n"; "12\r\n" or a line without its CR fails.
    if (!reader_.readLine(line) || line.size() != TypeLineLength) {
        result_.documentKind.clear();
        fail(withPath("Tipo de Documento Invalido nao e' nem Curriculum e nem Solicitacao "));
    }
    if (oldIdentification && startsWith(line, ObsoleteType))
        fail("Este arquivo foi gerado por uma versao obsoleta! "
             "Obtenha uma versao atualizada a partir do site do Tirn");
    result_.typeCode = bounded(withoutLineEnd(line), TypeCodeLength);
}

// Lines 5 to 8.
void HeaderReader::readApplicant()
{
    std::string_view taxpayerLine;
    // A missing taxpayer line or one over 20 bytes fails.
    if (!reader_.readLine(taxpayerLine) || taxpayerLine.size() > MaxTaxpayerLine)
        fail(withPath("CPF/CGC errado ! "));
    result_.taxpayerNumber = bounded(withoutLineEnd(taxpayerLine), MaxTaxpayerNumber);
    result_.projectTitle = bounded(withoutLineEnd(next(withPath("Erro na leitura do titulo do projeto "))));
    result_.applicantName = bounded(withoutLineEnd(next(withPath("Erro na leitura do nome do solicitante "))));
    result_.identityDocumentType = bounded(withoutLineEnd(
        next(withPath("Erro na leitura do tipo do doc.de identificacao do solicitante "))));
}

} // namespace

Identification identifyForm(const std::string& filePath, const std::string& displayPath)
{
    Identification result;
    // Opening happens here; a file that cannot be opened throws nothing, and run reports it.
    HeaderReader header(filePath, displayPath, result);
    try {
        header.run();
    } catch (const IdentificationFailure& failure) {
        result.code = failure.code;
        // The failure's code is set and its message is bounded; the fields read before it stay as
        // they were.
        result.message = bounded(failure.message);
    }
    return result;
}

} // namespace identify
