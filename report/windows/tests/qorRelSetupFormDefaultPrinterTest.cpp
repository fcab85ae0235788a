// Tests of the printer the print window shows before the user chooses one, against a cupsd of the test's own.
#include "report/windows/qorRelSetupForm.h"

#include "report/device/PrintDevice.h"
#include "report/device/SystemPrinters.h"
#include "report/engine/ReportSystem.h"

#include "ChildRun.h"
#include "ChildWidget.h"
#include "PrivateCupsd.h"
#include "TestFolder.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace report;
using testsupport::CupsQueues;
using testsupport::PrivateCupsd;

namespace {

// The lines of the printer list, in order.
std::vector<std::string> linesOf(TPrintDevice& device)
{
    std::vector<std::string> lines;
    for (const TPrintDeviceItem& item : device.GetPrinters())
        lines.push_back(item.text);
    return lines;
}

// Each case runs in a process of its own, started by DefaultPrinterTest: libcups settles on its
// server and its configuration at the first question, and the report device lives as long as the
// process.
class DefaultPrinterChild : public ::testing::Test {
protected:
    // Opens the print window as a report run does, with the system's printers and none chosen
    // yet: its printer label names line `index` of `lines`, and the device has chosen that line.
    static void expectChosen(const std::vector<std::string>& lines, int index)
    {
        ResetReportDevice(MakeSystemPrinterBackend());
        TReportSystem rs;
        TfqorRelSetupForm setup(nullptr, rs);
        setup.show();
        // A private queue's port is a long device address: the label shows it whole in its hint.
        EXPECT_EQ(testsupport::child<QLabel>(setup, "PrinterLabel")->toolTip().toStdString(), lines.at(index));
        EXPECT_EQ(linesOf(GetReportDevice()), lines);
        EXPECT_EQ(GetReportDevice().GetDeviceIndex(), index);
    }

    // With a cupsd of the queues "capture" and "recepcao" (listed in that order) and the default
    // `queues` names: line `index` is chosen.
    static void expectChosenWith(const CupsQueues& queues, int index)
    {
        PrivateCupsd cupsd(queues);
        cupsd.pinClient();
        ASSERT_TRUE(cupsd.waitUntilServing()) << cupsd.errorLog();
        expectChosen({"capture on " + cupsd.deviceUri("capture"), "recepcao on " + cupsd.deviceUri("recepcao"),
                      "PDF on FILE:"},
                     index);
    }
};

} // namespace

// The server's default is the second queue: neither line 0 nor "PDF" is chosen.
TEST_F(DefaultPrinterChild, TheSystemsDefaultQueue)
{
    expectChosenWith({{"recepcao"}, "recepcao", {}}, 1);
}

// "PDF" is the program's own printer, not the system's default: the first line stands.
TEST_F(DefaultPrinterChild, NoDefaultQueue)
{
    expectChosenWith({{"recepcao"}, "", {}}, 0);
}

TEST_F(DefaultPrinterChild, NoQueueAtAll)
{
    testsupport::TestFolder folder;
    PrivateCupsd::PinClient(QString::fromStdString((folder / "nobody.sock").string()), folder.path());
    expectChosen({"PDF on FILE:"}, 0);
}

TEST(DefaultPrinterTest, WithoutAChoiceThePrintWindowShowsTheSystemsDefaultElseTheFirstPrinter)
{
    ASSERT_TRUE(PrivateCupsd::Installed()) << "cupsd is not installed (scripts/install-deps.sh installs it)";
    for (const char* machine : {"TheSystemsDefaultQueue", "NoDefaultQueue", "NoQueueAtAll"}) {
        SCOPED_TRACE(machine);
        testsupport::expectChildPasses(std::string("DefaultPrinterChild.") + machine);
    }
}
