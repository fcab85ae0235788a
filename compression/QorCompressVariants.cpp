// Variant forms of the archive routines, converting with the general utilities' list rules.
#include "QorCompressVariants.h"

#include "foundation/GeneralUtilities.h"

#include <optional>

namespace compression {

namespace {

// Turns a name list into a variant by passing its address to the general utilities' list rule.
// ListArchiveFiles and CreateArchiveFromFiles return their names through here.
platform::Variant toVariant(const std::vector<std::string>& names)
{
    return foundation::StringListToVariant(&names);
}

} // namespace

platform::Variant ListArchiveFiles(const std::string& archiveName)
{
    return toVariant(qor::ListArchiveFiles(archiveName));
}

void ExpandArchiveFiles(const platform::Variant& names, const std::string& archiveName, const std::string& targetFolder,
                        bool flatten, CaptionSink caption, ProgressSink progress)
{
    // When the list rule does not accept the variant, the optional is empty and the qor routine
    // receives a null list rather than an empty one.
    const std::optional<std::vector<std::string>> list = foundation::VariantToStringList(names);
    qor::ExpandArchiveFiles(list ? &*list : nullptr, archiveName, targetFolder, flatten, std::move(caption),
                            std::move(progress));
}

void AddFilesToArchive(const platform::Variant& files, const std::string& baseFolder, const std::string& archiveName,
                       bool flatten, CaptionSink caption, ProgressSink progress)
{
    const std::optional<std::vector<std::string>> list = foundation::VariantToStringList(files);
    qor::AddFilesToArchive(list ? &*list : nullptr, baseFolder, archiveName, flatten, std::move(caption),
                           std::move(progress));
}

bool AddFilesToArchiveChecked(const platform::Variant& files, const std::string& archiveName)
{
    const std::optional<std::vector<std::string>> list = foundation::VariantToStringList(files);
    return qor::AddFilesToArchiveChecked(list ? &*list : nullptr, archiveName);
}

platform::Variant CreateArchiveFromFiles(const platform::Variant& files, const std::string& baseFolder,
                                         const std::string& archiveName, bool flatten, CaptionSink caption,
                                         ProgressSink progress)
{
    // Unlike the other routines, a variant that is no list becomes an empty vector here, because
    // the qor routine takes a list rather than a pointer, so there is no null to pass.
    const std::vector<std::string> list = foundation::VariantToStringList(files).value_or(std::vector<std::string>{});
    return toVariant(qor::CreateArchiveFromFiles(list, baseFolder, archiveName, flatten, std::move(caption),
                                                 std::move(progress)));
}

bool CreateArchiveFromFilesChecked(platform::Variant& files, const std::string& archiveName, CaptionSink caption,
                                   ProgressSink progress)
{
    std::optional<std::vector<std::string>> names = foundation::VariantToStringList(files);
    // When files is no list, this returns false without calling the qor routine and leaves files
    // as given.
    if (!names)
        return false;
    std::vector<std::string> list = std::move(*names);
    const bool stored = qor::CreateArchiveFromFilesChecked(list, archiveName, std::move(caption), std::move(progress));
    // The list as it stands after the call is written back into the caller's variant, whether or
    // not the routine reports success.
    files = toVariant(list);
    return stored;
}

} // namespace compression
