// Names that differ only in case, on a plain folder and on a FAT diskette image (whose names
// ignore case, as on the system the forms come from): the package extension in any case, and
// the copy back that must never write over the form file.
#include "frontend/PackageSending.h"
#include "frontend/HeaderFile.h"

#include "ChildRun.h"
#include "DriveFixture.h"
#include "FormFileFixture.h"
#include "compression/QorCompress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace frontend;
using frontend::testing::DriveFixture;
namespace fs = std::filesystem;

namespace {

// The exact line the recording view keeps for an invalid form, with the "error: " prefix it gives
// errors.
const std::string kInvalid =
    "error: O arquivo contido no disquete não é válido para ser enviado através do Brevane.";

// A SendingView that records information messages into the fixture's view with an "information: "
// prefix. It writes the header through WriteFormHeader and always reports success.
class Sending : public SendingView {
public:
    explicit Sending(DriveFixture& fixture) : fixture_(fixture) {}
    void showInformation(const std::string& text) override { fixture_.view.shown.push_back("information: " + text); }
    bool writeHeaderFile() override
    {
        WriteFormHeader(fixture_.fields, fixture_.workFolder, *fixture_.codeLibrary);
        return true;
    }

private:
    DriveFixture& fixture_;
};

class CaseInsensitiveDisketteTest : public DriveFixture, public ::testing::Test {
protected:
    // A fresh PackageSending per call, over the fixture's fields, view, folders, client and code
    // library. Each case sees the state it has just set up.
    PackageSending sending()
    {
        return PackageSending(fields, view, recorder, {programFolder, workFolder}, *client, *codeLibrary, "recepcao");
    }

    // Sorted by byte value, so the result does not depend on directory order. Capitals sort first:
    // "FORM.TXT" comes before "FORM.bvx".
    std::vector<std::string> disketteNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(diskette))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Every case, on whatever diskette the fixture points at; `ignoresCase` tells which kind.
    void checkEveryCase(bool ignoresCase);

    // Built over this fixture, so its messages land in the same view the checks read.
    Sending recorder{*this};
};

void CaseInsensitiveDisketteTest::checkEveryCase(bool ignoresCase)
{
    const std::string form = identify_test::validForm().bytes();
    {
        SCOPED_TRACE("a form file named with the package extension in capitals is no form file");
        resetDiskette();
        // Only a file whose extension is the package's, in capitals, is on the diskette. It must
        // be refused and left byte for byte as it was.
        putOnDiskette("FORM.BVX", form);
        select("A: ");
        EXPECT_THAT(view.shown, ::testing::Contains(kInvalid));
        EXPECT_FALSE(view.sendEnabled);
        EXPECT_EQ(testsupport::readFile(diskette / "FORM.BVX"), form);
    }
    {
        SCOPED_TRACE("a form beside its package named in capitals: the package, as the diskette spells it");
        resetDiskette();
        putOnDiskette("FORM.TXT", form);
        putPackageOnDiskette("FORM.BVX", {{"header.cfg", "[Documento]\r\n"}, {"FORM.TXT", form}});
        // The scripted client answers FileSent with 4. With that answer the step shows nothing and
        // offers the package for sending.
        scriptClient("FileSent=4");
        select("A: ");
        EXPECT_EQ(view.shown, std::vector<std::string>{});
        // The path keeps the capitals the diskette uses.
        EXPECT_EQ(fields.FormPath, (diskette / "FORM.BVX").string());
        EXPECT_TRUE(fields.FormIsPackage);
        EXPECT_TRUE(view.sendEnabled);
    }
    {
        SCOPED_TRACE("a sent form's package is copied back beside it, and nothing else is left");
        resetDiskette();
        // SendFile answers 0, and the one question asked during sending is answered no.
        scriptClient("SendFile=0");
        putOnDiskette("FORM.TXT", form);
        select("A: ");
        ASSERT_TRUE(view.sendEnabled) << ::testing::PrintToString(view.shown);
        view.answers = {false};
        sending().btnEnviarClick();
        // The package comes back with a lower-case extension beside the untouched form, holding
        // the header and the form.
        EXPECT_EQ(disketteNames(), (std::vector<std::string>{"FORM.TXT", "FORM.bvx"}));
        EXPECT_EQ(testsupport::readFile(diskette / "FORM.TXT"), form);
        EXPECT_EQ(compression::qor::ListArchiveFiles((diskette / "FORM.bvx").string()),
                  (std::vector<std::string>{"header.cfg", "FORM.TXT"}));
    }
    {
        SCOPED_TRACE("the copy back never writes over the form file whose name the package's matches");
        resetDiskette();
        putOnDiskette("FORM.BVX", form);
        // A package in the work folder whose name differs from the form file's only in case. On a
        // FAT diskette both names are the same file.
        const std::string package = root.write("program/Trabalho/FORM.bvx", "pacote enviado").string();
        fields.DriveLetter = "A";
        fields.FormPath = (diskette / "FORM.BVX").string();
        fields.PackagePath = package;
        const bool copied = sending().CopyPackageToDisk();
        // Where names ignore case, the copy is refused and reports failure. On a plain folder,
        // both files can exist.
        EXPECT_EQ(copied, !ignoresCase);
        EXPECT_EQ(testsupport::readFile(diskette / "FORM.BVX"), form);
        if (ignoresCase) {
            EXPECT_EQ(disketteNames(), std::vector<std::string>{"FORM.BVX"});
            EXPECT_EQ(view.shown, std::vector<std::string>{"error: Erro ao copiar o arquivo " + package});
            // The refused package is kept in the work folder's kept folder, with its bytes.
            EXPECT_EQ(testsupport::readFile(workFolder + PackageSending::kKeptFolder + "FORM.bvx"), "pacote enviado");
        } else {
            EXPECT_EQ(disketteNames(), (std::vector<std::string>{"FORM.BVX", "FORM.bvx"}));
            EXPECT_EQ(testsupport::readFile(diskette / "FORM.bvx"), "pacote enviado");
        }
    }
}

} // namespace

TEST_F(CaseInsensitiveDisketteTest, OnAFolder)
{
    checkEveryCase(false);
}

TEST_F(CaseInsensitiveDisketteTest, OnAFatImage)
{
    // With TIRN_FAT_DISKETTE set, this is the run inside the mount namespace, so it checks on the
    // mounted image.
    if (const char* mounted = std::getenv("TIRN_FAT_DISKETTE")) {
        useDiskette(mounted);
        checkEveryCase(true);
        return;
    }
    // A 1.44 MB FAT image, mounted in a mount namespace of the test's own: by the kernel through
    // a loop device where it has FAT, else through the FUSE FAT driver.
    const std::string image = (root / "disquete.img").string(), mountPoint = (root / "fat").string();
    fs::create_directories(mountPoint);
    // The script makes a 1440 KB FAT image and mounts it through a loop device or fusefat, exiting
    // 77 when it can do neither. It then prints MOUNTED, reruns "$0" limited to this test with the
    // variable set, unmounts, and exits with the rerun's result.
    const std::string script = "mkfs.fat -C '" + image + "' 1440 >/dev/null || exit 77; "
        "if mount -o loop -t vfat '" + image + "' '" + mountPoint + "' 2>/dev/null; then unmount='umount'; "
        "elif fusefat -o rw+ '" + image + "' '" + mountPoint + "' >/dev/null 2>&1; then unmount='fusermount -u'; "
        "else exit 77; fi; echo MOUNTED; TIRN_FAT_DISKETTE='" + mountPoint
        + "' \"$0\" --gtest_filter=CaseInsensitiveDisketteTest.OnAFatImage; result=$?; $unmount '" + mountPoint
        + "'; exit $result";
    // The second argument names what the mounted run needs.
    testsupport::expectMountedRunPasses(script, "root, unshare, mkfs.fat and FAT in the kernel or fusefat");
}
