// Tests of the printer device over a scripted printing system: the list, selection, settings and jobs.
#include "report/device/PrintDevice.h"

#include "report/tests/FakePrinterBackend.h"

#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::failureOf;

namespace report {

// The settings record's fields by the names the platform's record gives them.
static void PrintTo(const TDevMode& mode, std::ostream* out)
{
    // Sixteen characters hold "0x", up to eight hex digits of a 32-bit value and the terminator.
    // snprintf truncates anything longer.
    char fields[16];
    std::snprintf(fields, sizeof fields, "0x%X", static_cast<unsigned>(mode.dmFields));
    *out << "{dmFields " << fields << ", dmOrientation " << mode.dmOrientation << ", dmPaperSize " << mode.dmPaperSize
         << ", dmPaperLength " << mode.dmPaperLength << ", dmPaperWidth " << mode.dmPaperWidth << ", dmCopies "
         << mode.dmCopies << ", dmDefaultSource " << mode.dmDefaultSource << ", dmDuplex " << mode.dmDuplex
         << ", dmCollate " << mode.dmCollate << "}";
}

// Prints the metrics in the same field order as their braced initialisers below, so a failing
// comparison reads side by side.
static void PrintTo(const DeviceMetrics& m, std::ostream* out)
{
    *out << "{logPixels " << m.logPixelsX << "x" << m.logPixelsY << ", physicalOffset " << m.physicalOffsetX << ","
         << m.physicalOffsetY << ", physical " << m.physicalWidth << "x" << m.physicalHeight << ", res " << m.horzRes
         << "x" << m.vertRes << "}";
}

} // namespace report

namespace {

// The scripted system has three printers. Laser has two ports, duplex and collate fields, a custom
// paper, size limits and three bins. "Rendering Subsystem" never appears in the device list.
// Office Jet has none of Laser's extras.
class PrintDeviceTest : public ::testing::Test {
protected:
    PrintDeviceTest()
    {
        // `add` returns the printer's record so the lines below can change it. Each of its ports
        // becomes one line in the device list.
        auto& laser = system->add("Laser", "HPPCL", {"LPT1:", "FILE:"});
        laser.settings->dmFields |= DM_DUPLEX | DM_COLLATE;
        laser.capabilities.papers.push_back({"Custom", DMPAPER_USER});
        // Limits for custom paper in tenths of a millimetre: the least width and length, then the
        // greatest. The custom-paper test shows 2160 wide and 499 long are both refused.
        laser.capabilities.extents = {500, 500, 2159, 3556};
        laser.capabilities.bins = {{"Upper tray", 1}, {"Lower tray", 2}, {"Manual feed", 4}};
        system->add("Rendering Subsystem", "none", {"NUL:"});
        system->add("Office Jet", "DJ", {"USB001"});
    }

    // Each device gets its own backend over the shared system. Changes made to `system` before
    // this call are therefore what the device reads.
    std::unique_ptr<TPrintDevice> makeDevice()
    {
        return std::make_unique<TPrintDevice>(std::make_unique<FakePrinterBackend>(system));
    }

    // Shared so a test can edit printers and the default before making a device, and read the
    // finished jobs afterwards.
    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
};

std::vector<std::string> linesOf(TPrintDevice& device)
{
    std::vector<std::string> texts;
    for (const TPrintDeviceItem& item : device.GetPrinters())
        texts.push_back(item.text);
    return texts;
}

} // namespace

TEST_F(PrintDeviceTest, OneLinePerPortWithoutTheRenderingSubsystem)
{
    auto device = makeDevice();
    EXPECT_EQ(linesOf(*device), (std::vector<std::string>{"Laser on LPT1:", "Laser on FILE:", "Office Jet on USB001"}));
    EXPECT_EQ(device->GetPrinters()[1].name.driver, "HPPCL");
}

TEST_F(PrintDeviceTest, SelectPrinterMatchesByContainedTextOrExactly)
{
    struct Row {
        std::string text;
        bool exact;
        bool found;
        int index;
    };
    const Row rows[] = {
        {"jet", false, true, 2},           {"LASER", false, true, 0},         {"on file", false, true, 1},
        {"Laser on FILE:", true, true, 1}, {"laser on FILE:", true, false, -1}, {"Office Jet", true, true, 2},
        {"Office", true, false, -1},       {"Plotter", false, false, -1},
    };
    for (const Row& row : rows) {
        // A new device for each row, so one row's selection cannot affect the next.
        auto device = makeDevice();
        EXPECT_EQ(device->SelectPrinter(row.text, row.exact), row.found) << row.text;
        if (row.found) {
            EXPECT_EQ(device->GetDeviceIndex(), row.index) << row.text;
            EXPECT_EQ(device->DeviceName() + " on " + device->PortName(), linesOf(*device)[row.index]);
        }
    }
}

TEST_F(PrintDeviceTest, DefaultPrinterMatchesDeviceAndPortIgnoringCase)
{
    system->defaultPrinter = PrinterName{"LASER", "HPPCL", "file:"};
    EXPECT_EQ(makeDevice()->GetDeviceIndex(), 1);
    system->defaultPrinter = PrinterName{"Laser", "HPPCL", "COM1:"};
    EXPECT_EQ(makeDevice()->GetDeviceIndex(), 0);
    system->defaultPrinter.reset();
    EXPECT_EQ(makeDevice()->GetDeviceIndex(), 0);
}

// With an empty list, every reading falls back to a neutral value and setters report failure. The
// whole job sequence runs without error and the device never reports printing.
TEST_F(PrintDeviceTest, WithoutPrintersNothingIsChosenAndJobsDrawNothing)
{
    system->printers.clear();
    auto device = makeDevice();
    EXPECT_TRUE(device->NoPrinters());
    EXPECT_EQ(device->GetDeviceIndex(), TPrintDevice::NoneChosen);
    EXPECT_EQ(device->GetDevMode(), nullptr);
    EXPECT_EQ(device->GetHandle(), nullptr);
    EXPECT_EQ(device->GetMaxCopies(), 1);
    EXPECT_EQ(device->GetOrientation(), 0);
    EXPECT_FALSE(device->SetPaperSize(DMPAPER_A4, 0, 0));
    device->BeginDoc();
    device->NewPage(true);
    device->EndDoc();
    EXPECT_FALSE(device->Printing());
}

// The fake reports 99 as the most copies. Values above that, or below 1, leave dmCopies at its
// starting value of 1.
TEST_F(PrintDeviceTest, CopiesUpToTheMaximum)
{
    auto device = makeDevice();
    ASSERT_EQ(device->GetMaxCopies(), 99);
    for (int refused : {100, 0, -3}) {
        device->SetCopies(refused);
        EXPECT_EQ(device->GetDevMode()->dmCopies, 1) << refused;
    }
    device->SetCopies(98);
    EXPECT_EQ(device->GetDevMode()->dmCopies, 98);
    device->SetCopies(99);
    EXPECT_EQ(device->GetDevMode()->dmCopies, 99);
}

// A custom size must lie within the fixture's limits, and a refused size leaves the whole record
// unchanged. SetPaperSize returns true only when something changes, so repeating the current size
// returns false.
TEST_F(PrintDeviceTest, CustomPaperMustLieWithinTheExtents)
{
    auto device = makeDevice();
    const TDevMode before = *device->GetDevMode();
    EXPECT_FALSE(device->SetPaperSize(0, 2160, 2970));
    EXPECT_FALSE(device->SetPaperSize(0, 2100, 499));
    EXPECT_EQ(*device->GetDevMode(), before);

    EXPECT_TRUE(device->SetPaperSize(0, 2100, 1000));
    EXPECT_EQ(device->GetDevMode()->dmPaperSize, DMPAPER_USER);
    EXPECT_FALSE(device->SetPaperSize(0, 2100, 1000));

    EXPECT_TRUE(device->SetPaperSize(DMPAPER_LETTER, 0, 0)); // the code is current, the custom size is not
    EXPECT_FALSE(device->SetPaperSize(DMPAPER_LETTER, 0, 0));
    EXPECT_FALSE(device->SetPaperSize(8, 0, 0)); // A3 is not in the paper list
    EXPECT_TRUE(device->SetPaperSize(DMPAPER_A4, 0, 0));
    // Choosing a listed paper code clears the custom width back to 0.
    EXPECT_EQ(device->GetDevMode()->dmPaperWidth, 0);
}

// An exact bin name is case-sensitive; contained text is not, so "lower" finds "Lower tray". The
// chosen bin's number goes to dmDefaultSource.
TEST_F(PrintDeviceTest, BinsMatchExactlyOrByContainedText)
{
    auto device = makeDevice();
    EXPECT_FALSE(device->SelectBin("lower Tray", true));
    EXPECT_TRUE(device->SelectBin("lower", false));
    EXPECT_EQ(device->GetDevMode()->dmDefaultSource, 2);
    EXPECT_FALSE(device->SelectBin("Lower tray", true)); // already selected
    EXPECT_TRUE(device->SelectBin("Manual feed", true));
    EXPECT_EQ(device->GetDevMode()->dmDefaultSource, 4);
}

// Laser's record carries the duplex and collate fields, so setting them sticks. Office Jet's
// record lacks them, so the setters are ignored and the getters read 0 and false.
TEST_F(PrintDeviceTest, DuplexAndCollateNeedTheirFields)
{
    auto device = makeDevice();
    ASSERT_TRUE(device->CanDuplex());
    device->SetDuplex(2);
    device->SetCollate(true);
    EXPECT_EQ(device->GetDuplex(), 2);
    EXPECT_TRUE(device->GetCollate());

    ASSERT_TRUE(device->SelectPrinter("Office Jet", true));
    EXPECT_FALSE(device->CanDuplex());
    device->SetDuplex(1);
    device->SetCollate(true);
    EXPECT_EQ(device->GetDuplex(), 0);
    EXPECT_FALSE(device->GetCollate());
}

// A printer whose settings record is missing reads as portrait and refuses every change. A drawing
// handle can still be made for it.
TEST_F(PrintDeviceTest, PrinterWithoutSettingsReadsDefaultsAndRefusesChanges)
{
    system->printers[0].settings.reset();
    auto device = makeDevice();
    EXPECT_EQ(device->GetDevMode(), nullptr);
    device->SetOrientation(poLandScape);
    EXPECT_EQ(device->GetOrientation(), 0);
    EXPECT_FALSE(device->CanDuplex());
    EXPECT_FALSE(device->SetPaperSize(DMPAPER_A4, 0, 0));
    EXPECT_NE(device->GetHandle(), nullptr);
}

// A failure to make a context and a failure to start a job both give the same message, naming
// device, port and driver.
TEST_F(PrintDeviceTest, ContextFailureNamesThePrinter)
{
    system->printers[0].contextFails = true;
    auto device = makeDevice();
    EXPECT_EQ(failureOf([&] { device->GetHandle(); }), "Invalid Printer - Laser on LPT1: (HPPCL)");
    system->printers[0].contextFails = false;
    system->printers[0].jobFails = true;
    EXPECT_EQ(failureOf([&] { device->BeginDoc(); }), "Invalid Printer - Laser on LPT1: (HPPCL)");
}

// Letter is 8.5 x 11 inches, which at 50 pixels per inch gives 425 x 550 pixels. Passing poDefault
// after landscape keeps landscape, so the two dimensions come back swapped.
TEST_F(PrintDeviceTest, OrientationChangesThePrintableArea)
{
    auto device = makeDevice();
    const int width = device->GetPageWidthPixels();
    const int height = device->GetPageHeightPixels();
    EXPECT_EQ(width, 425); // Letter at 50 pixels per inch
    EXPECT_EQ(height, 550);
    device->SetOrientation(poLandScape);
    device->SetOrientation(poDefault);
    EXPECT_EQ(device->GetOrientation(), 1);
    EXPECT_EQ(device->GetPageWidthPixels(), height);
    EXPECT_EQ(device->GetPageHeightPixels(), width);
}

TEST_F(PrintDeviceTest, UnprintableStripsShowInTheMetrics)
{
    system->printers[0].unprintable = QMarginsF(18, 36, 18, 36); // points: a quarter and a half inch
    system->printers[0].dpi = 100;
    const DeviceMetrics m = makeDevice()->GetDeviceCaps();
    // At 100 dpi, Letter is 850 x 1100 pixels. 18 points is 25 pixels and 36 points is 50, so the
    // printable area is 850 - 2*25 = 800 wide and 1100 - 2*50 = 1000 high.
    EXPECT_EQ(m, (DeviceMetrics{100, 100, 25, 50, 850, 1100, 800, 1000}));
}

TEST_F(PrintDeviceTest, JobCallsPageStepsInOrderAndEndsWithoutAnOpenPage)
{
    auto device = makeDevice();
    device->SetTitle("A title longer than thirty-one characters");
    device->SetOutputFileName("/tmp/out.prn");
    device->BeginDoc();
    // Settings are locked while a job is printing, and trying to change one raises this message.
    EXPECT_EQ(failureOf([&] { device->SetCopies(2); }), "Invalid method call.  Device already printing.");
    for (int page = 0; page < 2; ++page) {
        device->NewPage(true);
        platform::GdiCanvas& canvas = device->GetCanvas().CreateHandle();
        canvas.brush().color = Qt::black;
        // Page 0 fills x from 0 to 10 and page 1 fills x from 10 to 20. So pixel (15, 5) is white
        // on page 0 and black on page 1.
        canvas.fillRect({10 * page, 0, 10 * page + 10, 10});
    }
    // NewPage(false) closes the open page without starting another. The job therefore records two
    // page pairs, not three.
    device->NewPage(false);
    EXPECT_FALSE(device->PageOpen());
    device->EndDoc();
    EXPECT_EQ(failureOf([&] { device->EndDoc(); }), "Invalid method call.  Device is not printing.");

    ASSERT_EQ(system->jobs.size(), 1u);
    const auto& job = *system->jobs[0];
    EXPECT_EQ(job.events, (std::vector<std::string>{"StartPage", "EndPage", "StartPage", "EndPage", "Finish"}));
    // The job title is cut to 31 characters, keeping the trailing space of the cut text.
    EXPECT_EQ(job.info.title, "A title longer than thirty-one ");
    EXPECT_EQ(job.info.title.size(), 31u);
    EXPECT_EQ(job.info.outputFileName, "/tmp/out.prn");
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(job.pages[0].pixelColor(15, 5), QColor(Qt::white));
    EXPECT_EQ(job.pages[1].pixelColor(15, 5), QColor(Qt::black));
    EXPECT_EQ(device->DCState(), TPrintDevice::dcNone);
}

// pageSettings keeps the settings each page was printed with. The landscape change made after page
// 1 shows up only on page 2.
TEST_F(PrintDeviceTest, SettingsChangedBetweenPagesApplyToTheNextPage)
{
    auto device = makeDevice();
    device->BeginDoc();
    device->NewPage(true);
    device->SetOrientation(poLandScape);
    device->NewPage(true);
    device->EndDoc();
    const auto& job = *system->jobs[0];
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_LT(job.pages[0].width(), job.pages[0].height());
    EXPECT_GT(job.pages[1].width(), job.pages[1].height());
    EXPECT_EQ(job.pageSettings[1].dmOrientation, DMORIENT_LANDSCAPE);
}

// Edits made through the GetDevMode pointer are read when the next job starts.
TEST_F(PrintDeviceTest, SettingsWrittenDirectlyReachTheNextJob)
{
    auto device = makeDevice();
    device->GetDevMode()->dmOrientation = DMORIENT_LANDSCAPE;
    device->BeginDoc();
    device->NewPage(true);
    device->EndDoc();
    EXPECT_GT(system->jobs[0]->pages[0].width(), system->jobs[0]->pages[0].height());
}

// Abort cancels the job without handing it to the printer. Afterwards both Printing and Aborted
// read false.
TEST_F(PrintDeviceTest, AbortCancelsTheJobAndHandsNothingOver)
{
    auto device = makeDevice();
    device->BeginDoc();
    device->NewPage(true);
    device->Abort();
    EXPECT_FALSE(device->Printing());
    EXPECT_FALSE(device->Aborted());
    const auto& job = *system->jobs[0];
    EXPECT_EQ(job.events, (std::vector<std::string>{"StartPage", "Cancel"}));
    EXPECT_FALSE(job.handedOver);
}

TEST_F(PrintDeviceTest, CancelHandledWhilePagesSpoolEndsTheJobSafely)
{
    TPrintDevice& device = ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    device.BeginDoc();
    device.NewPage(true);
    // A zero-delay timer only fires while events are processed. The abort therefore arrives during
    // the next NewPage, after the first page has ended and before a second one starts.
    QTimer::singleShot(0, [&device] { device.Abort(); });
    device.NewPage(true);
    EXPECT_FALSE(device.Printing());
    EXPECT_FALSE(device.PageOpen());
    EXPECT_EQ(system->jobs[0]->events, (std::vector<std::string>{"StartPage", "EndPage", "Cancel"}));
    // Once the job is cancelled, page calls fail as if no job had started.
    EXPECT_EQ(failureOf([&] { device.NewPage(true); }), "Invalid method call.  Device is not printing.");
}

// A refused handover raises an error naming the device and leaves the device idle. The next
// BeginDoc then starts a job normally.
TEST_F(PrintDeviceTest, FailedHandOverIsReportedAndLeavesTheDeviceIdle)
{
    system->printers[0].handOverFails = true;
    auto device = makeDevice();
    device->BeginDoc();
    device->NewPage(true);
    EXPECT_EQ(failureOf([&] { device->EndDoc(); }), "Print job not accepted by Laser");
    EXPECT_FALSE(device->Printing());
    device->BeginDoc();
    device->Abort();
}

// The pen and font set on the measuring handle carry over to the handle used for printing. The
// canvas reports the printer's 50 pixels per inch.
TEST_F(PrintDeviceTest, CanvasKeepsItsStateAcrossContexts)
{
    auto device = makeDevice();
    platform::GdiCanvas& measuring = device->GetCanvas().CreateHandle();
    measuring.pen().color = Qt::red;
    measuring.setFont(platform::GdiCanvas::gdiFont("Arial", -20));
    device->BeginDoc();
    device->NewPage(true);
    platform::GdiCanvas& printing = device->GetCanvas().CreateHandle();
    EXPECT_EQ(printing.pen().color, QColor(Qt::red));
    EXPECT_EQ(printing.font().pixelSize(), 20);
    EXPECT_EQ(device->GetCanvas().PixelsPerInch(), 50);
    device->EndDoc();
}

TEST_F(PrintDeviceTest, ConfirmedSetupAdoptsTheDialogsPrinterAndSettings)
{
    auto device = makeDevice();
    TDevMode chosen = *device->GetDevMode();
    chosen.dmOrientation = DMORIENT_LANDSCAPE;
    device->SetPrinterSetupRunner([&](const auto& printers, int index, const TDevMode*) {
        EXPECT_EQ(printers.size(), 3u);
        EXPECT_EQ(index, 0);
        return std::optional<PrinterSetupChoice>({"Office Jet", "USB001", chosen});
    });
    EXPECT_TRUE(device->PrinterSetupDialog());
    EXPECT_EQ(device->GetDeviceIndex(), 2);
    EXPECT_EQ(device->GetOrientation(), 1);

    // Keeping the printer keeps the dialog's settings, and a later selection reads its own again.
    chosen.dmCopies = 5;
    device->SetPrinterSetupRunner([&](const auto&, int, const TDevMode*) {
        return std::optional<PrinterSetupChoice>({"Office Jet", "USB001", chosen});
    });
    EXPECT_TRUE(device->PrinterSetupDialog());
    EXPECT_EQ(device->GetDevMode()->dmCopies, 5);
    // Selecting another printer reads that printer's own settings: one copy, portrait.
    ASSERT_TRUE(device->SelectPrinter("Laser on LPT1:", true));
    EXPECT_EQ(device->GetDevMode()->dmCopies, 1);
    EXPECT_EQ(device->GetOrientation(), 0);
}

// A runner returning nullopt makes the dialog report false and leaves the selection and its
// landscape setting as they were.
TEST_F(PrintDeviceTest, CancelledSetupLeavesTheSelection)
{
    auto device = makeDevice();
    device->SetOrientation(poLandScape);
    device->SetPrinterSetupRunner([](const auto&, int, const TDevMode*) { return std::nullopt; });
    EXPECT_FALSE(device->PrinterSetupDialog());
    EXPECT_EQ(device->GetDeviceIndex(), 0);
    EXPECT_EQ(device->GetOrientation(), 1);
}
