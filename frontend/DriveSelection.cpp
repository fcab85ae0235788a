// The drive step of the main window: from a chosen drive to a form ready to be sent.
#include "frontend/DriveSelection.h"

#include "client/configuration/FormHeader.h"
#include "client/library/ShortString.h"
#include "compression/QorCompress.h"
#include "frontend/BrevaneErrors.h"
#include "frontend/DeploymentAddresses.h"
#include "frontend/HeaderFile.h"
#include "frontend/InvalidFileMessage.h"
#include "frontend/LibraryMessages.h"
#include "frontend/Tirn1Library.h"
#include "platform/Drives.h"
#include "platform/Files.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace frontend {

namespace fs = std::filesystem;

namespace {

const char* const kOldCurriculumQuestion =
    "O Tirn tem um novo sistema de currículos, a Plataforma Ambrel, que não aceita mais "
    "currículos feitos com o programa de currículo anterior. Os dados desses currículos podem ser "
    "importados para a Plataforma Ambrel. Deseja fazer o download do novo sistema a partir da "
    "página Web do Tirn agora?";
const char* const kObsoleteFormQuestion =
    "O Tirn tem um novo sistema para enviar as solicitações/indicações de doutorado/mestrado. "
    "Deseja fazer o download da última versão disponível a partir da página Web do Tirn agora?";

// Results of FileSent after which the window empties without a word: the library said why.
constexpr std::array<unsigned char, 4> kSilentFileSentResults = {16, 19, 20, 21};

// What a Linux file system or desktop leaves on removable media is not the applicant's.
bool isSystemEntry(const std::string& name)
{
    // Matched by exact name, and by prefix for the per-user trash folders.
    return name == "lost+found" || name == "System Volume Information" || name.starts_with(".Trash-");
}

// A named pipe, a device or a socket is no file of the applicant's: opening one could wait for
// good, so the listing passes over it.
bool isFileOrFolder(const fs::directory_entry& entry)
{
    std::error_code error;
    // status follows symbolic links, and on an error it reports a type that is neither regular nor
    // directory, so a broken link or an unreadable entry is passed over.
    const fs::file_type type = entry.status(error).type();
    return type == fs::file_type::regular || type == fs::file_type::directory;
}

std::vector<std::string> rootEntries(const std::string& root)
{
    std::vector<std::string> names;
    std::error_code error;
    // An unreadable root sets the error and yields no entries, which counts as an empty diskette.
    for (const auto& entry : fs::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        if (!isSystemEntry(name) && isFileOrFolder(entry))
            names.push_back(std::move(name));
    }
    // Sorted so that the two names of a pair always come in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Names are compared as the diskette's own system compares them, without regard to case: a
// form file named FORM.BVX is a package's name there, and FORM.bvx would be the form itself.
bool isPackageName(const std::string& name)
{
    return platform::matchesMask(name, "*.bvx");
}

std::string baseName(const std::string& name)
{
    // Everything before the first dot: FORM.TXT and FORM.bvx both give FORM, and a name with no
    // dot is kept whole.
    return name.substr(0, name.find('.'));
}

std::string rootOf(char letter)
{
    const auto drive = platform::findDrive(letter);
    // An empty root stands for a drive that was not found; selectDrive treats it as no diskette.
    return drive ? drive->root : std::string();
}

} // namespace

DriveSelection::DriveSelection(PrincipalFields& fields, SelectionView& view, BrevaneFolders folders,
                               const MirrantClientExports& client, FileCodeLibrary& codeLibrary)
    : fields_(fields)
    , view_(view)
    , folders_(std::move(folders))
    , client_(client)
    , codeLibrary_(codeLibrary)
{
}

void DriveSelection::DriveChanged(const std::string& item)
{
    // Sending, the receipt and the shown data are cleared first, so a failed selection never
    // leaves the previous form's state behind.
    view_.enableSend(false);
    view_.enableReceipt(false);
    view_.clearRequestData();
    // An empty item only clears; any exception from the selection is shown and the window emptied.
    if (!item.empty()) {
        try {
            selectDrive(item);
        } catch (const std::exception& error) {
            view_.showError(error.what());
            reset();
        }
    }
    // The status line is cleared whichever way the selection ended.
    view_.setStatus("");
}

void DriveSelection::selectDrive(const std::string& item)
{
    // The item's first character is the drive letter; the item is not empty here.
    const char letter = item.front();
    fields_.DriveLetter = std::string(1, letter);
    view_.setStatus("Verificando disquete. Aguarde...");
    const std::string root = rootOf(letter);
    std::error_code error;
    if (root.empty() || !fs::is_directory(root, error)) {
        view_.showError("Insira o disquete com o formulário no drive " + fields_.DriveLetter
                        + " e repita esta operação.");
        return reset();
    }
    // 0 is an empty diskette, 1 a single file, 2 a form file beside its package, 3 anything else.
    const int count = FindFormFile(letter);
    if (count == 0) {
        view_.showError("Não existe nenhum arquivo no disquete.");
        return reset();
    }
    if (count >= 3) {
        view_.showError("Existe mais do que um arquivo no disquete. Não será possível utilizá-lo "
                        "para enviar o formulário.");
        return reset();
    }
    view_.setStatus("Verificando arquivo. Aguarde...");
    bool holdsHeader = false;
    // Cleared before the archive probe; a probe that throws, as on a file that is no archive, sets
    // it so that an invalid file is reported.
    fields_.ReportInvalidFile = false;
    try {
        holdsHeader = compression::qor::ArchiveContainsFile(fields_.FormPath, client::form_header::FileName);
    } catch (const std::exception&) {
        fields_.ReportInvalidFile = true;
    }
    // A file holding the form header is a package; anything else is validated as a raw form file.
    const bool goOn = holdsHeader ? takePackage() : takeRawFile();
    // Each branch has already reported and reset when it refuses.
    if (!goOn)
        return;
    try {
        // The file code is made only for a form that either branch accepted, and sending is
        // enabled only when this succeeds.
        fields_.FileCode = codeLibrary_.ComputeFileCode(fields_.FormPath);
    } catch (const std::exception& failure) {
        view_.showError(failure.what());
        return reset();
    }
    view_.enableSend(true);
}

bool DriveSelection::takePackage()
{
    try {
        ReadHeaderFile();
        view_.showRequestData();
        // The package is the diskette's own file, so its path replaces the work-folder path
        // FindFormFile set.
        fields_.PackagePath = fields_.FormPath;
        fields_.FormIsPackage = true;
        // A library lacking FileSent is reported through the catch below like any other failure.
        if (!client_.FileSent)
            throw ELibraryLoadError(clientLibraryOutdatedMessage());
        unsigned char packagePath[256];
        // The path is passed as a short string in the 256-byte buffer, cut to ShortStringMax.
        client::toShortString(fields_.PackagePath, packagePath, client::ShortStringMax);
        const unsigned char result = client_.FileSent(packagePath);
        // Either answer ends here with false, so no file code is made and sending stays off;
        // declining also empties the window.
        if (result == MIRRANT_ALREADY_SENT) {
            if (view_.confirm("Este formulário já foi enviado para o Tirn. Deseja visualizar o "
                              "recibo de envio?")) {
                view_.enableReceipt(true);
                view_.runReceipt();
            } else {
                reset();
            }
            return false;
        }
        // These results empty the window without a message of its own.
        if (std::ranges::find(kSilentFileSentResults, result) != kSilentFileSentResults.end()) {
            reset();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        view_.showError(error.what());
        reset();
        return false;
    }
}

bool DriveSelection::takeRawFile()
{
    view_.setStatus("Validando arquivo. Aguarde...");
    // Whatever is on the diskette and is neither a package nor a form file is reported the
    // same way, so a ".bvx" without a header never depends on an earlier selection.
    fields_.ReportInvalidFile = true;
    bool valid = false;
    // A name matching *.bvx that has no header is not validated at all, so valid stays false and
    // the invalid-file message follows.
    if (!isPackageName(fs::path(fields_.FormPath).filename().string())) {
        try {
            // ValidateFormFile clears ReportInvalidFile when it has already told the applicant
            // why, which keeps the generic message below from being shown.
            valid = ValidateFormFile();
        } catch (const std::exception& error) {
            view_.showError(error.what());
            reset();
            return false;
        }
    }
    if (valid) {
        view_.showRequestData();
        fields_.FormIsPackage = false;
        return true;
    }
    // Shown only when nothing more specific was shown.
    if (fields_.ReportInvalidFile)
        view_.showError(kInvalidFile, kInvalidFileDetails);
    reset();
    return false;
}

int DriveSelection::FindFormFile(char letter)
{
    const std::string root = rootOf(letter);
    const std::vector<std::string> names = rootEntries(root);
    if (names.empty())
        return 0;
    if (names.size() == 1) {
        // A single file is the form, and its package is to be built in the work folder under the
        // same base name: FORM.TXT gives the work folder plus FORM.bvx.
        fields_.FormPath = root + names.front();
        fields_.PackagePath = folders_.workFolder + fs::path(names.front()).replace_extension(".bvx").string();
        return 1;
    }
    // Two entries are usable only as a form file beside its own package; the package wins.
    const std::string& first = names[0];
    const std::string& second = names[1];
    // Exactly two names with the same base, one of them matching *.bvx*, which also takes names
    // with more after .bvx; FORM.TXT and FORM.bvx make a pair.
    const bool pair = names.size() == 2 && baseName(first) == baseName(second)
        && (platform::matchesMask(first, "*.bvx*") || platform::matchesMask(second, "*.bvx*"));
    // Three or more names, or two that are not such a pair, count as too many.
    if (!pair)
        return 3;
    // The package's name as the diskette spells it: on a folder that minds case, FORM.BVX is
    // not found as FORM.bvx.
    const std::string package = baseName(first) + ".bvx";
    // The mask holds no wildcard here, so it picks out the entry that is the package's name,
    // whatever its case.
    const auto spelt =
        std::ranges::find_if(names, [&](const std::string& name) { return platform::matchesMask(name, package); });
    // Falls back to the built name when no entry matches.
    fields_.FormPath = root + (spelt != names.end() ? *spelt : package);
    return 2;
}

void DriveSelection::ReadHeaderFile()
{
    const std::string headerPath = folders_.workFolder + client::form_header::FileName;
    // The destructor runs on every way out, exceptions included, and removes the extracted header
    // and any other plain files from the work folder; subfolders stay and errors are ignored.
    struct EmptyWorkFolder {
        const std::string& folder;
        ~EmptyWorkFolder()
        {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                if (entry.is_regular_file(ignored))
                    fs::remove(entry.path(), ignored);
        }
    } emptyAfterwards{folders_.workFolder};
    try {
        const std::vector<std::string> header = {client::form_header::FileName};
        compression::qor::ExpandArchiveFiles(&header, fields_.FormPath, folders_.workFolder, true);
    } catch (const std::exception&) {
        // Any extraction failure becomes an EHeaderReadError naming the diskette file.
        throw EHeaderReadError("Erro ao extrair o arquivo de header de \"" + fields_.FormPath + "\".");
    }
    // The header must be read before the function returns, because the destructor above deletes
    // it.
    const HeaderSummary header = ReadHeaderSummary(headerPath);
    fields_.ApplicantName = header.applicantName;
    fields_.ApplicantId = header.applicantId;
    fields_.FormTitle = header.formTitle;
}

bool DriveSelection::ValidateFormFile()
{
    const auto library = Tirn1Library::open(folders_.exeFolder);
    // Without the library the program ends; ReportInvalidFile is cleared so that the invalid-file
    // message is not added.
    if (!library) {
        fields_.ReportInvalidFile = false;
        view_.showError(libraryMissingMessage(folders_.exeFolder + Tirn1Library::kLibraryFile));
        view_.endApplication();
        return false;
    }
    try {
        IdentificationBuffers buffers(fields_.DriveLetter.front(), fs::path(fields_.FormPath).filename().string());
        library->identify(buffers);
        // An empty buffer 11 means the library identified the form; the phrase in buffer 12 marks
        // an obsolete form, which still has its type read.
        const bool identified = buffers.text(11).empty();
        const bool obsolete = buffers.text(12).find("versao obsoleta") != std::string::npos;
        // Set so that an unrecognised file is reported as invalid.
        fields_.ReportInvalidFile = true;
        if (!identified && !obsolete)
            return false;
        fields_.RequestType = buffers.text(7);
        fields_.FormVersion = buffers.text(3).substr(0, 3);
        // Cleared because the page offers below speak for themselves.
        fields_.ReportInvalidFile = false;
        // This request type gets the curriculum page offer, and because that comes before the
        // obsolete check, it never gets the forms page offer as well.
        if (fields_.RequestType == "090") {
            offerPage(kOldCurriculumQuestion, "do Sistema de Currículos", deployment::CurriculumSystemPage);
            return false;
        }
        if (obsolete) {
            offerPage(kObsoleteFormQuestion,
                      "dos Formulários Eletrônicos de Solicitação/Indicação de Doutorado/Mestrado",
                      deployment::ElectronicFormsPage);
            return false;
        }
        fields_.ApplicantName = buffers.text(9);
        fields_.ApplicantId = buffers.text(4);
        // The title ends with the version in parentheses: a title X with version 123 becomes X
        // (123).
        fields_.FormTitle = buffers.text(10) + " (" + fields_.FormVersion + ")";
        const bool verified = library->verify(buffers);
        // A form that fails verification is reported as invalid.
        if (!verified)
            fields_.ReportInvalidFile = true;
        return verified;
    } catch (const std::exception& error) {
        // ReportInvalidFile keeps the value it had when the exception was thrown: still true from
        // takeRawFile if identify threw, false if verify did, so the invalid-file message may
        // follow this one.
        view_.showMessage(error.what());
        return false;
    }
}

void DriveSelection::offerPage(const std::string& question, const char* pageWords, const char* url)
{
    // Declining the question does nothing further.
    if (!view_.confirm(question))
        return;
    // The status stays until DriveChanged clears it.
    view_.setStatus(std::string("Abrindo a página ") + pageWords + ". Aguarde...");
    if (!view_.openPage(url))
        view_.showError(std::string("Não foi possível abrir a página com as informações ") + pageWords
                        + ". Verifique se você possui um navegador WWW instalado em seu computador.");
}

void DriveSelection::reset()
{
    // Shared by every refusal: the request data are cleared and the drive list falls back to its
    // empty entry.
    view_.clearRequestData();
    view_.selectEmptyDrive();
}

} // namespace frontend
