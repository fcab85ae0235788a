// The archive routines as the deliverables call them: name lists as variant arrays of texts
// (an empty list is an unassigned variant; anything but an array is no list).
#pragma once

#include "QorCompress.h"
#include "platform/Variant.h"

#include <string>

namespace compression {

platform::Variant ListArchiveFiles(const std::string& archiveName);
using qor::ArchiveContainsFile;
void ExpandArchiveFiles(const platform::Variant& names, const std::string& archiveName, const std::string& targetFolder,
                        bool flatten, CaptionSink caption = {}, ProgressSink progress = {});
// Communications library: appends to an existing package.
void AddFilesToArchive(const platform::Variant& files, const std::string& baseFolder, const std::string& archiveName,
                       bool flatten, CaptionSink caption = {}, ProgressSink progress = {});
bool AddFilesToArchiveChecked(const platform::Variant& files, const std::string& archiveName);
// Front-end: writes new packages.
platform::Variant CreateArchiveFromFiles(const platform::Variant& files, const std::string& baseFolder,
                                         const std::string& archiveName, bool flatten, CaptionSink caption = {},
                                         ProgressSink progress = {});
bool CreateArchiveFromFilesChecked(platform::Variant& files, const std::string& archiveName, CaptionSink caption = {},
                                   ProgressSink progress = {});

} // namespace compression
