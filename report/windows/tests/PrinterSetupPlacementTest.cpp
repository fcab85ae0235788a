// Where the printer setup window opens from the print window of the in-house preview, after a print
// on a queue whose driver offers Letter alone: across the middle of the screen's free area and a
// third of the way down, with its frame, every time. Under a window manager (TIRN_WINDOW_MANAGER)
// the frame is the manager's, which it draws in its own time: every other time the manager is held
// (TIRN_WINDOW_MANAGER_PID, stopped) until the setup window is up, as a busy manager leaves the
// print window and the setup window unframed while the program places them.
#include "InHouseRun.h"

#include "report/device/PrintDevice.h"
#include "report/device/SystemPrinters.h"

#include "CaseBound.h"
#include "ChildRun.h"
#include "ModalAnswerer.h"
#include "PrivateCupsd.h"
#include "TestWait.h"

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <vector>

using report::TfqorRelPreviewForm;
using report::testing::InHouseRun;
using testsupport::ModalAnswerer;
using testsupport::PrivateCupsd;
using namespace std::chrono_literals;

namespace {

constexpr int Openings = 50;

// The window manager, stopped from construction until release(): the windows the program shows
// meanwhile wait unframed, and are framed all at once when it goes on.
class HeldWindowManager {
public:
    explicit HeldWindowManager(pid_t manager)
        : manager_(manager)
    {
        if (manager_ > 0)
            ::kill(manager_, SIGSTOP);
    }
    ~HeldWindowManager() { release(); }
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;

    void release()
    {
        if (manager_ > 0)
            ::kill(manager_, SIGCONT);
        manager_ = 0;
    }

private:
    pid_t manager_;
};

bool underWindowManager()
{
    return !qEnvironmentVariableIsEmpty("TIRN_WINDOW_MANAGER");
}

// Whether the window manager has drawn the window's frame: the window stands inside it, below its
// title bar. Without a window manager, the platform's frame is there from the start.
bool framed(const QWidget& window)
{
    const QMargins m = window.windowHandle()->frameMargins();
    return !underWindowManager() || (m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0 && m.top() > 0);
}

// Centred across the free area, with a third of the spare height above the frame and two thirds
// below, to the pixel.
bool inItsPlace(const QWidget& window)
{
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.windowHandle()->frameGeometry();
    const double left = frame.left() - area.left(), spareAcross = area.width() - frame.width();
    const double above = frame.top() - area.top(), spareDown = area.height() - frame.height();
    return std::abs(left - spareAcross / 2) < 1 && std::abs(above - spareDown / 3) < 1;
}

std::string where(const QWidget& window)
{
    const QRect f = window.windowHandle()->frameGeometry();
    const QRect a = window.screen()->availableGeometry();
    const QMargins m = window.windowHandle()->frameMargins();
    return QStringLiteral("frame (%1,%2 %3x%4), window (%5,%6 %7x%8), frame margins %9,%10,%11,%12, free area (%13,%14 %15x%16)")
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .arg(window.geometry().x()).arg(window.geometry().y()).arg(window.width()).arg(window.height())
        .arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom())
        .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
        .toStdString();
}

// The last place the program put the window at, its frame's corner as move() takes it; the window
// system's own word on where the window is comes apart, in the window manager's own time.
class LastPlaceMovedTo : public QObject {
public:
    explicit LastPlaceMovedTo(QWidget& window)
        : window_(window)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move && !event->spontaneous())
            place = window_.geometry().topLeft();
        return false;
    }
    QPoint place;

private:
    const QWidget& window_;
};

// The receipt's road through the in-house preview, its printer the system's: a private cupsd whose
// default queue "carta" has a driver that offers Letter alone.
class PrinterSetupPlacementChild : public InHouseRun {
protected:
    static testsupport::CupsQueues letterAlone()
    {
        return {{"carta"}, "carta", {{"carta", {{{"Letter", 612, 792}}, "Letter", {}, {}, {}}}}};
    }
};

// The print window's OK: the report goes to the queue.
void printFrom(TfqorRelPreviewForm& preview)
{
    ModalAnswerer answer;
    answer.expect("fqorRelSetupForm", [](QWidget* print) {
        QTimer::singleShot(0, print, [print] { ModalAnswerer::clickChild(print, "OKBB"); });
    });
    ModalAnswerer::clickChild(&preview, "SBPrint");
    EXPECT_EQ(answer.pending(), 0) << answer.seen().join(", ").toStdString();
}

// The print window's "Impressora" as soon as the print window is up, as the receipt's user clicks
// it; the setup window, once at its place or past the wait for it, is cancelled, and so is the
// print window. Where it opened is told in `opened`, empty when it opened in its place.
void openSetupFrom(TfqorRelPreviewForm& preview, HeldWindowManager& held, std::string& opened)
{
    ModalAnswerer answer;
    answer.expect("fqorRelSetupForm", [](QWidget* print) {
        QTimer::singleShot(0, print, [print] {
            ModalAnswerer::clickChild(print, "SetupBB");
            ModalAnswerer::clickChild(print, "CancelBB");
        });
    });
    answer.expect("PrinterSetupForm", [&held, &opened](QWidget* setup) {
        const LastPlaceMovedTo moved(*setup);
        held.release();
        const bool placed = QTest::qWaitForWindowExposed(setup, 5000)
            && testsupport::waitUntil([setup] { return framed(*setup) && inItsPlace(*setup); }, 5s);
        const QPoint put = setup->geometry().topLeft();
        if (!placed)
            opened = "not in its place: " + where(*setup);
        else if (!moved.place.isNull() && moved.place != put)
            opened = QStringLiteral("moved by the program to (%1,%2) after it was in its place: ")
                         .arg(moved.place.x()).arg(moved.place.y()).toStdString() + where(*setup);
        ModalAnswerer::clickChild(setup, "CancelBtn");
    });
    ModalAnswerer::clickChild(&preview, "SBPrint");
    EXPECT_EQ(answer.pending(), 0) << answer.seen().join(", ").toStdString();
}

} // namespace

// In a process of its own, started by PrinterSetupPlacementTest: libcups settles on its server at
// the first question, and the report device lives as long as the process.
TEST_F(PrinterSetupPlacementChild, OpensInItsPlaceEachTime)
{
    testsupport::boundThisCase(120s);
    const pid_t manager = qEnvironmentVariableIntValue("TIRN_WINDOW_MANAGER_PID");
    ASSERT_TRUE(!underWindowManager() || manager > 0) << "TIRN_WINDOW_MANAGER_PID names no window manager to hold";
    PrivateCupsd cupsd(letterAlone());
    cupsd.pinClient();
    ASSERT_TRUE(cupsd.waitUntilServing()) << cupsd.errorLog();
    report::ResetReportDevice(report::MakeSystemPrinterBackend());
    std::string misplaced;
    preview([&](TfqorRelPreviewForm& w) {
        printFrom(w);
        const std::vector<testsupport::SubmittedJob> jobs = cupsd.submittedJobs();
        ASSERT_EQ(jobs.size(), 1u) << cupsd.errorLog();
        ASSERT_EQ(jobs[0].queue, "carta");
        for (int opening = 0; opening < Openings; ++opening) {
            HeldWindowManager held(opening % 2 == 1 ? manager : 0);
            std::string opened;
            openSetupFrom(w, held, opened);
            // Each opening out of its place costs the whole wait for it: the first one tells.
            if (!opened.empty()) {
                misplaced = "opening " + std::to_string(opening + 1) + " of " + std::to_string(Openings)
                    + (opening % 2 == 1 ? ", the window manager held" : "") + ": " + opened;
                break;
            }
        }
    });
    EXPECT_EQ(misplaced, "") << "the printer setup window opened out of its place";
}

TEST(PrinterSetupPlacementTest, AfterAPrintOnALetterOnlyQueueTheSetupWindowOpensInItsPlaceEveryTime)
{
    ASSERT_TRUE(PrivateCupsd::Installed()) << "cupsd is not installed (scripts/install-deps.sh installs it)";
    testsupport::expectChildPasses("PrinterSetupPlacementChild.OpensInItsPlaceEachTime");
}
