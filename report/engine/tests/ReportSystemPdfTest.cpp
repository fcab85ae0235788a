// The report system printing to the built-in PDF printer, checked with poppler's pdfinfo and pdftotext.
#include "report/engine/ReportSystem.h"

#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include "report/tests/DocumentReaders.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace report;
using report::testing::pdfPageTexts;

// The PDF printer makes no copies itself, and each of its jobs is a file: all the copies of a run
// go into one job, saved once where the user says, in the collation asked for. A print to a file
// holds every copy the same way.
TEST(ReportSystemPdf, EveryCopyArrivesWithEveryPageInOneFile)
{
    testsupport::TestFolder out;
    const QStringList once{"Page 1 of the report", "Page 2 of the report", "Page 3 of the report"};
    const struct {
        const char* name;
        TReportDest dest;
        int copies;
        bool collate;
        QStringList pages;
    } rows[] = {{"printer, one copy", rdPrinter, 1, false, once},
                {"printer, three copies", rdPrinter, 3, true, once + once + once},
                {"file, two copies", rdFile, 2, false,
                 {once[0], once[0], once[1], once[1], once[2], once[2]}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> saved;
        ResetReportDevice(std::make_unique<PdfPrinter>([&](const std::string& title) {
            saved.push_back((out / (row.name + std::to_string(saved.size()) + ".pdf")).string());
            EXPECT_EQ(title, "Receipt");
            return saved.back();
        }));
        TReportSystem rs;
        rs.SystemSetups = {};
        rs.SystemOptions = {};
        rs.DefaultDest = row.dest;
        if (row.dest == rdFile) {
            rs.OutputFileName = (out / "file.pdf").string();
            saved.push_back(rs.OutputFileName);
        }
        rs.SystemPrinter.Copies = row.copies;
        rs.SystemPrinter.Collate = row.collate;
        rs.SystemPrinter.SetTitle("Receipt");
        rs.OnPrintPage = [](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            r.SetFont("Arial", 24);
            r.SetYPos(2);
            r.PrintLeft("Page " + std::to_string(page) + " of the report", 1);
            return page < 3;
        };
        rs.Execute();
        EXPECT_FALSE(rs.Aborted);
        ASSERT_EQ(saved.size(), 1u);
        ASSERT_TRUE(std::filesystem::exists(saved[0])) << saved[0];
        EXPECT_EQ(pdfPageTexts(saved[0]).join(" | ").toStdString(), row.pages.join(" | ").toStdString());
    }
}
