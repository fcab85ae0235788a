// The archive component: packs files into one archive and unpacks them, with events through
// which a caller renames, skips or stops files and follows progress.
#pragma once

#include "ArchiveFormat.h"
#include "CompThreadSafety.h"
#include "Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace compression {

enum TCProcessMode { cmCompress = 0, cmExpand = 1 };

// One listed entry's record, and where the record starts in the stream.
struct TCompressedFileInfo {
    std::int32_t dateTime = 0;
    std::int16_t attributes = 0;
    std::int32_t uncompressedSize = 0;
    std::int32_t compressedSize = 0;
    std::uint8_t method = 0;
    std::int32_t checksum = 0;
    std::int32_t position = 0;
    bool locked = false;
};

// A line of a listing: the stored name (UTF-8) and its entry information.
struct ListedEntry {
    std::string name;
    TCompressedFileInfo info;
};

using TCompressEvent = std::function<void(Stream& dest, Stream& source, std::string& compressId,
                                          std::int32_t& outputSize, std::int32_t& checksum)>;
using TExpandEvent = std::function<void(Stream& dest, Stream& source, std::int32_t sourceSize, std::int32_t destSize,
                                        const std::string& compressId, std::int32_t& checksum)>;
// May rewrite the path, skip the file (empty) or stop the whole run ("*").
using TFilenameCheckEvent = std::function<void(std::string& filepath, TCProcessMode mode)>;
using TRecognizeEvent = std::function<void(const std::string& compressId, bool& recognized)>;
using TShowProgressEvent = ProgressHandler;

class TArchiver {
public:
    TArchiver();

    TCompressEvent OnCompress;
    TExpandEvent OnExpand;
    TFilenameCheckEvent OnCheckFile;
    TRecognizeEvent OnRecognize;
    TShowProgressEvent OnShowProgress;
    bool MakeDirectories = false;
    bool ExceptionOnFileError = false;
    std::int32_t Key = 0;
    bool CheckSpaceBeforeExpand = false;
    // Bytes one expansion may write in all; an archive that would write more (a decompression
    // bomb) stops with EExpandLimit before the entry that passes it.
    std::int64_t MaxExpandSize = std::int64_t{1} << 30;
    // Opens an expanded entry's output; unset, a file is created (replacing an existing one)
    // and receives the entry's date-time and attributes. Tests and fuzzing write to memory.
    std::function<std::unique_ptr<Stream>(const std::string& outputName)> CreateOutput;

    const std::string& TargetPath() const { return targetPath_; }
    // Ends a non-empty folder with "/".
    void SetTargetPath(const std::string& path);

    // Compresses the files into the archive file, creating it or replacing same-named entries
    // of an existing one; on return list holds the stored names of the files added.
    void CompressFiles(const std::string& archiveName, std::vector<std::string>& list, const std::string& method);
    // The same for one file; fileName returns its stored name, or "" when it was skipped.
    void CompressFile(const std::string& archiveName, std::string& fileName, const std::string& method);
    // Writes a complete archive of the listed files at the stream's position.
    void CompressFilesToStream(Stream& stream, std::vector<std::string>& list, const std::string& method);

    // Appends one line per entry.
    void ScanCompressedFile(const std::string& archiveName, std::vector<ListedEntry>& list);
    void ScanCompressedStream(Stream& stream, std::vector<ListedEntry>& list);

    // Expands the entries named in list (every entry when list is null) to files; on return
    // list holds the output file names written.
    void ExpandStreamToFiles(Stream& stream, std::vector<std::string>* list);

    // Decodes one entry's data into dest with the key and checksum tests.
    void ExpandEntryData(Stream& dest, Stream& source, std::int32_t compressedSize, std::int32_t uncompressedSize,
                         std::int32_t checksum, int method, const std::string& compressId, std::int32_t lockFlag);

    // Reads and checks the header; a stream with fewer than 21 bytes left reads as an empty archive.
    void ReadArchiveHeader(Stream& stream, ArchiveHeader& header, std::string& compressId);
    static ArchiveHeader InitArchiveHeader(const std::string& compressId, std::int32_t total, std::uint8_t archiveType);
    int MethodFromCompressID(const std::string& id) const;

    // Appends to newArchive every entry of oldArchive whose name is not in names.
    void CopyEntriesExcept(const std::string& newArchive, const std::string& oldArchive,
                           const std::vector<std::string>& names);

    // Free bytes for the output file (capped at 2147483647); the cap itself unless
    // CheckSpaceBeforeExpand.
    std::int64_t SpaceAvailableFor(const std::string& fileName) const;

    int CompressionPercentage() const { return compressionPercentage_; }
    std::int64_t CodingMilliseconds() const { return codingMilliseconds_; }

private:
    void compressFileEntry(Stream& archive, Stream& source, int method, std::string& compressId, EntryRecord& record,
                           const std::string& storedName);
    std::int32_t compressEntryData(Stream& archive, Stream& source, std::int32_t& checksum, std::string& compressId,
                                   int method);
    std::int32_t runMethod(Stream& dest, Stream& source, bool unscramble, bool expanding, std::int32_t& checksum,
                           int method, std::int32_t outputCount, std::int32_t inputCount);
    bool expandEntry(Stream& stream, const EntryRecord& record, const std::string& name, const std::string& compressId,
                     std::vector<std::string>& written);
    void writeArchive(const std::string& target, std::vector<std::string>& list, const std::string& method);

    std::unique_ptr<CompThreadSafety> state_;
    std::string targetPath_;
    int compressionPercentage_ = 0;
    std::int64_t codingMilliseconds_ = 0;
    std::int64_t expandedBytes_ = 0;
};

} // namespace compression
