// The general utilities: texts, name lists, file copies, drives, machine texts, libraries.
#include "foundation/GeneralUtilities.h"

#include "platform/Files.h"
#include "platform/SystemInfo.h"
#include "platform/tests/PlatformPrinters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <testsupport/ChildRun.h>
#include <testsupport/TestFolder.h>
#include <thread>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

std::string bytesOfSize(std::size_t size)
{
    // Fills the string with pseudo-random bytes from a linear congruential step with a fixed seed,
    // keeping bits 16..23 of the state for each byte. The same size always gives the same bytes,
    // so copies can be compared.
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Sets BREVANE_DRIVES for one test.
class DriveList {
public:
    // Overwrites any existing value. The destructor removes the variable so later tests see no
    // drive list.
    explicit DriveList(const std::string& spec) { setenv("BREVANE_DRIVES", spec.c_str(), 1); }
    ~DriveList() { unsetenv("BREVANE_DRIVES"); }
};

// Each row pairs a byte count with its size text.
TEST(GeneralUtilities, SizeTexts)
{
    struct Row {
        std::int64_t bytes;
        const char* text;
    } rows[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1 Kb"}, {1536, "1.5 Kb"},
        {1048575, "1023.99 Kb"},              // 1023.999..., cut, not rounded
        {1048576, "1 Mb"}, {67087564, "63.97 Mb"}, {1073741823, "1023.99 Mb"},
        {1073741824, "1 Gb"}, {2158221066LL, "2.00 Gb"}, {2158221067LL, "2.01 Gb"}, {5497558138880LL, "5120 Gb"},
    };
    // 1536 bytes is 1.5 Kb. 67087564 bytes is 63.979... Mb, cut to 63.97. 2158221066 bytes is
    // 2.00999... Gb, printed as 2.00 with its zeros kept, while an exact 1073741824 prints as 1
    // Gb. Gb is the largest unit, so 5 TiB shows as 5120 Gb.
    for (const Row& row : rows)
        EXPECT_EQ(SizeToText(row.bytes), row.text) << row.bytes;
}

TEST(GeneralUtilities, NumbersCutAtTwoDecimals)
{
    struct Row {
        double value;
        const char* text;
    } rows[] = {
        {1.5, "1.5"}, {2.0166, "2.01"}, {1.999, "1.99"}, {3, "3"}, {-0.126, "-0.12"}, {100.25, "100.25"},
    };
    // The value is cut toward zero, not rounded: -0.126 gives -0.12, and 1.999 gives 1.99.
    for (const Row& row : rows)
        EXPECT_EQ(FloatToStrTwoDecimals(row.value), row.text);
}

TEST(GeneralUtilities, FoldersAndFormats)
{
    // Every folder is the executable's folder plus a subfolder name and a trailing slash.
    // Initialising does not create the work folder on disk.
    InitializeWorkFolders();
    const std::string exe = fs::path(QCoreApplication::applicationFilePath().toStdString()).parent_path().string() + "/";
    EXPECT_EQ(ExeFolder(), exe);
    EXPECT_EQ(WorkFolder(), exe + "Trabalho/");
    EXPECT_EQ(ConfigFolder(), exe + "Configuracoes/");
    EXPECT_EQ(LibraryFolder(), exe + "Bibliotecas/");
    EXPECT_EQ(ImageFolder(), exe + "Imagens/");
    EXPECT_EQ(DatabaseFolder(), exe + "Base dados/");
    EXPECT_FALSE(fs::exists(WorkFolder()));
    EXPECT_EQ(DateTimeFormat, "dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(ShortTimeFormat, "hh:nn");
}

TEST(GeneralUtilities, NameListsAsVariants)
{
    // A single name becomes a one-element array with bounds 0..0 of varOleStr.
    const platform::Variant one = StringToVariantArray("header.cfg");
    EXPECT_EQ(one.type(), platform::varArray | platform::varOleStr);
    EXPECT_EQ(one.lowBound(), 0);
    EXPECT_EQ(one.highBound(), 0);
    EXPECT_EQ(one.get(0).toText(), "header.cfg");

    const std::vector<std::string> empty;
    // A null list and an empty list both give an empty variant.
    EXPECT_TRUE(StringListToVariant(nullptr).isEmpty());
    EXPECT_TRUE(StringListToVariant(&empty).isEmpty());
    const std::vector<std::string> names{"a.txt", "b.bvx"};
    const platform::Variant list = StringListToVariant(&names);
    EXPECT_EQ(list.type(), platform::varArray | platform::varVariant);
    EXPECT_EQ(list.highBound(), 1);
    EXPECT_EQ(list.get(1), platform::Variant("b.bvx"));

    platform::Variant mixed = platform::Variant::array(1, 3, platform::varVariant);
    mixed.put(1, 7);
    mixed.put(2, true);
    mixed.put(3, "x");
    std::vector<std::string> out{"old"};
    // The output is replaced, not appended, so "old" disappears. Each element is turned into text,
    // with true becoming "True".
    VariantToStrings(&out, mixed);
    EXPECT_EQ(out, (std::vector<std::string>{"7", "True", "x"}));
    // A variant that is not an array clears the output.
    VariantToStrings(&out, platform::Variant(5));
    EXPECT_TRUE(out.empty());
    // A null output pointer is accepted.
    VariantToStrings(nullptr, mixed);
    EXPECT_EQ(VariantToStringList(list), names);
    // A non-array variant and an empty variant both give no list.
    EXPECT_FALSE(VariantToStringList(platform::Variant("a")).has_value());
    EXPECT_FALSE(VariantToStringList(platform::Variant()).has_value());
}

TEST(GeneralUtilities, DeleteFilesByMask)
{
    testsupport::TestFolder folder;
    folder.write("um.rec", "1");
    folder.write("DOIS.REC", "2");
    folder.write("semponto", "3");
    folder.write("tres.cfg", "4");
    platform::setReadOnly((folder / "um.rec").string(), true);
    // A mask matching nothing returns false.
    EXPECT_FALSE(DeleteFilesByMask((folder / "*.bvx").string()));
    // The mask matches DOIS.REC regardless of case and also removes the read-only um.rec.
    EXPECT_TRUE(DeleteFilesByMask((folder / "*.rec").string()));
    EXPECT_FALSE(fs::exists(folder / "um.rec"));
    EXPECT_FALSE(fs::exists(folder / "DOIS.REC"));
    EXPECT_TRUE(fs::exists(folder / "tres.cfg"));
    // *.* also removes semponto, which has no dot, since the folder ends up empty.
    EXPECT_TRUE(DeleteFilesByMask((folder / "*.*").string()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(GeneralUtilities, FileSizeOf)
{
    testsupport::TestFolder folder;
    folder.write("f", std::string(8193, 'x'));
    EXPECT_EQ(FileSizeOf((folder / "f").string()), 8193);
    EXPECT_EQ(FileSizeOf((folder / "missing").string()), -1);
    // A missing path and a directory both give -1.
    EXPECT_EQ(FileSizeOf(folder.path().string()), -1);
}

TEST(CopyFileWithProgress, SizesAroundTheBlock)
{
    testsupport::TestFolder folder;
    // Sizes around the 8192-byte block. The gauge counts blocks rounded up: 0 bytes gives 0, 8192
    // gives 1, 8193 gives 2, and 20000 gives 3.
    for (std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 16384u, 16385u, 20000u}) {
        const std::string bytes = bytesOfSize(size);
        const auto source = folder.write("origem.bin", bytes);
        QLabel status;
        QProgressBar gauge;
        // The surrounding spaces in the source path must not stop the copy. The status text shows
        // only the file name.
        CopyFileWithProgress("  " + source.string() + " ", (folder / "copia.bin").string(), &status, &gauge);
        EXPECT_EQ(testsupport::readFile(folder / "copia.bin"), bytes) << size;
        const int blocks = static_cast<int>((size + 8191) / 8192);
        EXPECT_EQ(gauge.maximum(), blocks) << size;
        EXPECT_EQ(gauge.value(), blocks) << size;
        EXPECT_EQ(status.text(), "Copiando arquivo origem.bin");
    }
}

TEST(CopyFileWithProgress, FolderTargetsAndFailures)
{
    testsupport::TestFolder folder;
    const auto source = folder.write("pacote.bvx", "conteúdo");
    fs::create_directory(folder / "disquete");
    // A target ending in a slash is a folder, and the copy keeps the source's name there.
    CopyFileWithProgress(source.string(), (folder / "disquete").string() + "/");
    EXPECT_EQ(testsupport::readFile(folder / "disquete" / "pacote.bvx"), "conteúdo");

    auto message = [](const std::string& from, const std::string& to) -> std::string {
        try {
            CopyFileWithProgress(from, to);
        } catch (const ECopyFileError& e) {
            return e.what();
        }
        return "no error";
    };
    const std::string missing = (folder / "ausente.bvx").string();
    EXPECT_EQ(message(missing, (folder / "x").string()), "Cannot open file " + missing);
    const std::string noFolder = (folder / "sem" / "x").string();
    EXPECT_EQ(message(source.string(), noFolder), "Cannot create file " + noFolder);

    // Onto itself, also under another spelling: refused, and the source keeps its bytes.
    EXPECT_EQ(message(source.string(), source.string()), "Cannot create file " + source.string());
    const std::string other = (folder / "disquete" / ".." / "pacote.bvx").string();
    EXPECT_EQ(message(source.string(), other), "Cannot create file " + other);
    fs::create_symlink(source, folder / "atalho.bvx");
    EXPECT_NE(message((folder / "atalho.bvx").string(), source.string()), "no error");
    EXPECT_EQ(testsupport::readFile(source), "conteúdo");
}

// Runs inside a private mount namespace: a 32 KiB tmpfs and a read-only one.
void checkMountedCases(const std::string& tiny, const std::string& readOnly)
{
    // This runs in the child process with both mounts in place.
    testsupport::TestFolder folder;
    const auto big = folder.write("grande.bin", bytesOfSize(200000));
    const auto small = folder.write("pequeno.bin", bytesOfSize(1000));
    QProgressBar gauge;
    try {
        // The 200000-byte copy cannot fit on the 32 KiB mount, so it must throw.
        CopyFileWithProgress(big.string(), tiny + "/grande.bin", nullptr, &gauge);
        ADD_FAILURE() << "a copy onto a full disk succeeded";
    } catch (const ECopyFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Erro ao copiar o arquivo " + big.string());
    }
    EXPECT_FALSE(fs::exists(tiny + "/grande.bin")) << "the partial copy must be removed";
    // After the failed copy the small file fits, so the partial copy's space is free again.
    CopyFileWithProgress(small.string(), tiny + "/");
    EXPECT_EQ(FileSizeOf(tiny + "/pequeno.bin"), 1000);

    const DriveList drives("A=" + readOnly + ":removable;B=" + tiny + ":removable");
    // Drive letters are matched without regard to case. The check on the writable mount leaves no
    // wprotected file behind.
    EXPECT_TRUE(IsDiskWriteProtected('a'));
    EXPECT_FALSE(IsDiskWriteProtected('B'));
    EXPECT_FALSE(fs::exists(tiny + "/wprotected"));
}

TEST(CopyFileWithProgress, FullDiskAndReadOnlyMount)
{
    // Set only in the child started by the script below, which then runs only the mounted cases.
    if (const char* tiny = std::getenv("TIRN_TINY_MOUNT")) {
        checkMountedCases(tiny, std::getenv("TIRN_READONLY_MOUNT"));
        return;
    }
    testsupport::TestFolder folder;
    fs::create_directory(folder / "pequeno");
    fs::create_directory(folder / "protegido");
    const std::string tiny = (folder / "pequeno").string(), readOnly = (folder / "protegido").string();
    // The script mounts a 32k tmpfs and a read-only 16k tmpfs over the two folders, or exits with
    // 77. It then re-executes the same test binary ($0) filtered to this test, with both paths in
    // the environment.
    const std::string script =
        "mount -t tmpfs -o size=32k tmpfs '" + tiny + "' && mount -t tmpfs -o ro,size=16k tmpfs '" + readOnly
        + "' || exit 77; echo MOUNTED; TIRN_TINY_MOUNT='" + tiny + "' TIRN_READONLY_MOUNT='" + readOnly
        + "' exec \"$0\" --gtest_filter=CopyFileWithProgress.FullDiskAndReadOnlyMount";
    testsupport::expectMountedRunPasses(script, "root and unshare");
}

TEST(GeneralUtilities, WriteProtectionTestLeavesUserFilesAlone)
{
    testsupport::TestFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    const auto users = folder.write("b/wprotected", "arquivo do usuário");
    const DriveList drives("A=" + (folder / "a").string() + ":removable;B=" + (folder / "b").string() + ":removable");
    // Checking drive A leaves its folder empty.
    EXPECT_FALSE(IsDiskWriteProtected('A'));
    EXPECT_TRUE(fs::is_empty(folder / "a"));
    // The user's own wprotected file in drive B keeps its contents.
    EXPECT_FALSE(IsDiskWriteProtected('b'));
    EXPECT_EQ(testsupport::readFile(users), "arquivo do usuário");
    EXPECT_TRUE(IsDiskWriteProtected('Q'));       // unknown drive: nothing is written anywhere
}

TEST(GeneralUtilities, FillDriveComboBox)
{
    testsupport::TestFolder folder;
    const DriveList drives("A=/mnt/a:removable;C=/:fixed;E=/mnt/e:removable;D=/mnt/cd:cdrom");
    QComboBox combo;
    combo.addItem("antigo");
    // The old item is removed. Only removable drives are added, in list order, as "letter:
    // caption", and the first is selected. Drive C (fixed) and drive D (cdrom) are left out.
    FillDriveComboBox(&combo, "(disquete)", {platform::DriveType::Removable});
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "A: (disquete)");
    EXPECT_EQ(combo.itemText(1), "E: (disquete)");
    EXPECT_EQ(combo.currentIndex(), 0);
    FillDriveComboBox(&combo, "", {platform::DriveType::Remote});
    // With no drive of the requested type the box is left empty, with index -1.
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(GeneralUtilities, OperatingSystemText)
{
    platform::OsVersion version;
    EXPECT_EQ(OSVersionTextOf(version).text, "SO Indefinido");
    EXPECT_EQ(OSVersionTextOf(version).kind, 5);
    version = {true, "Debian GNU/Linux", 6, 1, 0, "12 (bookworm)"};
    // The text is the name, then major.minor, then the build in parentheses, then the extra text.
    EXPECT_EQ(OSVersionTextOf(version).text, "Debian GNU/Linux 6.1 (Build 0) 12 (bookworm)");
    // With 16, the result is the 16-character name alone.
    EXPECT_EQ(OSVersionTextOf(version, 16).text, "Debian GNU/Linux");
    version.extra.clear();
    EXPECT_EQ(OSVersionTextOf(version).text, "Debian GNU/Linux 6.1 (Build 0)");
    EXPECT_EQ(GetOSVersionText().kind, 5);
}

// Each number is checked against what the system says outside the product: the processor by
// `uname -m`, the disk by statvfs, the memory by /proc/meminfo. Sizes are cut at two decimals.
TEST(GeneralUtilities, MachineDescription)
{
    testsupport::TestFolder folder;
    // Drive C points at the test folder, so the disk size is that folder's file-system capacity.
    // The cdrom drive appears as d=CD, and removable drive A does not appear.
    const DriveList drives("A=/mnt/a:removable;C=" + folder.path().string() + ":fixed;D=/mnt/cd:cdrom");
    QProcess uname;
    uname.start("uname", {"-m"});
    ASSERT_TRUE(uname.waitForFinished(10000));
    const std::string machine = uname.readAllStandardOutput().trimmed().toStdString();
    const std::map<std::string, std::string> processors = {
        {"x86_64", "Intel 586"}, {"i686", "Intel 586"}, {"i586", "Intel 586"}, {"i386", "Intel 586"},
        {"mips", "MIPS MIPS R4000"}, {"alpha", "ALPHA ALPHA 21064"}, {"ppc64le", "PowerPC CPU desconhecida"}};
    const auto known = processors.find(machine);
    const std::string processor =
        known != processors.end() ? known->second : "Arquitetura desconhecida CPU desconhecida";

    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    std::int64_t kilobytes = 0;
    // The first line of /proc/meminfo is MemTotal, in kilobytes.
    meminfo >> label >> kilobytes;
    ASSERT_EQ(label, "MemTotal:");

    const QString text = QString::fromStdString(GetMachineDescription());
    const QRegularExpression shape("^Processador (.+) \\(([0-9]+) CPU\\) - Winchester \\(c=([0-9.]+) (Gb|Mb|Kb);d=CD\\) - "
                                   "Memória RAM \\(([0-9.]+) (Gb|Mb|Kb)\\)$");
    const QRegularExpressionMatch parts = shape.match(text);
    ASSERT_TRUE(parts.hasMatch()) << text.toStdString();
    EXPECT_EQ(parts.captured(1).toStdString(), processor) << machine;
    EXPECT_EQ(parts.captured(2).toUInt(), std::thread::hardware_concurrency());
    // The shown number must be at least 1 and below 1024 in its unit. It must not exceed the true
    // size, and it must lie within 0.01 below it, since sizes are cut, not rounded.
    auto expectCutSize = [](const QString& number, const QString& unit, double bytes) {
        const double scale = unit == "Gb" ? 1073741824.0 : unit == "Mb" ? 1048576.0 : 1024.0;
        const double value = number.toDouble();
        EXPECT_GE(value, 1.0) << number.toStdString() << " " << unit.toStdString();
        EXPECT_LT(value, 1024.0) << number.toStdString() << " " << unit.toStdString();
        EXPECT_LE(value, bytes / scale) << number.toStdString() << " " << unit.toStdString();
        EXPECT_GT(value + 0.01, bytes / scale) << number.toStdString() << " " << unit.toStdString();
    };
    expectCutSize(parts.captured(3), parts.captured(4), static_cast<double>(fs::space(folder.path()).capacity));
    expectCutSize(parts.captured(5), parts.captured(6), static_cast<double>(kilobytes) * 1024);
}

TEST(GeneralUtilities, HostAndSockets)
{
    EXPECT_FALSE(GetLocalHostName().empty());
    EXPECT_EQ(GetWinsockRegistryVersion(), "2.2");
}

TEST(GeneralUtilities, LibraryWrappers)
{
    platform::LibraryHandle handle = reinterpret_cast<platform::LibraryHandle>(0x1);
    // A failed load leaves the handle as it was, shown by the non-null marker value 0x1.
    EXPECT_FALSE(LoadLibraryIfExists("/nonexistent/Tirn1.so", handle));
    EXPECT_EQ(handle, reinterpret_cast<platform::LibraryHandle>(0x1));

    handle = nullptr;
    ASSERT_TRUE(LoadLibraryIfExists(FIXTURE_LIBRARY_ONE, handle));
    void* address = &handle;
    // A missing symbol returns false and sets the address to null.
    EXPECT_FALSE(GetProcedureAddress(handle, address, "@missing"));
    EXPECT_EQ(address, nullptr);
    EXPECT_TRUE(GetProcedureAddress(handle, address, "@fixture_value"));
    EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), 1);
    // Freeing sets the handle to null, and freeing a null handle again is accepted.
    FreeLibraryHandle(handle);
    EXPECT_EQ(handle, nullptr);
    FreeLibraryHandle(handle);
    EXPECT_EQ(handle, nullptr);
}

} // namespace
