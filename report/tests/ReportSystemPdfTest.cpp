// The report system printing to the built-in PDF printer, checked with poppler's pdfinfo and pdftotext.
#include "report/ReportSystem.h"

#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include "report/tests/DocumentReaders.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace report;
using report::testing::pdfText;
using report::testing::runTool;

namespace {

int pdfPages(const std::string& file)
{
    const std::string info = runTool("pdfinfo", {QString::fromStdString(file)});
    const std::size_t at = info.find("Pages:");
    // Returns -1 when pdfinfo prints no "Pages:" line; stoi skips the blanks after the
    // six-character label.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}


} // namespace

// The PDF printer makes no copies itself: each copy is its own job, saved where the user says. A
// print to a file holds the report once (a PDF carries no copy count).
TEST(ReportSystemPdf, EveryCopyArrivesWithEveryPage)
{
    testsupport::TestFolder out;
    const struct {
        const char* name;
        TReportDest dest;
        int copies;
        int files;
    } rows[] = {{"printer, one copy", rdPrinter, 1, 1}, {"printer, three copies", rdPrinter, 3, 3},
                {"file, two copies", rdFile, 2, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> saved;
        // Each row gets a fresh PdfPrinter. Its callback names a file after the row and the number
        // of files saved so far, such as "printer, three copies0.pdf" up to "...2.pdf", so
        // saved.size() counts the jobs saved.
        ResetReportDevice(std::make_unique<PdfPrinter>([&](const std::string& title) {
            saved.push_back((out / (row.name + std::to_string(saved.size()) + ".pdf")).string());
            EXPECT_EQ(title, "Receipt");
            return saved.back();
        }));
        TReportSystem rs;
        rs.SystemSetups = {};
        rs.SystemOptions = {};
        rs.DefaultDest = row.dest;
        // The file path is listed up front, so the expected count of one holds only if the save
        // callback is never called.
        if (row.dest == rdFile) {
            rs.OutputFileName = (out / "file.pdf").string();
            saved.push_back(rs.OutputFileName);
        }
        rs.SystemPrinter.Copies = row.copies;
        rs.SystemPrinter.SetTitle("Receipt");
        rs.OnPrintPage = [](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            r.SetFont("Arial", 24);
            r.SetYPos(2);
            r.PrintLeft("Page " + std::to_string(page) + " of the report", 1);
            // Returning true while page is below 3 asks for another page, so pages 1, 2 and 3 are
            // printed, and each saved file must hold all three.
            return page < 3;
        };
        rs.Execute();
        EXPECT_FALSE(rs.Aborted);
        ASSERT_EQ(saved.size(), static_cast<std::size_t>(row.files));
        for (const std::string& file : saved) {
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            EXPECT_EQ(pdfPages(file), 3) << file;
            const std::string text = pdfText(file);
            const std::size_t one = text.find("Page 1 of the report"), two = text.find("Page 2 of the report"),
                              three = text.find("Page 3 of the report");
            // With three found, a missing page 1 or 2 gives npos, the largest size_t, so the order
            // checks fail: a missing page 2 makes one < two pass but two < three fail.
            ASSERT_NE(three, std::string::npos) << text;
            EXPECT_LT(one, two);
            EXPECT_LT(two, three);
        }
    }
}
