// uqorGeral: work folders, date formats, name lists as variants, file, host, machine and
// drive routines, and library loading shared by the front-end and the library.
#pragma once

#include "platform/Drives.h"
#include "platform/DynamicLibrary.h"
#include "platform/Variant.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;

namespace platform {
struct OsVersion;
}

namespace foundation {

// Folder texts, each ending in "/"; empty until InitializeWorkFolders.
const std::string& ExeFolder();        // the running program's folder
const std::string& WorkFolder();       // ExeFolder + "Trabalho/"
const std::string& ConfigFolder();     // ExeFolder + "Configuracoes/"
const std::string& LibraryFolder();    // ExeFolder + "Bibliotecas/"
const std::string& ImageFolder();      // ExeFolder + "Imagens/"
const std::string& DatabaseFolder();   // ExeFolder + "Base dados/"

// The unit's two format texts.
inline const std::string DateTimeFormat = "dd/mm/yyyy hh:nn:ss";
inline const std::string ShortTimeFormat = "hh:nn";

// Sets the process-wide short date format "dd/mm/yyyy" and long time format "hh:nn:ss".
void SetDateFormats();
// Sets the six folder texts and the date formats; creates no folder.
void InitializeWorkFolders();

// A one-element text array, bounds 0 to 0.
platform::Variant StringToVariantArray(const std::string& text);
// Empty for an absent or empty list, else an array 0..count-1 of variants holding the texts.
platform::Variant StringListToVariant(const std::vector<std::string>* list);
// Clears the list and, for an array, adds each element's text, low to high bound; an
// absent list is left alone.
void VariantToStrings(std::vector<std::string>* list, const platform::Variant& value);
// The element texts of an array; nothing for any other variant.
std::optional<std::vector<std::string>> VariantToStringList(const platform::Variant& value);

// Deletes every file the mask (with its folder) matches, read-only ones too; false when
// nothing matched.
bool DeleteFilesByMask(const std::string& mask);

// A failed copy; the message names the file.
class ECopyFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the file in 8 KiB blocks. A destination ending in "/" names a folder that
// receives the source's file name. The status (when given) shows "Copiando arquivo <name>";
// the gauge (when given) counts blocks, the last partial one included. Raises
// ECopyFileError: "Cannot open file <source>", "Cannot create file <destination>" (also
// when both name the same file, which is left as it was), or "Erro ao copiar o arquivo
// <source>" when reading or writing fails, and then removes the partial destination.
void CopyFileWithProgress(const std::string& source, const std::string& destination,
                          QLabel* status = nullptr, QProgressBar* gauge = nullptr);

// The size of a regular file, or -1 when there is none by that name.
std::int64_t FileSizeOf(const std::string& fileName);

// The local host name; platform::HostError when it cannot be read.
std::string GetLocalHostName();
// The local IPv4 address text; empty when there is none.
std::string GetLocalIPAddress();

// The operating-system kind and text: here always kind 5. The text is the system's name,
// " major.minor", " (Build n)" and its version text, cut at maxLength bytes; "SO Indefinido"
// when the version cannot be read.
struct OSVersionText {
    int kind;
    std::string text;
};
OSVersionText GetOSVersionText(std::size_t maxLength = 255);
OSVersionText OSVersionTextOf(const platform::OsVersion& version, std::size_t maxLength = 255);

// The shortest text of the number, cut (not rounded) two characters after the decimal
// separator.
std::string FloatToStrTwoDecimals(double value);
// "n bytes" below 1024, else Kb, Mb or Gb with at most two decimals.
std::string SizeToText(std::int64_t bytes);

// "Processador <architecture> <processor> (<n> CPU) - Winchester (<disks>) - Memória RAM
// (<size>)", the disks being "c=<size>" for fixed drives and "d=CD" for CD drives.
std::string GetMachineDescription();

// The Windows Sockets version ("2.2" unless the registry store holds another).
std::string GetWinsockRegistryVersion();

// Lists "<LETTER>: <suffix>" for each drive of those types and selects the first.
void FillDriveComboBox(QComboBox* combo, const std::string& suffix,
                       const std::set<platform::DriveType>& types);

// True when the test file "wprotected" cannot be written to and deleted from the drive's
// root, or the drive is unknown. A file of that name that is already there is never
// touched: the drive's root is then only asked whether it accepts writes.
bool IsDiskWriteProtected(char driveLetter);

// False, leaving the handle as it was, when the file does not exist; else loads it into
// the handle and returns whether that worked.
bool LoadLibraryIfExists(const std::string& fileName, platform::LibraryHandle& handle);
// Clears the address, then looks the export up; true when found.
bool GetProcedureAddress(platform::LibraryHandle library, void*& address, const std::string& name);
// Frees a loaded library and clears the handle; on failure the handle keeps its value.
void FreeLibraryHandle(platform::LibraryHandle& handle);

} // namespace foundation
