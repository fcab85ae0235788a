// The archive component: writing, listing, expanding and appending archives.
#include "Archiver.h"

#include "CompressionErrors.h"
#include "DosDateTime.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <vector>

namespace compression {

namespace fs = std::filesystem;

namespace {

// Cap on the space SpaceAvailableFor reports, and what it returns when the space check is off; it
// is held as a 64-bit value so that adding a file's size to the free space cannot overflow.
constexpr std::int64_t MaxInt32 = std::numeric_limits<std::int32_t>::max();
// CopyEntriesExcept moves entry data in pieces of this many bytes, so memory use stays fixed
// however large an entry is.
constexpr std::int64_t CopyBufferSize = 64 * 1024;

// Folds only ASCII A–Z, so "Read.TXT" equals "read.txt", but accented letters that differ only in
// case do not match; strings of different length fail at once.
bool sameTextIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

bool ListContainsText(const std::vector<std::string>& list, const std::string& s)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return sameTextIgnoringCase(item, s); });
}

// Drops a two-character drive prefix only when more follows: "C:\a.txt" becomes "\a.txt", while
// "C:" alone is kept as it is.
std::string StripDrive(const std::string& name)
{
    return name.size() > 2 && name[1] == ':' ? name.substr(2) : name;
}

// Stored names always use backslashes, whichever separator the source path used.
std::string withBackslashes(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The stored name as a path below the target folder: both separators split it, a drive and
// leading separators are dropped, and a ".." part is refused, so no entry lands outside.
std::string relativeOutputName(const std::string& stored)
{
    std::string name = StripDrive(stored);
    std::string out;
    std::size_t start = 0;
    // The test uses <= so the part after the last separator is handled too; start then becomes
    // size + 1 and the loop ends. For example, "\a\.\b" yields "a/b", and "x/../y" throws.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            throw EUnsafeEntryName(stored);
        if (!part.empty() && part != ".")
            out += (out.empty() ? "" : "/") + part;
        start = end + 1;
    }
    // A name made only of separators, "." parts or a drive would point at the target folder
    // itself, so it is refused as well.
    if (out.empty())
        throw EUnsafeEntryName(stored);
    return out;
}

std::uint16_t attributesOf(const std::string& path)
{
    constexpr std::uint16_t ReadOnly = 0x01;
    constexpr std::uint16_t Archive = 0x20;
    // Only two bits are produced: 0x21 for a read-only file and 0x20 otherwise.
    return platform::isReadOnly(path) ? (Archive | ReadOnly) : Archive;
}

void setAttributes(const std::string& path, std::uint16_t attributes)
{
    // Only the read-only bit of the stored attributes is restored; the other bits are ignored.
    platform::setReadOnly(path, (attributes & 0x01) != 0);
}

// Creates the output file, replacing an existing one (also a read-only one).
std::unique_ptr<Stream> createOutputFile(const std::string& name)
{
    std::error_code ignored;
    // Removing first lets a read-only file be replaced; failures are ignored here, and a file that
    // still cannot be created is reported by the FileStream constructor.
    if (fs::is_regular_file(name, ignored))
        fs::remove(name, ignored);
    return std::make_unique<FileStream>(name, FileStream::Create);
}

void ForceDirectories(const std::string& folder)
{
    // A bare file name has an empty parent folder, and then there is nothing to create.
    if (folder.empty())
        return;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw EStreamError("Cannot create folder " + folder);
}

} // namespace

TArchiver::TArchiver() : state_(std::make_unique<CompThreadSafety>()) {}

void TArchiver::SetTargetPath(const std::string& path)
{
    // For example "out" becomes "out/". An empty path stays empty, which means the current folder
    // and turns off prefix stripping in CompressFilesToStream.
    targetPath_ = path;
    if (!targetPath_.empty() && targetPath_.back() != '/')
        targetPath_ += '/';
}

int TArchiver::MethodFromCompressID(const std::string& id) const
{
    // A built-in id maps to its position in CompressIds. Any other id is offered to OnRecognize,
    // and only an id it accepts gets MethodCustom.
    for (std::size_t i = 0; i < CompressIds.size(); ++i)
        if (id == CompressIds[i])
            return static_cast<int>(i);
    if (OnRecognize) {
        bool recognized = false;
        OnRecognize(id, recognized);
        if (recognized)
            return MethodCustom;
    }
    throw EUnrecognizedCompressionMethod(id);
}

ArchiveHeader TArchiver::InitArchiveHeader(const std::string& compressId, std::int32_t total, std::uint8_t archiveType)
{
    ArchiveHeader header;
    header.compressId = compressId;
    header.total = total;
    header.archiveType = archiveType;
    return header;
}

void TArchiver::ReadArchiveHeader(Stream& stream, ArchiveHeader& header, std::string& compressId)
{
    // A stream too short for a header reads as an empty archive: total 0, keeping the caller's id,
    // or "NON" when there is none.
    if (stream.remaining() < ArchiveHeaderSize) {
        header = InitArchiveHeader(compressId.empty() ? "NON" : compressId, 0, caMulti);
        return;
    }
    bool magicOk = false;
    readArchiveHeaderBytes(stream, header, magicOk);
    if (!magicOk)
        throw EInvalidHeader();
    if (header.archiveType != caMulti)
        throw EInvalidHeaderArchiveType();
    // Called only for its exception, so an archive whose method is unknown is refused before any
    // entry is read.
    MethodFromCompressID(header.compressId);
    compressId = header.compressId;
}

std::int32_t TArchiver::runMethod(Stream& dest, Stream& source, bool unscramble, bool expanding,
                                  std::int32_t& checksum, int method, std::int32_t outputCount, std::int32_t inputCount)
{
    CompThreadSafety::Run run;
    run.dest = &dest;
    run.source = &source;
    run.unscramble = unscramble;
    run.expanding = expanding;
    run.method = method;
    run.outputCount = outputCount;
    run.inputCount = inputCount;
    // Key and the progress event are read at each call, so changes made between entries take
    // effect.
    run.key = Key;
    run.progress = OnShowProgress;
    return state_->runMethod(run, checksum);
}

std::int32_t TArchiver::compressEntryData(Stream& archive, Stream& source, std::int32_t& checksum,
                                          std::string& compressId, int method)
{
    const auto started = std::chrono::steady_clock::now();
    std::int32_t compressed = 0;
    // For a custom method without OnCompress, nothing is written and the entry keeps size 0 and
    // checksum 0.
    if (method == MethodCustom) {
        checksum = 0;
        if (OnCompress)
            OnCompress(archive, source, compressId, compressed, checksum);
    } else {
        const auto size = static_cast<std::int32_t>(source.remaining());
        compressed = runMethod(archive, source, false, false, checksum, method, 0, size);
    }
    // Adding the key in unsigned arithmetic keeps the wraparound defined: checksum 0xFFFFFFFF with
    // Key 2 is stored as 1. ExpandEntryData repeats this sum to check a locked entry.
    checksum = static_cast<std::int32_t>(static_cast<std::uint32_t>(checksum) + static_cast<std::uint32_t>(Key));
    // The time covers OnCompress as well as the built-in coders.
    codingMilliseconds_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    return compressed;
}

void TArchiver::compressFileEntry(Stream& archive, Stream& source, int method, std::string& compressId,
                                  EntryRecord& record, const std::string& storedName)
{
    const std::int64_t sourceStart = source.position();
    const auto uncompressed = static_cast<std::int32_t>(source.size() - sourceStart);
    const std::int64_t entryPosition = archive.position();
    // A first header holds the entry's place so the data can follow it. The header is rewritten
    // below with the real sizes, so the archive stream must be seekable and the name must not
    // change between the two writes.
    writeEntryHeader(archive, record, storedName);
    const std::int64_t dataStart = archive.position();
    std::int32_t checksum = 0;
    std::int32_t compressed = 0;
    try {
        compressed = compressEntryData(archive, source, checksum, compressId, method);
    } catch (const EUnableToCompress&) {
        archive.seek(dataStart);
        source.seek(sourceStart);
        method = 0;
        compressed = compressEntryData(archive, source, checksum, compressId, method);
    }
    record.compressedSize = compressed;
    record.uncompressedSize = uncompressed;
    record.method = static_cast<std::uint8_t>(method);
    record.checksum = checksum;
    // Flag 2 is the value ExpandEntryData tests to decide whether to unscramble.
    record.lockFlag = Key > 0 ? 2 : 0;
    archive.seek(entryPosition);
    writeEntryHeader(archive, record, storedName);
    // Returns to the end of the data so that the next entry follows this one.
    archive.seek(dataStart + compressed);
    // An empty file reports 100 percent; otherwise the percentage comes from percentOf.
    compressionPercentage_ = uncompressed == 0 ? 100 : percentOf(compressed, uncompressed);
}

void TArchiver::CompressFilesToStream(Stream& stream, std::vector<std::string>& list, const std::string& method)
{
    const int methodIndex = MethodFromCompressID(method);
    std::string compressId = method;
    // A placeholder header is written now and rewritten at the end, once the total and the final
    // compressId are known.
    const std::int64_t headerPosition = stream.position();
    ArchiveHeader header = InitArchiveHeader(compressId, 0, caMulti);
    header.lockFlag = Key > 0 ? 2 : 0;
    writeArchiveHeader(stream, header);

    // i moves on only after an entry is written; erasing an item leaves i pointing at the next
    // one.
    std::size_t i = 0;
    while (i < list.size()) {
        const std::string sourcePath = list[i];
        std::string stored = sourcePath;
        // Strips the target folder, ignoring case: with target "C:/src/", "c:/src/a/b.txt" becomes
        // "a/b.txt" and then, below, "a\b.txt".
        if (!targetPath_.empty() && stored.size() >= targetPath_.size() &&
            sameTextIgnoringCase(stored.substr(0, targetPath_.size()), targetPath_))
            stored = stored.substr(targetPath_.size(), 9999);
        if (OnCheckFile) {
            OnCheckFile(stored, cmCompress);
            if (stored.empty()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (stored == "*") {
                // Nothing from here on is stored, so nothing from here on stays in the list.
                list.resize(i);
                break;
            }
        }
        // Normalised after the callback, so a name that OnCheckFile rewrote also loses its drive
        // and gets backslashes.
        stored = withBackslashes(StripDrive(stored));
        std::unique_ptr<FileStream> source;
        try {
            source = std::make_unique<FileStream>(sourcePath, FileStream::OpenRead);
        } catch (const EFileOpenError&) {
            // Without ExceptionOnFileError, a file that cannot be opened is dropped from the list
            // and skipped silently.
            if (ExceptionOnFileError)
                throw;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The caller's list ends up holding stored names, which CompressFiles then uses to leave
        // out same-named entries of the old archive.
        list[i] = stored;
        EntryRecord record;
        record.dateTime = fileDosDateTime(sourcePath);
        record.attributes = attributesOf(sourcePath);
        // The total sums the uncompressed sizes with unsigned wraparound; ExpandStreamToFiles uses
        // it to end its walk.
        header.total = static_cast<std::int32_t>(static_cast<std::uint32_t>(header.total) +
                                                 static_cast<std::uint32_t>(source->size()));
        // Names are stored in CP1252; listing and expanding convert them back to UTF-8.
        compressFileEntry(stream, *source, methodIndex, compressId, record, platform::utf8ToCp1252(stored));
        ++i;
    }
    // OnCompress may change compressId, and the value it last set is what the header records.
    header.compressId = compressId;
    const std::int64_t end = stream.position();
    stream.seek(headerPosition);
    // The header is rewritten in place, and the position goes back to the end so the caller
    // continues after the archive.
    writeArchiveHeader(stream, header);
    stream.seek(end);
}

void TArchiver::writeArchive(const std::string& target, std::vector<std::string>& list, const std::string& method)
{
    const std::string protectedOrFull = "Disk protected or full during compression";
    std::unique_ptr<FileStream> file;
    try {
        file = std::make_unique<FileStream>(target, FileStream::Create);
    } catch (const EStreamError&) {
        throw EInsufficientDiskSpace(protectedOrFull);
    }
    // The file is closed before it is removed, so no partial archive is left behind.
    auto discard = [&] {
        file.reset();
        std::error_code ignored;
        fs::remove(target, ignored);
    };
    try {
        CompressFilesToStream(*file, list, method);
        file->close();
    } catch (const EFileOpenError&) {
        discard(); // a source file that could not be opened, with ExceptionOnFileError
        throw;
    } catch (const EStreamError&) {
        discard();
        throw EInsufficientDiskSpace(protectedOrFull);
    } catch (...) {
        discard();
        throw;
    }
}

void TArchiver::CompressFiles(const std::string& archiveName, std::vector<std::string>& list, const std::string& method)
{
    std::error_code ignored;
    const bool existed = fs::exists(archiveName, ignored);
    // For an existing archive, the new entries go to a temporary file with the same name and a
    // ".$$$" extension.
    const std::string target = existed ? fs::path(archiveName).replace_extension(".$$$").string() : archiveName;
    // Removes the file being written from the sources, so it is never packed into itself.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& item) { return sameTextIgnoringCase(item, target); }),
               list.end());
    writeArchive(target, list, method);
    if (!existed)
        return;
    // The old archive stays untouched until the new one is complete, and is then replaced in
    // one step; any failure on the way leaves it as it was and removes the temporary file.
    try {
        // list now holds stored names, so old entries with those names are left out and the new
        // files replace them.
        CopyEntriesExcept(target, archiveName, list);
        fs::rename(target, archiveName);
    } catch (const EStreamError&) {
        fs::remove(target, ignored);
        throw EInsufficientDiskSpace("Disk full or write error during compression");
    } catch (const fs::filesystem_error&) {
        fs::remove(target, ignored);
        throw EInsufficientDiskSpace("Disk full or write error during compression");
    } catch (...) {
        fs::remove(target, ignored);
        throw;
    }
}

void TArchiver::CompressFile(const std::string& archiveName, std::string& fileName, const std::string& method)
{
    std::vector<std::string> list{fileName};
    CompressFiles(archiveName, list, method);
    // CompressFilesToStream empties the list when the file is skipped, so "" reports the skip.
    fileName = list.empty() ? std::string() : list.front();
}

void TArchiver::CopyEntriesExcept(const std::string& newArchive, const std::string& oldArchive,
                                  const std::vector<std::string>& names)
{
    FileStream old(oldArchive, FileStream::OpenRead);
    FileStream target(newArchive, FileStream::OpenReadWrite);
    // An old archive too short to hold even one entry adds nothing, and the target is left as it
    // is.
    if (old.size() <= ArchiveHeaderSize + EntryRecordSize)
        return;
    ArchiveHeader oldHeader;
    std::string compressId;
    ReadArchiveHeader(old, oldHeader, compressId);
    ArchiveHeader header;
    // A target without a header receives a copy of the old one with total 0; otherwise its header
    // is read and the copied entries are appended after its last entry.
    if (target.size() <= ArchiveHeaderSize) {
        header = oldHeader;
        header.total = 0;
        target.seek(0);
        writeArchiveHeader(target, header);
    } else {
        std::string id;
        ReadArchiveHeader(target, header, id);
        target.seek(target.size());
    }
    EntryRecord record;
    std::string name;
    // Entries go across a piece at a time: a package's form entry may be as large as the package.
    std::vector<char> buffer(CopyBufferSize);
    while (readEntryHeader(old, record, name)) {
        // Names are compared in UTF-8 and case-insensitively, against the stored names that list
        // holds.
        if (ListContainsText(names, platform::cp1252ToUtf8(name))) {
            old.seek(old.position() + record.compressedSize);
            continue;
        }
        writeEntryHeader(target, record, name);
        for (std::int64_t left = record.compressedSize; left > 0;) {
            const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, CopyBufferSize));
            // A short read means the old archive is truncated, and it is rejected as invalid.
            if (!old.readExact(buffer.data(), piece))
                throw EInvalidHeader();
            target.write(buffer.data(), piece);
            left -= static_cast<std::int64_t>(piece);
        }
        // Each copied entry's uncompressed size is added, so the final header covers both the old
        // and the new entries.
        header.total = static_cast<std::int32_t>(static_cast<std::uint32_t>(header.total) +
                                                 static_cast<std::uint32_t>(record.uncompressedSize));
    }
    target.seek(0);
    writeArchiveHeader(target, header);
    target.close();
}

void TArchiver::ScanCompressedFile(const std::string& archiveName, std::vector<ListedEntry>& list)
{
    FileStream file(archiveName, FileStream::OpenRead);
    ScanCompressedStream(file, list);
}

void TArchiver::ScanCompressedStream(Stream& stream, std::vector<ListedEntry>& list)
{
    // A stream too short for a header and one entry leaves the list unchanged.
    if (stream.remaining() < ArchiveHeaderSize + EntryRecordSize)
        return;
    ArchiveHeader header;
    std::string compressId;
    ReadArchiveHeader(stream, header, compressId);
    EntryRecord record;
    std::string name;
    while (readEntryHeader(stream, record, name)) {
        ListedEntry entry;
        entry.name = platform::cp1252ToUtf8(name);
        entry.info.dateTime = record.dateTime;
        entry.info.attributes = static_cast<std::int16_t>(record.attributes);
        entry.info.uncompressedSize = record.uncompressedSize;
        entry.info.compressedSize = record.compressedSize;
        entry.info.method = record.method;
        entry.info.checksum = record.checksum;
        // Reading stops just after the name, so the record starts the name length and
        // EntryRecordSize earlier: at 100 with a 9-byte name, it starts at 100 − 9 −
        // EntryRecordSize.
        entry.info.position = static_cast<std::int32_t>(stream.position() - record.nameLength - EntryRecordSize);
        entry.info.locked = record.lockFlag > 0;
        list.push_back(std::move(entry));
        // Skips the data without decoding it.
        stream.seek(stream.position() + record.compressedSize);
    }
}

std::int64_t TArchiver::SpaceAvailableFor(const std::string& fileName) const
{
    if (!CheckSpaceBeforeExpand)
        return MaxInt32;
    fs::path folder = fs::path(fileName).parent_path();
    // A file name without a folder is checked against the current folder.
    if (folder.empty())
        folder = ".";
    const std::int64_t free = platform::freeSpace(folder.string());
    // A negative free-space figure means the space could not be found, and -1 then makes any entry
    // of one byte or more fail the space check.
    if (free < 0)
        return -1;
    if (free >= MaxInt32)
        return MaxInt32;
    std::error_code error;
    const auto existing = fs::file_size(fileName, error);
    // Space an existing file holds is freed when it is replaced, so it counts: 1000 bytes free
    // plus a 300-byte old file gives 1300.
    return error ? free : std::min<std::int64_t>(MaxInt32, free + static_cast<std::int64_t>(existing));
}

void TArchiver::ExpandEntryData(Stream& dest, Stream& source, std::int32_t compressedSize, std::int32_t uncompressedSize,
                                std::int32_t checksum, int method, const std::string& compressId, std::int32_t lockFlag)
{
    const bool locked = lockFlag > 0;
    // A locked entry cannot be decoded without a key.
    if (locked && Key == 0)
        throw EInvalidKey();
    std::int32_t sum = 0;
    if (method == MethodCustom) {
        // OnExpand itself decides how much of source to read; expandEntry then seeks to the end of
        // the entry's data.
        if (OnExpand)
            OnExpand(dest, source, compressedSize, uncompressedSize, compressId, sum);
    } else {
        const std::int64_t dataEnd = source.position() + compressedSize;
        std::int32_t produced = 0;
        try {
            produced = runMethod(dest, source, lockFlag == 2, true, sum, method, uncompressedSize, compressedSize);
        } catch (const ELZHBadDecodeTable&) {
            if (locked)
                throw EInvalidKey();
            throw;
        } catch (const ECorruptData&) {
            if (locked)
                throw EInvalidKey();
            throw;
        }
        // Data that ends before the entry's size is damage, whatever its checksum says.
        if (produced != uncompressedSize) {
            if (locked)
                throw EInvalidKey();
            throw ECorruptData();
        }
        // Leaves source at the end of the entry, however far the decoder read.
        source.seek(dataEnd);
    }
    // A stored entry with checksum 0 is accepted without comparing checksums.
    if (sum == checksum || (checksum == 0 && method == 0))
        return;
    if (!locked)
        throw EBadChecksum();
    // A locked entry was stored with Key added to its checksum, so the key is correct when Key
    // plus the decoded sum gives the stored value again.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(Key) + static_cast<std::uint32_t>(sum)) != checksum)
        throw EInvalidKey();
}

bool TArchiver::expandEntry(Stream& stream, const EntryRecord& record, const std::string& storedName,
                            const std::string& compressId, std::vector<std::string>& written)
{
    const std::int64_t dataEnd = stream.position() + record.compressedSize;
    // relativeOutputName keeps the entry under targetPath_ and throws for names with "..".
    std::string outputName = targetPath_ + relativeOutputName(storedName);
    if (OnCheckFile) {
        OnCheckFile(outputName, cmExpand);
        if (outputName.empty()) {
            stream.seek(dataEnd);
            return true;
        }
        // "*" returns false without moving the stream, and the caller's walk stops there.
        if (outputName == "*")
            return false;
    }
    // Checked before any output exists, so a full disk is reported without leaving a partial file.
    if (SpaceAvailableFor(outputName) < record.uncompressedSize)
        throw EInsufficientDiskSpace("Not enough disk space to expand " + outputName);
    // The limit covers the whole call: with 1 GiB allowed and 900 MB already written, a 200 MB
    // entry stops the run before its file is created.
    if (expandedBytes_ + record.uncompressedSize > MaxExpandSize)
        throw EExpandLimit(outputName);
    if (MakeDirectories)
        ForceDirectories(fs::path(outputName).parent_path().string());
    std::unique_ptr<Stream> output;
    try {
        // When CreateOutput is set it opens every output, and date-time and attributes are then
        // left alone.
        output = CreateOutput ? CreateOutput(outputName) : createOutputFile(outputName);
    } catch (const EFileOpenError&) {
        if (ExceptionOnFileError)
            throw;
        stream.seek(dataEnd);
        return true;
    }
    auto finish = [&] {
        output->close();
        if (!CreateOutput) {
            setFileDosDateTime(outputName, record.dateTime);
            setAttributes(outputName, record.attributes);
        }
    };
    try {
        ExpandEntryData(*output, stream, record.compressedSize, record.uncompressedSize, record.checksum,
                        record.method, compressId, record.lockFlag);
    } catch (const EInvalidKey&) {
        output.reset();
        std::error_code ignored;
        fs::remove(outputName, ignored);
        throw;
    } catch (...) {
        written.push_back(outputName);
        finish();
        throw;
    }
    written.push_back(outputName);
    finish();
    // Only entries that finish count toward the limit.
    expandedBytes_ += record.uncompressedSize;
    stream.seek(dataEnd);
    return true;
}

void TArchiver::ExpandStreamToFiles(Stream& stream, std::vector<std::string>* list)
{
    ArchiveHeader header;
    std::string compressId;
    ReadArchiveHeader(stream, header, compressId);
    std::int64_t running = 0;
    // The expansion limit restarts with each call.
    expandedBytes_ = 0;
    std::vector<std::string> written;
    EntryRecord record;
    std::string name;
    // The header total ends the walk, but entries of 0 bytes after it are still written:
    // reaching the total must never lose an entry.
    while (readEntryHeader(stream, record, name) && (running < header.total || record.uncompressedSize == 0)) {
        const std::string utf8Name = platform::cp1252ToUtf8(name);
        // Entries not named in the list are skipped but still count toward the total.
        if (list && !ListContainsText(*list, utf8Name)) {
            stream.seek(stream.position() + record.compressedSize);
            running += record.uncompressedSize;
            continue;
        }
        const std::size_t before = written.size();
        if (!expandEntry(stream, record, utf8Name, compressId, written))
            break;
        // Entries that OnCheckFile skipped, or that could not be opened, add nothing to running,
        // so the walk goes on past them.
        if (written.size() > before)
            running += record.uncompressedSize;
    }
    // With a null list, the written names are not reported.
    if (list)
        *list = std::move(written);
}

} // namespace compression
