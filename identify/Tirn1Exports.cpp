// The two exports of Tirn1.so: they fill the caller's buffers and let no exception out.
#include "identify/Tirn1.h"

#include "identify/BufferText.h"
#include "identify/ChecksumLibrary.h"
#include "identify/FormIdentification.h"
#include "identify/FormPath.h"
#include "identify/FormVerification.h"

#include <cstddef>

namespace {

// Minimum sizes of the caller's buffers, terminator included.
constexpr std::size_t VersionSize = 4;
constexpr std::size_t TaxpayerNumberSize = 20;
constexpr std::size_t DocumentKindSize = 2;
constexpr std::size_t ReservedSize = 1;
constexpr std::size_t TypeCodeSize = 4;
// With 255 bytes a text buffer holds MaxTextLength (254) characters plus the terminator, which is
// the bound that bounded() applies by default.
constexpr std::size_t TextSize = 255;
constexpr std::size_t CodeSize = TIRN1_CODE_SIZE;

} // namespace

int rot01(char* drive, char* name, char* version, char* taxpayerNumber, char* documentKind, char* reserved,
          char* typeCode, char* identityDocumentType, char* applicantName, char* projectTitle, char* code,
          char* message)
{
    using identify::putText;
    // Every out buffer except version is cleared before anything can fail, so an early failure or
    // an exception leaves empty fields, not the caller's old contents. reserved is never written
    // after this, so it always comes back empty.
    for (const auto& [buffer, size] : {std::pair{taxpayerNumber, TaxpayerNumberSize}, {documentKind, DocumentKindSize},
                                      {reserved, ReservedSize}, {typeCode, TypeCodeSize},
                                      {identityDocumentType, TextSize}, {applicantName, TextSize},
                                      {projectTitle, TextSize}, {code, CodeSize}, {message, TextSize}})
        putText(buffer, size, "");
    // path is declared outside the try so the catch can still name the file. If formPath itself
    // throws, the message ends with a default FormPath's display.
    identify::FormPath path;
    try {
        path = identify::formPath(identify::takeText(drive), identify::takeText(name));
        const identify::Identification result = identify::identifyForm(path.real, path.display);
        if (result.formVersion)
            putText(version, VersionSize, *result.formVersion);
        putText(taxpayerNumber, TaxpayerNumberSize, result.taxpayerNumber);
        putText(documentKind, DocumentKindSize, result.documentKind);
        putText(typeCode, TypeCodeSize, result.typeCode);
        putText(identityDocumentType, TextSize, result.identityDocumentType);
        putText(applicantName, TextSize, result.applicantName);
        putText(projectTitle, TextSize, result.projectTitle);
        putText(code, CodeSize, result.code);
        putText(message, TextSize, result.message);
        return result.identified() ? 1 : 0;
    } catch (...) {
        // Any exception, whether from resolving the path or from reading the form, becomes the
        // not-identified code. Fields written before it keep what was written.
        putText(code, CodeSize, identify::CodeNotIdentified);
        putText(message, TextSize, "Erro na leitura do arquivo " + path.display);
        return 0;
    }
}

int rot02(char* drive, char* name, char* code, char* message)
{
    using identify::putText;
    // Only code is cleared up front. message keeps the caller's text when the checksum library or
    // its function is missing, and when the verification gives no message.
    putText(code, CodeSize, "");
    try {
        const identify::FormPath path = identify::formPath(identify::takeText(drive), identify::takeText(name));
        // The library stays loaded until this scope ends, so the function pointer passed to
        // verifyForm below remains usable for the whole verification.
        const identify::ChecksumLibrary library;
        if (!library.function())
            return 0;
        const identify::Verification result = identify::verifyForm(path.real, library.function());
        putText(code, CodeSize, result.code);
        if (result.message)
            putText(message, TextSize, *result.message);
        return result.verified() ? 1 : 0;
    } catch (...) {
        // An exception here is reported with the same code and message as a file that cannot be
        // opened.
        putText(code, CodeSize, identify::CodeFileProblem);
        putText(message, TextSize, "Problema no arquivo !");
        return 0;
    }
}
