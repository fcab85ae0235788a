// Temporary test folders.
#include "TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

TestFolder::TestFolder()
{
    // mkdtemp replaces the trailing six X in the buffer itself and creates the folder, so the
    // pattern must be a writable string ending in exactly those X.
    std::string pattern = (std::filesystem::temp_directory_path() / "tirn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TestFolder::~TestFolder()
{
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TestFolder::write(const std::string& name, const std::string& bytes) const
{
    auto file = root_ / name;
    // A name such as "a/b.txt" creates the subfolder a first; an existing file is truncated.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file throws rather than reading as empty.
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testsupport
