// The archive routines: list, search, expand, add to and create form packages by file name,
// each run with its own archive component. Name lists are plain vectors here; the variant
// forms the deliverables call sit in QorCompressVariants.h.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace compression {

// The one failure ArchiveContainsFile reports: "Formato de arquivo inválido."
class EArchiveFormat : public std::runtime_error {
public:
    EArchiveFormat() : std::runtime_error("Formato de arquivo inválido.") {}
};

// Shows the name of the file being handled (and lets pending window messages run).
using CaptionSink = std::function<void(const std::string& fileName)>;
// Shows the entry's percentage.
using ProgressSink = std::function<void(int percentage)>;

// The event sink of one run.
struct TqorCompress {
    bool flatten = true;
    CaptionSink caption;
    ProgressSink progress;
    std::string baseFolder;

    void ShowProgress(int& percentageDone) const;
    void CheckFile(std::string& filepath, int mode) const;
};

namespace qor {

// The entry names in archive order; empty when the archive has no entries.
std::vector<std::string> ListArchiveFiles(const std::string& archiveName);
// Exact (case-sensitive) search; every failure raises EArchiveFormat.
bool ArchiveContainsFile(const std::string& archiveName, const std::string& entryName);
// Expands the named entries under targetFolder; a null list expands nothing.
void ExpandArchiveFiles(const std::vector<std::string>* names, const std::string& archiveName,
                        const std::string& targetFolder, bool flatten, CaptionSink caption = {},
                        ProgressSink progress = {});
// Adds each file to the archive ("LH5"), one rewrite per file; a null list adds nothing.
void AddFilesToArchive(const std::vector<std::string>* files, const std::string& baseFolder,
                       const std::string& archiveName, bool flatten, CaptionSink caption = {},
                       ProgressSink progress = {});
// True when the archive had entries and gained one per file; never raises.
bool AddFilesToArchiveChecked(const std::vector<std::string>* files, const std::string& archiveName);
// Writes a new archive ("LH5") of the files; returns the stored names of the files written.
std::vector<std::string> CreateArchiveFromFiles(const std::vector<std::string>& files, const std::string& baseFolder,
                                                const std::string& archiveName, bool flatten,
                                                CaptionSink caption = {}, ProgressSink progress = {});
// True when every file was stored; files receives the stored names. Never raises.
bool CreateArchiveFromFilesChecked(std::vector<std::string>& files, const std::string& archiveName,
                                   CaptionSink caption = {}, ProgressSink progress = {});

} // namespace qor

} // namespace compression
