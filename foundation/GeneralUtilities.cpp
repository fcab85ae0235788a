// uqorGeral: work folders, date formats, name lists as variants, file, host, machine and
// drive routines, and library loading shared by the front-end and the library.
#include "foundation/GeneralUtilities.h"

#include "platform/Cp1252.h"
#include "platform/Events.h"
#include "platform/ExeFolder.h"
#include "platform/Files.h"
#include "platform/Formatting.h"
#include "platform/Host.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace foundation {

namespace {

namespace fs = std::filesystem;

// The same block size drives both the copy loop and the gauge's step count, so the two stay in
// step.
constexpr std::size_t copyBlock = 8192;

struct Folders {
    std::string exe, work, config, library, image, database;
};

Folders& folders()
{
    // The folder texts are a function-local static, created on first use and empty until
    // InitializeWorkFolders fills them.
    static Folders f;
    return f;
}

std::string fileNameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Cuts a UTF-8 text at a character boundary no longer than maxLength bytes.
std::string cutText(std::string text, std::size_t maxLength)
{
    if (text.size() <= maxLength)
        return text;
    std::size_t end = maxLength;
    // Steps back over UTF-8 continuation bytes at the cut: "ação" (61 C3 A7 C3 A3 6F) cut to 2
    // bytes finds A7 at index 2, backs up to 1 and keeps "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Copies block by block; false on any read or write failure.
bool copyBlocks(std::FILE* in, std::FILE* out, QProgressBar* gauge)
{
    std::vector<char> buffer(copyBlock);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, copyBlock, in);
        // A failed read or a short write ends the copy with false, but a zero-byte write after an
        // empty read counts as success.
        if (std::ferror(in) || std::fwrite(buffer.data(), 1, n, out) != n)
            return false;
        // The gauge takes one step per non-empty block, and pending events run so it repaints
        // during a long copy.
        if (gauge && n > 0) {
            gauge->setValue(gauge->value() + 1);
            platform::processPendingEvents();
        }
        // A short block marks the end: a 16384-byte file reads 8192, 8192 and then 0 bytes, so the
        // last pass writes nothing and adds no step.
        if (n < copyBlock)
            return true;
    }
}

std::string processorText(const platform::ProcessorInfo& cpu)
{
    // The operating-system kind is never 3 here, so the processor type decides.
    switch (cpu.type) {
    case 386: return "386";
    case 486: return "486";
    case 586: return "586";
    case 686: return "686";
    case 4000: return "MIPS R4000";
    case 21064: return "ALPHA 21064";
    default: return "CPU desconhecida";
    }
}

std::string architectureText(int architecture)
{
    switch (architecture) {
    case 0: return "Intel";
    case 1: return "MIPS";
    case 2: return "ALPHA";
    case 3: return "PowerPC";
    default: return "Arquitetura desconhecida";
    }
}

std::string diskList()
{
    std::string disks;
    for (const platform::Drive& drive : platform::driveTable()) {
        // The letter is lowered by its offset from 'A', so the table's letters are taken to be
        // capitals.
        const char letter = static_cast<char>(drive.letter - 'A' + 'a');
        // Only fixed and CD drives appear, and each entry starts with ";"; the first one is cut
        // off below, giving "c=<size>;d=CD".
        if (drive.type == platform::DriveType::Fixed)
            disks += std::string(";") + letter + "=" + SizeToText(platform::totalSpace(drive.root));
        else if (drive.type == platform::DriveType::CdRom)
            disks += std::string(";") + letter + "=CD";
    }
    return disks.empty() ? disks : disks.substr(1);
}

} // namespace

const std::string& ExeFolder() { return folders().exe; }
const std::string& WorkFolder() { return folders().work; }
const std::string& ConfigFolder() { return folders().config; }
const std::string& LibraryFolder() { return folders().library; }
const std::string& ImageFolder() { return folders().image; }
const std::string& DatabaseFolder() { return folders().database; }

void SetDateFormats()
{
    platform::FormatSettings& settings = platform::formatSettings();
    settings.dateSeparator = '/';
    settings.timeSeparator = ':';
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.longTimeFormat = "hh:nn:ss";
}

void InitializeWorkFolders()
{
    Folders& f = folders();
    f.exe = platform::exeFolder();
    f.work = f.exe + "Trabalho/";
    f.config = f.exe + "Configuracoes/";
    f.library = f.exe + "Bibliotecas/";
    f.image = f.exe + "Imagens/";
    f.database = f.exe + "Base dados/";
    SetDateFormats();
}

platform::Variant StringToVariantArray(const std::string& text)
{
    platform::Variant array = platform::Variant::array(0, 0, platform::varOleStr);
    array.put(0, text);
    return array;
}

platform::Variant StringListToVariant(const std::vector<std::string>* list)
{
    if (!list || list->empty())
        return {};
    // The list is known to be non-empty here, so the high bound is at least 0.
    platform::Variant array = platform::Variant::array(0, static_cast<int>(list->size()) - 1, platform::varVariant);
    for (std::size_t i = 0; i < list->size(); ++i)
        array.put(static_cast<int>(i), (*list)[i]);
    return array;
}

void VariantToStrings(std::vector<std::string>* list, const platform::Variant& value)
{
    if (!list)
        return;
    list->clear();
    if (!value.isArray())
        return;
    // Both bounds come from the variant and are inclusive, so an array not based at 0 still fills
    // the list in order.
    for (int i = value.lowBound(); i <= value.highBound(); ++i)
        list->push_back(value.get(i).toText());
}

std::optional<std::vector<std::string>> VariantToStringList(const platform::Variant& value)
{
    // A non-array gives nothing rather than an empty list, while an empty array gives an empty
    // list.
    if (!value.isArray())
        return std::nullopt;
    std::vector<std::string> list;
    VariantToStrings(&list, value);
    return list;
}

bool DeleteFilesByMask(const std::string& mask)
{
    const fs::path path(mask);
    const std::string folder = path.parent_path().string();
    const std::vector<std::string> names = platform::filesMatching(folder, path.filename().string());
    std::error_code ignored;
    // Removal errors are ignored, so the result reports what matched and not what was deleted; a
    // mask without a folder passes the bare names on to remove.
    for (const std::string& name : names)
        fs::remove(folder.empty() ? fs::path(name) : fs::path(folder) / name, ignored);
    return !names.empty();
}

void CopyFileWithProgress(const std::string& sourceName, const std::string& destinationName,
                          QLabel* status, QProgressBar* gauge)
{
    const std::string source = platform::trim(sourceName);
    std::string destination = platform::trim(destinationName);
    std::error_code error;
    // An absolute path gives the trailing "/" test and the equivalence test a full path; if it
    // cannot be formed, the error is ignored and the text is empty.
    destination = fs::absolute(destination, error).string();
    if (!destination.empty() && destination.back() == '/')
        destination += fileNameOf(source);

    File in(std::fopen(source.c_str(), "rb"), &std::fclose);
    // The directory test comes after the open because opening a directory for reading can succeed
    // on some systems.
    if (!in || fs::is_directory(source, error))
        throw ECopyFileError("Cannot open file " + source);
    // Opening the source itself for writing would empty it before the first read.
    if (fs::equivalent(source, destination, error))
        throw ECopyFileError("Cannot create file " + destination);
    File out(std::fopen(destination.c_str(), "wb"), &std::fclose);
    if (!out)
        throw ECopyFileError("Cannot create file " + destination);

    if (status)
        status->setText(QString::fromStdString("Copiando arquivo " + fileNameOf(source)));
    if (gauge) {
        const std::int64_t size = FileSizeOf(source);
        // The count rounds up to whole blocks and treats an unreadable size as 0: 20000 bytes give
        // (20000+8191)/8192 = 3 steps.
        gauge->setMaximum(static_cast<int>((std::max<std::int64_t>(size, 0) + copyBlock - 1) / copyBlock));
        gauge->setValue(0);
    }
    // Lets the status text and the reset gauge paint before the copy starts.
    platform::processPendingEvents();

    const bool copied = copyBlocks(in.get(), out.get(), gauge);
    // The handle is released before closing so the unique_ptr does not close it a second time; the
    // close result matters because buffered data is written then.
    const bool closed = std::fclose(out.release()) == 0;
    if (!copied || !closed) {
        // The partial destination is removed before raising, and the source closes as in goes out
        // of scope.
        fs::remove(destination, error);
        throw ECopyFileError("Erro ao copiar o arquivo " + source);
    }
}

std::int64_t FileSizeOf(const std::string& fileName)
{
    std::error_code error;
    const fs::path path = fs::absolute(fileName, error);
    // Directories, missing names and any filesystem error all give -1.
    if (error || !fs::is_regular_file(path, error))
        return -1;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

std::string GetLocalHostName()
{
    return platform::hostName();
}

std::string GetLocalIPAddress()
{
    return platform::localIPv4Address();
}

OSVersionText OSVersionTextOf(const platform::OsVersion& version, std::size_t maxLength)
{
    if (!version.known)
        return {5, cutText("SO Indefinido", maxLength)};
    std::string text = version.name + " " + std::to_string(version.major) + ".";
    text += std::to_string(version.minor);
    text += " (Build " + std::to_string(version.build) + ")";
    text += " " + version.extra;
    // Trimming drops the trailing space left by an empty extra text: Windows, 6, 1, build 7601 and
    // no extra give "Windows 6.1 (Build 7601)".
    return {5, cutText(platform::trim(text), maxLength)};
}

OSVersionText GetOSVersionText(std::size_t maxLength)
{
    return OSVersionTextOf(platform::osVersion(), maxLength);
}

std::string FloatToStrTwoDecimals(double value)
{
    std::string text = platform::floatToStr(value);
    const std::size_t separator = text.find(platform::formatSettings().decimalSeparator);
    // Keeps the separator and the two characters after it without rounding: "3,14159" becomes
    // "3,14" and "2,5" stays; text without a separator is returned whole.
    if (separator != std::string::npos)
        text = text.substr(0, separator + 3);
    return text;
}

std::string SizeToText(std::int64_t bytes)
{
    const double size = static_cast<double>(bytes);
    // Larger units are tested first, so exactly 1024 takes the Kb branch, and a negative size such
    // as -1 falls to "-1 bytes".
    if (bytes >= 1073741824)
        return FloatToStrTwoDecimals(size / 1073741824) + " Gb";
    if (bytes >= 1048576)
        return FloatToStrTwoDecimals(size / 1048576) + " Mb";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    return FloatToStrTwoDecimals(size / 1024) + " Kb";
}

std::string GetMachineDescription()
{
    const platform::ProcessorInfo cpu = platform::processorInfo();
    return "Processador " + architectureText(cpu.architecture) + " " + processorText(cpu) + " ("
           + std::to_string(cpu.count) + " CPU) -" + " Winchester (" + diskList() + ") - Memória RAM ("
           + SizeToText(platform::physicalMemory()) + ")";
}

std::string GetWinsockRegistryVersion()
{
    return platform::windowsSocketsVersion();
}

void FillDriveComboBox(QComboBox* combo, const std::string& suffix, const std::set<platform::DriveType>& types)
{
    // The combo is cleared first; drives of other types are skipped, and when none match nothing
    // is selected.
    combo->clear();
    for (const platform::Drive& drive : platform::driveTable())
        if (types.count(drive.type))
            combo->addItem(QString::fromStdString(std::string(1, drive.letter) + ": " + suffix));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

bool IsDiskWriteProtected(char driveLetter)
{
    const std::optional<platform::Drive> drive = platform::findDrive(driveLetter);
    if (!drive)
        return true;
    const std::string testFile = drive->root + "wprotected";
    std::error_code error;
    // symlink_status counts even a dangling link as present, and a name that already exists is
    // never overwritten or removed.
    if (fs::exists(fs::symlink_status(testFile, error)))
        return !platform::folderAcceptsWrites(drive->root);
    // Creation failing counts as protected. The text is written in the single-byte code page, not
    // UTF-8.
    if (!platform::createNewFile(testFile, platform::utf8ToCp1252("proteção de escrita\r\n")))
        return true;
    // The drive is protected unless the test file can also be deleted again.
    return !fs::remove(testFile, error);
}

bool LoadLibraryIfExists(const std::string& fileName, platform::LibraryHandle& handle)
{
    std::error_code error;
    if (!fs::exists(fileName, error))
        return false;
    // A file that exists but fails to load still overwrites the handle with the load result.
    handle = platform::loadLibrary(fileName);
    return handle != nullptr;
}

bool GetProcedureAddress(platform::LibraryHandle library, void*& address, const std::string& name)
{
    address = nullptr;
    address = platform::procedureAddress(library, name);
    return address != nullptr;
}

void FreeLibraryHandle(platform::LibraryHandle& handle)
{
    if (handle && platform::freeLibrary(handle))
        handle = nullptr;
}

} // namespace foundation
