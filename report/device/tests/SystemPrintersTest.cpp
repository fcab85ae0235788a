// Tests of the system printer list: routing between printing systems and the options a queue receives.
#include "report/device/CupsPrinters.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"
#include "report/device/SystemPrinters.h"

#include "report/tests/FakePrinterBackend.h"

#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;

// The combined list shows the fake queue's printer first, then the PDF printer. A job on Laser
// reaches the fake queues, and selecting PDF switches to its own settings: one copy at most, A4.
TEST(SystemPrintersTest, EachPrinterIsServedByTheSystemThatListedIt)
{
    auto queues = std::make_shared<FakePrintSystem>();
    queues->add("Laser", "HPPCL", {"ipp://host/printers/laser"});
    std::vector<std::unique_ptr<PrinterBackend>> backends;
    backends.push_back(std::make_unique<FakePrinterBackend>(queues));
    backends.push_back(std::make_unique<PdfPrinter>());
    TPrintDevice device(std::make_unique<CombinedPrinters>(std::move(backends)));

    ASSERT_EQ(device.GetPrinters().size(), 2u);
    EXPECT_EQ(device.GetPrinters()[1].text, "PDF on FILE:");
    EXPECT_EQ(device.GetDeviceIndex(), 0); // the queues name no default, and "PDF" is none of the system's

    ASSERT_TRUE(device.SelectPrinter("Laser", true));
    device.BeginDoc();
    device.NewPage(true);
    device.EndDoc();
    EXPECT_EQ(queues->jobs.size(), 1u);

    ASSERT_TRUE(device.SelectPrinter("PDF", true));
    EXPECT_EQ(device.GetMaxCopies(), 1);
    EXPECT_EQ(device.GetDevMode()->dmPaperSize, DMPAPER_A4);
}

// Options come from the fields set in dmFields. With no fields, only copies and Letter media are
// sent. A source found in `bins` is sent with the size in hundredths of a millimetre (210 mm
// becomes 21000) as media-col. An unknown source 99 falls back to a media name built from tenths
// of a millimetre (2100 x 995 becomes 210x99.5mm). Collation is sent as two options.
TEST(SystemPrintersTest, QueueOptionsFollowTheSettings)
{
    // Each source keyword is paired with the bin number that dmDefaultSource holds, so 257 sends
    // tray-2.
    const std::vector<NamedNumber> bins = {{"auto", DMBIN_AUTO}, {"tray-1", 256}, {"tray-2", 257}};
    struct Row {
        const char* what;
        TDevMode settings;
        std::vector<CupsOption> expected;
    };
    TDevMode plain;
    TDevMode oneSided;
    oneSided.dmFields = DM_DUPLEX;
    oneSided.dmDuplex = DMDUP_SIMPLEX;
    TDevMode full;
    full.dmFields = DM_COPIES | DM_COLLATE | DM_DUPLEX | DM_DEFAULTSOURCE | DM_PAPERSIZE;
    full.dmCopies = 3;
    full.dmCollate = 1;
    full.dmDuplex = DMDUP_VERTICAL;
    full.dmDefaultSource = 257;
    full.dmPaperSize = DMPAPER_A4;
    TDevMode custom = full;
    custom.dmCollate = 0;
    custom.dmDuplex = DMDUP_HORIZONTAL;
    custom.dmPaperSize = DMPAPER_USER;
    custom.dmPaperWidth = 2100;
    custom.dmPaperLength = 995;
    custom.dmDefaultSource = 99; // not a source of this queue
    const Row rows[] = {
        {"plain", plain, {{"copies", "1"}, {"media", "Letter"}}},
        {"one-sided", oneSided, {{"copies", "1"}, {"sides", "one-sided"}, {"media", "Letter"}}},
        {"full", full,
         {{"copies", "3"},
          {"multiple-document-handling", "separate-documents-collated-copies"},
          {"Collate", "True"},
          {"sides", "two-sided-long-edge"},
          {"media-col", "{media-size={x-dimension=21000 y-dimension=29700} media-source=tray-2}"}}},
        {"custom", custom,
         {{"copies", "3"},
          {"multiple-document-handling", "separate-documents-uncollated-copies"},
          {"Collate", "False"},
          {"sides", "two-sided-short-edge"},
          {"media", "Custom.210x99.5mm"}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CupsJobOptions(row.settings, bins), row.expected) << row.what;
}

// The system list always ends with the PDF printer. Because the list is therefore never empty, a
// device index is always chosen.
TEST(SystemPrintersTest, ThePdfPrinterIsAlwaysOffered)
{
    TPrintDevice device(MakeSystemPrinterBackend());
    ASSERT_FALSE(device.GetPrinters().empty());
    EXPECT_EQ(device.GetPrinters().back().text, "PDF on FILE:");
    EXPECT_GE(device.GetDeviceIndex(), 0);
}
