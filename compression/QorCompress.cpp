// The archive routines over the archive component.
#include "QorCompress.h"

#include "Archiver.h"
#include "platform/Files.h"

#include <filesystem>

namespace compression {

namespace {

constexpr const char* PackageMethod = "LH5";

// The part after the last separator; both "/" and "\" separate.
std::string fileNamePart(const std::string& path)
{
    // "a/b\c.txt" gives "c.txt"; a path without a separator is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part up to and including the last separator.
std::string folderPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // A path without a separator gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    // "/" is added only to a nonempty folder that does not end in "/", so "out" and "a.txt" give
    // "out/a.txt".
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

void bind(TArchiver& archiver, const TqorCompress& sink)
{
    // The handlers hold sink by reference. Each routine declares sink before the archiver, so sink
    // outlives the archiver.
    archiver.OnCheckFile = [&sink](std::string& path, TCProcessMode mode) { sink.CheckFile(path, mode); };
    archiver.OnShowProgress = [&sink](int& percentage) { sink.ShowProgress(percentage); };
}

} // namespace

void TqorCompress::ShowProgress(int& percentageDone) const
{
    if (progress)
        progress(percentageDone);
}

void TqorCompress::CheckFile(std::string& filepath, int mode) const
{
    if (mode == cmCompress) {
        if (flatten) {
            filepath = fileNamePart(filepath);
        } else {
            // Keeps the separator in front: base /dados/ stores /dados/a/b.txt as /a/b.txt.
            const std::size_t from = folderPart(baseFolder).size();
            filepath = from > 0 && from <= filepath.size() ? filepath.substr(from - 1) : filepath;
        }
    } else {
        // Any mode other than cmCompress is treated as expanding into baseFolder.
        filepath = joined(baseFolder, flatten ? fileNamePart(filepath) : filepath);
    }
    // The caption always gets the bare file name, whatever path is stored.
    if (caption)
        caption(fileNamePart(filepath));
}

namespace qor {

std::vector<std::string> ListArchiveFiles(const std::string& archiveName)
{
    TArchiver archiver;
    std::vector<ListedEntry> entries;
    archiver.ScanCompressedFile(archiveName, entries);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const ListedEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

bool ArchiveContainsFile(const std::string& archiveName, const std::string& entryName)
{
    try {
        // The search is linear and stops at the first equal name. Any std::exception from listing
        // becomes EArchiveFormat.
        for (const std::string& name : ListArchiveFiles(archiveName))
            if (name == entryName)
                return true;
        return false;
    } catch (const std::exception&) {
        throw EArchiveFormat();
    }
}

void ExpandArchiveFiles(const std::vector<std::string>* names, const std::string& archiveName,
                        const std::string& targetFolder, bool flatten, CaptionSink caption, ProgressSink progress)
{
    if (!names)
        return;
    // The archiver gets a pointer to a copy, so the caller's list stays as it is.
    std::vector<std::string> list = *names;
    const TqorCompress sink{flatten, std::move(caption), std::move(progress), targetFolder};
    TArchiver archiver;
    archiver.MakeDirectories = true;
    bind(archiver, sink);
    FileStream archive(archiveName, FileStream::OpenRead);
    archiver.ExpandStreamToFiles(archive, &list);
}

void AddFilesToArchive(const std::vector<std::string>* files, const std::string& baseFolder,
                       const std::string& archiveName, bool flatten, CaptionSink caption, ProgressSink progress)
{
    if (!files)
        return;
    const TqorCompress sink{flatten, std::move(caption), std::move(progress), baseFolder};
    TArchiver archiver;
    archiver.MakeDirectories = true;
    bind(archiver, sink);
    // Each call gets its own copy of the name, so anything the archiver does to it does not reach
    // the caller's list.
    for (std::string file : *files)
        archiver.CompressFile(archiveName, file, PackageMethod);
}

bool AddFilesToArchiveChecked(const std::vector<std::string>* files, const std::string& archiveName)
{
    try {
        // Success needs the count to grow by exactly the number of files: 3 entries plus 2 files
        // must give 5.
        const std::size_t before = ListArchiveFiles(archiveName).size();
        // An archive without entries counts as a failure, as the callers expect a package.
        if (before == 0)
            return false;
        // Files are stored flattened, relative to the archive's own folder, with no caption or
        // progress.
        AddFilesToArchive(files, folderPart(archiveName), archiveName, true);
        const std::size_t added = files ? files->size() : 0;
        return ListArchiveFiles(archiveName).size() == before + added;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> CreateArchiveFromFiles(const std::vector<std::string>& files, const std::string& baseFolder,
                                                const std::string& archiveName, bool flatten, CaptionSink caption,
                                                ProgressSink progress)
{
    // The copy goes to the archiver and is returned, so the caller sees the names as the archiver
    // left them.
    std::vector<std::string> list = files;
    const TqorCompress sink{flatten, std::move(caption), std::move(progress), baseFolder};
    TArchiver archiver;
    bind(archiver, sink);
    FileStream archive(archiveName, FileStream::Create);
    archiver.CompressFilesToStream(archive, list, PackageMethod);
    // The stream is closed before the names are returned.
    archive.close();
    return list;
}

bool CreateArchiveFromFilesChecked(std::vector<std::string>& files, const std::string& archiveName,
                                   CaptionSink caption, ProgressSink progress)
{
    try {
        // The read-only flag is cleared so an existing archive can be overwritten.
        platform::setReadOnly(archiveName, false);
        const std::size_t count = files.size();
        files = CreateArchiveFromFiles(files, folderPart(archiveName), archiveName, true, std::move(caption),
                                       std::move(progress));
        // The run counts as complete when the returned list is as long as the one passed in.
        return files.size() == count;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qor

} // namespace compression
