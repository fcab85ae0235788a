// Tirnc.so, the outside library that computes a file's code; held for the whole run.
#pragma once

#include <string>

namespace frontend {

class FileCodeLibrary {
public:
    static constexpr const char* kLibraryFile = "Tirnc.so";

    FileCodeLibrary() = default;
    ~FileCodeLibrary();
    FileCodeLibrary(const FileCodeLibrary&) = delete;
    FileCodeLibrary& operator=(const FileCodeLibrary&) = delete;

    // Loads `exeFolder` + Tirnc.so when the file exists; false when it does not.
    bool load(const std::string& exeFolder);
    bool loaded() const { return handle_ != nullptr; }

    // The code of the file at `path`; empty when there is no such file. Raises
    // ELibraryLoadError when the library or its export is missing.
    std::string ComputeFileCode(const std::string& path);

private:
    using CalcCode = void (*)(const char* path, char* code);

    void* handle_ = nullptr;
    bool codeFunctionBound_ = false;
    CalcCode calcCodeFunction_ = nullptr;
};

} // namespace frontend
