// The send step of the main window: from an identified form to a sent package on the diskette.
#include "frontend/PackageSending.h"

#include "client/configuration/FormHeader.h"
#include "client/library/ShortString.h"
#include "compression/QorCompress.h"
#include "foundation/GeneralUtilities.h"
#include "frontend/InvalidFileMessage.h"
#include "platform/Drives.h"
#include "platform/Files.h"

#include <filesystem>
#include <vector>

namespace frontend {

namespace fs = std::filesystem;

namespace {

// Shown when the drive letter is empty or the drive reports write protection, before any code
// check or packing starts.
const char* const kWriteProtected =
    "O disquete está protegido contra gravação. Desproteja o disquete e repita esta operação novamente.";
const char* const kPackingFailed = "Erro ao compactar os dados. O envio da solicitação será cancelado.";
const char* const kSentAskReceipt =
    "O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?";
const std::string kCopyFailed = "Erro ao copiar o arquivo ";
const char* const kCopyBackFailed = "Ocorreu um erro ao copiar o arquivo enviado para o disquete.";

std::string fileNameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// "name (n).bvx" for the n-th package of one name kept in the same folder.
std::string numberedName(const std::string& name, int n)
{
    // The first package keeps the plain name, so a lone kept package is not renamed.
    if (n == 1)
        return name;
    const fs::path path(name);
    // Stem, space, number in brackets, then the extension: numberedName("form.bvx", 3) gives "form
    // (3).bvx".
    return path.stem().string() + " (" + std::to_string(n) + ")" + path.extension().string();
}

} // namespace

PackageSending::PackageSending(PrincipalFields& fields, SelectionView& view, SendingView& sending, BrevaneFolders folders,
                               const MirrantClientDynamicInclude& client, FileCodeLibrary& codeLibrary,
                               std::string receptionHost)
    : fields_(fields)
    , view_(view)
    , sending_(sending)
    , folders_(std::move(folders))
    , client_(client)
    , codeLibrary_(codeLibrary)
    , receptionHost_(std::move(receptionHost))
{
}

void PackageSending::btnEnviarClick()
{
    // Enviar stays disabled after every outcome, including the failures that reset the window.
    view_.enableSend(false);
    // Cleared on each click so that a package kept by an earlier send does not stop this send's
    // cleanup.
    packageKept_ = false;
    try {
        sendForm();
    } catch (...) {
        // The work folder is emptied on the exception path too, and the exception then goes on to
        // the caller.
        emptyWorkFolder();
        throw;
    }
    emptyWorkFolder();
}

void PackageSending::sendForm()
{
    // The diskette must be writable before anything else, because a successful send ends by
    // copying the package back to it.
    if (fields_.DriveLetter.empty() || foundation::IsDiskWriteProtected(fields_.DriveLetter.front())) {
        view_.showError(kWriteProtected, {});
        return reset();
    }
    std::string code;
    try {
        // The code is computed again now and compared with the one taken at selection, so a file
        // changed or replaced since then is refused.
        code = codeLibrary_.ComputeFileCode(fields_.FormPath);
    } catch (const std::exception& error) {
        view_.showError(error.what(), {});
        return reset();
    }
    if (code != fields_.FileCode) {
        view_.showError(kInvalidFile, kInvalidFileDetails);
        return reset();
    }
    // Only a raw form file is packed; a file that is already a package is sent as it is.
    if (!fields_.FormIsPackage && !PackFormFile()) {
        view_.showError(kPackingFailed, {});
        return reset();
    }
    // Failures are reported inside SendPackage, so nothing more is shown here.
    if (!SendPackage())
        return;
    view_.enableReceipt(true);
    // Must come before the receipt: the work folder copy has been deleted, so the receipt has to
    // read the package copied to the diskette.
    if (!fields_.FormIsPackage)
        fields_.PackagePath = onDiskette(fileNameOf(fields_.PackagePath));
    if (view_.confirm(kSentAskReceipt))
        btnReciboClick();
}

bool PackageSending::PackFormFile()
{
    if (!sending_.writeHeaderFile())
        return false;
    // The header file is packed first and the form file second.
    std::vector<std::string> files = {folders_.workFolder + client::form_header::FileName, fields_.FormPath};
    return compression::qor::CreateArchiveFromFilesChecked(files, fields_.PackagePath);
}

bool PackageSending::SendPackage()
{
    if (const auto problem = client_.CheckMirrantClientLibrary()) {
        view_.showError(*problem, {});
        return false;
    }
    const MirrantClientExports& exports = client_.exports();
    unsigned char host[256];
    client::toShortString(receptionHost_, host, client::ShortStringMax);
    exports.DefineComServer(host, kReceptionPort, 0);
    unsigned char package[256];
    client::toShortString(fields_.PackagePath, package, client::ShortStringMax);
    // Only the low seven bits of the result are compared; for example, 0x81 becomes 0x01.
    const unsigned result = exports.SendFile(package, 1) & 0x7F;
    return reportSendResult(result);
}

bool PackageSending::reportSendResult(unsigned result)
{
    switch (result) {
    case MIRRANT_OK:
        // A form chosen as a package is not copied back; a package built here must reach the
        // diskette for the send to count as done.
        if (fields_.FormIsPackage || CopyPackageToDisk())
            return true;
        sending_.showInformation(std::string(kCopyBackFailed) + " O formulário enviado, com o seu protocolo, foi "
                              "guardado em \"" + keptPath_ + "\".");
        break;
    case MIRRANT_TRANSFER_FAILED:
        view_.showError("Ocorreu um erro no envio do formulário, devido a uma falha durante a transmissão.", {});
        break;
    case MIRRANT_CANCELLED:
        sending_.showInformation("O envio do formulário foi cancelado.");
        break;
    case MIRRANT_HEADER_INVALID:
        view_.showError("O arquivo com os dados do formulário não é válido para ser enviando através do Mirrant.", {});
        break;
    case MIRRANT_LOCAL_PROTOCOL_FAILED:
        view_.showError("Ocorreu um erro ao protocolar localmente os dados do envio.", {});
        break;
    // Any other code is passed over without a message and still resets the window.
    default:
        break;
    }
    reset();
    return false;
}

bool PackageSending::CopyPackageToDisk()
{
    view_.setStatus("Atualizando disquete. Aguarde...");
    // Never over a file of the diskette: where names ignore case the package's name may be the
    // form file's own, and a failed copy must leave the diskette as it was.
    const bool copied = platform::copyToNewFile(fields_.PackagePath, onDiskette(fileNameOf(fields_.PackagePath)));
    if (!copied) {
        // The work folder holds the only copy that carries the protocol record.
        keepSentPackage();
        view_.showError(kCopyFailed + fields_.PackagePath, {});
    }
    // Does nothing when keepSentPackage could not move the package and marked it as kept.
    emptyWorkFolder();
    view_.setStatus("");
    return copied;
}

void PackageSending::keepSentPackage()
{
    const std::string folder = folders_.workFolder + kKeptFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string name = fileNameOf(fields_.PackagePath);
    // Tries "name", "name (2)" and so on up to "name (999)", never replacing a file that is
    // already there.
    for (int n = 1; n < 1000; ++n) {
        const std::string target = folder + numberedName(name, n);
        if (platform::renameNoReplace(fields_.PackagePath, target)) {
            keptPath_ = target;
            return;
        }
        // A failed rename onto a name that does not exist is not a name clash, so trying further
        // numbers would not help.
        if (!fs::exists(target, error))
            break;
    }
    // It cannot move: it stays where it is, and the work folder is not emptied this time.
    keptPath_ = fields_.PackagePath;
    packageKept_ = true;
}

void PackageSending::btnReciboClick()
{
    view_.setStatus("Visualizando recibo. Aguarde...");
    // The receipt is printed only when the client library exports PrintComReceipt; the status line
    // is cleared either way.
    if (const auto print = client_.exports().PrintComReceipt) {
        unsigned char package[256];
        client::toShortString(fields_.PackagePath, package, client::ShortStringMax);
        print(package);
    }
    view_.setStatus("");
}

void PackageSending::emptyWorkFolder()
{
    if (!packageKept_)
        foundation::DeleteFilesByMask(folders_.workFolder + "*.*");
}

void PackageSending::reset()
{
    // Clears the shown data and selects the blank drive item, so the applicant has to choose a
    // drive again before another send.
    view_.clearRequestData();
    view_.selectEmptyDrive();
}

std::string PackageSending::onDiskette(const std::string& name) const
{
    // An empty drive letter is looked up as '\0'.
    const auto drive = platform::findDrive(fields_.DriveLetter.empty() ? '\0' : fields_.DriveLetter.front());
    // When no drive is found, the root is built from the letter itself: drive "A" and "pkg.bvx"
    // give "A:/pkg.bvx".
    return (drive ? drive->root : fields_.DriveLetter + ":/") + name;
}

} // namespace frontend
