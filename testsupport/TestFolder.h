// A temporary folder per test, removed afterwards, with small file helpers.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path operator/(const std::string& name) const { return root_ / name; }

    // Writes bytes to a file below the folder (creating subfolders) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path root_;
};

std::string readFile(const std::filesystem::path& file);

} // namespace testsupport
