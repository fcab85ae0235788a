// File helpers with Windows meanings: masks, attributes, rename without replace, free space.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Windows mask matching, case-insensitive: "*" any run, "?" one character; a name without
// a dot also matches as if it ended in ".", so "*.*" and "*." match it.
bool matchesMask(const std::string& name, const std::string& mask);

// Names (not paths) of the regular files of a folder that match the mask, hidden ones too.
std::vector<std::string> filesMatching(const std::string& folder, const std::string& mask);

// Renames; false, leaving both alone, when the target exists (in any case, where names ignore
// case) or the rename fails. Where the file system cannot refuse a replace itself, the target is
// looked for first.
bool renameNoReplace(const std::string& from, const std::string& to);

// The read-only attribute is the owner's write bit.
bool isReadOnly(const std::string& path);
bool setReadOnly(const std::string& path, bool readOnly);

// Bytes free to the user, and the total size, of the file system holding the path; -1 on error.
std::int64_t freeSpace(const std::string& path);
std::int64_t totalSpace(const std::string& path);

// True when files may be created in the folder (false on a read-only mount or without
// permission, whoever runs the program).
bool folderAcceptsWrites(const std::string& folder);

// Creates a new empty folder in the system's temporary folder, named prefix + six random
// characters; its path, or empty when it cannot be made.
std::string createTemporaryFolder(const std::string& prefix);

// Writes the bytes to a new temporary file beside the path, then renames it over the path, so
// the path holds the old file or the whole new one, never a part. False, leaving the path as it
// was, when that cannot be done.
bool replaceFile(const std::string& path, const std::string& bytes);

// Creates a new file with these bytes; false when it exists already or cannot be written
// in full (a partial file is removed). Never opens an existing file.
bool createNewFile(const std::string& path, const std::string& bytes);

// Opens a regular file as fopen does with these modes ("rb", "r+b", "w+b", "wb"), never
// anything else: a folder, a named pipe or a device gives null at once, without waiting for a
// writer or touching the device, as a missing file does.
std::FILE* openRegularFile(const std::string& path, const char* mode);

// Copies a regular file to a name that must be new: the bytes go to a temporary file beside
// the target, which takes the target's name only once whole and written out. False when
// anything fails or the target exists (on a folder that ignores case, in any case); only the
// temporary file is then removed, nothing that was there before.
bool copyToNewFile(const std::string& from, const std::string& to);

} // namespace platform
