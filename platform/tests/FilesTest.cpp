// Windows masks, rename without replace, the read-only attribute and free space.
#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <testsupport/FileSizeLimit.h>
#include <testsupport/NamedPipe.h>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

// The rows expect a case-insensitive match in which a name with no dot behaves as if it ends in
// one. '?' stands for exactly one character, '*' for any run including none, and an empty mask
// matches no name.
TEST(Files, WindowsMasks)
{
    struct Row {
        const char* name;
        const char* mask;
        bool matches;
    } rows[] = {
        {"header.cfg", "*.*", true},
        {"LEIAME", "*.*", true},           // no dot: matches as "LEIAME."
        {"LEIAME", "*.", true},
        {"leiame.txt", "*.", false},
        {"Form.TXT", "*.txt", true},
        {"form.txt", "FORM.TXT", true},
        {"form.txt.bak", "*.txt", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"trabalho.$$$", "*.$$$", true},
        {"x", "*", true},
        {"", "*", true},
        {"abc", "", false},
        {"aXbXc", "a*b*c", true},
        {"aXbXd", "a*b*c", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(matchesMask(row.name, row.mask), row.matches) << row.name << " ~ " << row.mask;
}

TEST(Files, ListsMatchingRegularFilesOnly)
{
    testsupport::TestFolder folder;
    folder.write("a.txt", "1");
    folder.write(".oculto.txt", "2");
    folder.write("B.TXT", "3");
    folder.write("c.doc", "4");
    std::filesystem::create_directory(folder / "d.txt");
    // Hidden dot-files count, but the folder named d.txt does not. The order of the result is
    // unspecified, hence the sort; byte order puts '.' before 'B' and 'B' before 'a'.
    auto names = filesMatching(folder.path().string(), "*.txt");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".oculto.txt", "B.TXT", "a.txt"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(filesMatching((folder / "none").string(), "*.*").empty());
}

TEST(Files, RenameNeverReplaces)
{
    testsupport::TestFolder folder;
    const auto from = folder.write("from", "novo");
    const auto to = folder.write("to", "antigo");
    // An existing target makes the rename fail, leaving both files untouched. A missing source
    // fails as well.
    EXPECT_FALSE(renameNoReplace(from.string(), to.string()));
    EXPECT_EQ(testsupport::readFile(to), "antigo");
    EXPECT_TRUE(std::filesystem::exists(from));
    EXPECT_TRUE(renameNoReplace(from.string(), (folder / "other").string()));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_FALSE(renameNoReplace((folder / "missing").string(), (folder / "x").string()));
}

TEST(Files, ReadOnlyIsTheOwnerWriteBit)
{
    testsupport::TestFolder folder;
    const auto file = folder.write("f", "x");
    EXPECT_FALSE(isReadOnly(file.string()));
    ASSERT_TRUE(setReadOnly(file.string(), true));
    EXPECT_TRUE(isReadOnly(file.string()));
    // The attribute is checked directly against the owner-write bit, and the mode is printed in
    // octal if the check fails.
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_TRUE((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        << "mode " << std::oct << static_cast<unsigned>(perms);
    ASSERT_TRUE(setReadOnly(file.string(), false));
    EXPECT_FALSE(isReadOnly(file.string()));
    // A missing file reads as not read-only, and setting the attribute on it fails.
    EXPECT_FALSE(isReadOnly((folder / "missing").string()));
    EXPECT_FALSE(setReadOnly((folder / "missing").string(), true));
}

TEST(Files, SpaceAgreesWithTheFileSystem)
{
    testsupport::TestFolder folder;
    const auto space = std::filesystem::space(folder.path());
    // Total capacity must match exactly. Free space moves while the test runs, so it only has to
    // lie within 64 MiB, and a path that does not exist gives -1.
    EXPECT_EQ(totalSpace(folder.path().string()), static_cast<std::int64_t>(space.capacity));
    EXPECT_NEAR(static_cast<double>(freeSpace(folder.path().string())), static_cast<double>(space.available),
                64.0 * 1024 * 1024);   // other processes write meanwhile
    EXPECT_EQ(freeSpace("/nonexistent/folder"), -1);
}

TEST(Files, CreateNewFileNeverTouchesAnExistingOne)
{
    testsupport::TestFolder folder;
    const auto existing = folder.write("wprotected", "do usuário");
    // createNewFile refuses a name that already exists and leaves that file's content as it was.
    EXPECT_FALSE(createNewFile(existing.string(), "teste"));
    EXPECT_EQ(testsupport::readFile(existing), "do usuário");
    EXPECT_TRUE(createNewFile((folder / "novo").string(), "teste"));
    EXPECT_EQ(testsupport::readFile(folder / "novo"), "teste");
}

TEST(Files, OpensOnlyRegularFilesAndNeverWaits)
{
    testsupport::TestFolder folder;
    const auto file = folder.write("form.txt", "conteúdo");
    std::filesystem::create_directory(folder / "pasta");
    const testsupport::NamedPipe pipe(folder / "pipe");
    ASSERT_TRUE(pipe.made());
    struct Case {
        std::string path;
        const char* mode;
        bool opens;
    };
    const Case cases[] = {
        {file.string(), "rb", true},           {(folder / "pasta").string(), "rb", false},
        {pipe.path().string(), "rb", false},   {pipe.path().string(), "r+b", false},
        {pipe.path().string(), "w+b", false},  {pipe.path().string(), "wb", false},
        {"/dev/null", "rb", false},            {"/dev/zero", "r+b", false},
        {(folder / "missing").string(), "rb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.mode);
        std::FILE* opened = nullptr;
        // returnsInTime fails the case if the call blocks. A plain fopen of a FIFO waits for the
        // other end, so openRegularFile must reject the pipe before opening it, in every mode
        // including the writing ones.
        EXPECT_TRUE(pipe.returnsInTime([&] { opened = openRegularFile(c.path, c.mode); }));
        EXPECT_EQ(opened != nullptr, c.opens);
        if (opened)
            std::fclose(opened);
    }
    // Still a FIFO after the "w+b" and "wb" attempts, so no truncating or creating mode replaced
    // the pipe.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe.path()));

    // Reading and writing modes keep their fopen meanings on regular files.
    std::FILE* read = openRegularFile(file.string(), "rb");
    ASSERT_TRUE(read);
    char first[3] = {};
    EXPECT_EQ(std::fread(first, 1, 2, read), 2u);
    EXPECT_EQ(std::string(first), "co");
    // A stream opened with "rb" keeps its fopen meaning and refuses writes, so fwrite stores
    // nothing.
    EXPECT_EQ(std::fwrite("x", 1, 1, read), 0u);
    std::fclose(read);
    // "w+b" creates a missing file, and "wb" on an existing one empties it.
    std::FILE* created = openRegularFile((folder / "novo").string(), "w+b");
    ASSERT_TRUE(created);
    std::fputs("novo", created);
    std::fclose(created);
    EXPECT_EQ(testsupport::readFile(folder / "novo"), "novo");
    std::FILE* emptied = openRegularFile(file.string(), "wb");
    ASSERT_TRUE(emptied);
    std::fclose(emptied);
    EXPECT_EQ(testsupport::readFile(file), "");
}

TEST(Files, CopyToNewFileNeverReplacesAndLeavesNothingHalfDone)
{
    testsupport::TestFolder folder;
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    const auto source = folder.write("pacote.bvx", bytes);
    std::filesystem::create_directory(folder / "disquete");
    // Lists the target folder in sorted order, so any leftover file, such as a temporary one,
    // makes the comparisons below fail.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "disquete"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    EXPECT_TRUE(copyToNewFile(source.string(), (folder / "disquete/FORM.bvx").string()));
    EXPECT_EQ(testsupport::readFile(folder / "disquete/FORM.bvx"), bytes);
    EXPECT_EQ(listing(), std::vector<std::string>{"FORM.bvx"});

    // What is there stays as it was.
    const auto form = folder.write("disquete/FORM.TXT", "formulário");
    // An existing target makes the copy fail without changing that file.
    EXPECT_FALSE(copyToNewFile(source.string(), form.string()));
    EXPECT_EQ(testsupport::readFile(form), "formulário");

    // A disk that fills up half way: the target never appears, the temporary file is gone.
    {
        // The limit holds only inside this block and is half the 200000-byte source, so the copy
        // fails part way through.
        const testsupport::FileSizeLimit full(100000);
        EXPECT_FALSE(copyToNewFile(source.string(), (folder / "disquete/OUTRO.bvx").string()));
    }
    EXPECT_FALSE(copyToNewFile((folder / "missing").string(), (folder / "disquete/NADA.bvx").string()));
    // Only the two files written on purpose remain. Neither the failed copies nor any temporary
    // file are left behind.
    EXPECT_EQ(listing(), (std::vector<std::string>{"FORM.TXT", "FORM.bvx"}));
}

} // namespace

TEST(Files, TemporaryFoldersAreNewAndEmpty)
{
    // Two calls with the same prefix must give different, existing and empty folders.
    // rfind(prefix, 0) == 0 tests that the folder name starts with the prefix, and each folder is
    // removed after its checks.
    const std::string first = createTemporaryFolder("tirn-files-test-");
    const std::string second = createTemporaryFolder("tirn-files-test-");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const std::string& folder : {first, second}) {
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("tirn-files-test-", 0), 0u);
        std::filesystem::remove(folder);
    }
}
