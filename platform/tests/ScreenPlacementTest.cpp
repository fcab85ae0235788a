// Windows open inside the free area of their screen: centred, a third of the way down, or where
// they were, made smaller where they can be and at the area's top-left corner where they cannot.
// Under a window manager (TIRN_WINDOW_MANAGER) the same holds with its frames, which it draws
// and places in its own time: each check waits, with a deadline, for what it expects.
#include "platform/ScreenPlacement.h"

#include "TestWait.h"

#include <QDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <vector>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::ScreenPosition;
using namespace std::chrono_literals;

namespace {

QRect freeArea(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// Where the window manager drew the frame, as the window system says now.
QRect frameOf(const QWidget& window)
{
    return window.windowHandle()->frameGeometry();
}

std::string where(const QWidget& window)
{
    const QRect f = frameOf(window);
    const QRect a = freeArea(window);
    return QStringLiteral("frame (%1,%2 %3x%4), size %5x%6, free area (%7,%8 %9x%10)")
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(window.width()).arg(window.height())
        .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
        .toStdString();
}

// Left and right (or top and bottom) spare room equal, give or take the odd pixel.
bool centredAcross(const QWidget& w)
{
    const QRect f = frameOf(w), a = freeArea(w);
    return std::abs((f.left() - a.left()) - (a.right() - f.right())) <= 1;
}

bool centredDown(const QWidget& w)
{
    const QRect f = frameOf(w), a = freeArea(w);
    return std::abs((f.top() - a.top()) - (a.bottom() - f.bottom())) <= 1;
}

bool aThirdDown(const QWidget& w)
{
    const QRect f = frameOf(w), a = freeArea(w);
    return std::abs(2 * (f.top() - a.top()) - (a.bottom() - f.bottom())) <= 2;
}

// Shows the window and waits until it is on the screen and `holds` is true of it.
void expectShownSo(QDialog& window, const std::function<bool()>& holds, const std::string& what)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    EXPECT_TRUE(testsupport::waitUntil(holds, 5s)) << what << ": " << where(window);
}

// The sizes a window is given from the moment it is shown.
class SizesAfterShow : public QObject {
public:
    explicit SizesAfterShow(QWidget& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown_ = true;
        else if (event->type() == QEvent::Resize && shown_)
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    std::vector<QSize> sizes;

private:
    bool shown_ = false;
};

// Every place the program moves a window to from now on, its frame's corner as move() takes it.
// The window system's own word on where the window is comes apart: the window manager answers
// each move in its own time, and may report an earlier one late, by a frame it had not yet drawn.
class PlacesMovedTo : public QObject {
public:
    explicit PlacesMovedTo(QWidget& window)
        : window_(window)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move && !event->spontaneous())
            places.push_back(window_.pos());
        return false;
    }
    std::vector<QPoint> places;

private:
    const QWidget& window_;
};

class ScreenPlacement : public ::testing::Test {
protected:
    // Under a window manager, the program's main window stays open beside the windows the tests
    // open, as it does in the programs: their frames are then known before they are drawn.
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("TIRN_WINDOW_MANAGER"))
            return;
        mainWindow = new QDialog;
        mainWindow->resize(100, 100);
        mainWindow->move(10, 10);
        // The manager frames windows, and puts them where the program asks, only once it runs;
        // one mapped while it was still starting may be left unframed or put elsewhere: map it
        // anew.
        const bool framed = testsupport::waitUntil([] {
            mainWindow->hide();
            mainWindow->show();
            return testsupport::waitUntil([] {
                return !mainWindow->windowHandle()->frameMargins().isNull()
                    && frameOf(*mainWindow).topLeft() == QPoint(10, 10);
            }, 500ms);
        }, 10s);
        ASSERT_TRUE(framed) << "no window manager frames windows where they ask on this display: " << where(*mainWindow);
    }
    // Each test starts beside the main window, framed.
    void SetUp() override
    {
        if (!mainWindow)
            return;
        mainWindow->show();
        ASSERT_TRUE(testsupport::waitUntil([] { return !mainWindow->windowHandle()->frameMargins().isNull(); }, 10s));
    }
    static void TearDownTestSuite()
    {
        delete mainWindow;
        mainWindow = nullptr;
    }
    static inline QDialog* mainWindow = nullptr;
};

} // namespace

TEST_F(ScreenPlacement, ASmallWindowOpensCentredInTheFreeArea)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Centred);
    expectShownSo(window, [&] { return centredAcross(window) && centredDown(window); }, "not centred");
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST_F(ScreenPlacement, APrinterSetupWindowOpensAThirdOfTheWayDown)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::UpperThird);
    expectShownSo(window, [&] { return centredAcross(window) && aThirdDown(window); }, "not a third of the way down");
}

TEST_F(ScreenPlacement, AWindowLargerThanTheScreenIsMadeToFitIt)
{
    for (ScreenPosition position : {ScreenPosition::Centred, ScreenPosition::UpperThird, ScreenPosition::Kept}) {
        QDialog window;
        window.setMinimumSize(120, 90);
        const QSize designed = freeArea(window).size() + QSize(400, 300);
        window.resize(designed);
        platform::keepOnScreen(window, position);
        expectShownSo(window, [&] { return freeArea(window).contains(frameOf(window)); },
                      "not inside, placed " + std::to_string(int(position)));
        EXPECT_LT(window.width(), designed.width());
        EXPECT_LT(window.height(), designed.height());
    }
}

TEST_F(ScreenPlacement, AWindowThatCannotShrinkSoFarOpensAtTheTopLeftCorner)
{
    for (ScreenPosition position : {ScreenPosition::Centred, ScreenPosition::UpperThird, ScreenPosition::Kept}) {
        QDialog window;
        const QSize fixed = freeArea(window).size() + QSize(60, 40);
        window.setFixedSize(fixed);
        window.move(freeArea(window).topLeft() + QPoint(50, 30));
        platform::keepOnScreen(window, position);
        expectShownSo(window, [&] { return frameOf(window).topLeft() == freeArea(window).topLeft(); },
                      "not at the corner, placed " + std::to_string(int(position)));
        EXPECT_EQ(window.size(), fixed) << int(position);
    }
}

TEST_F(ScreenPlacement, AKeptWindowMovesOnlyAsFarAsItMust)
{
    QDialog window;
    window.resize(200, 150);
    const QRect area = freeArea(window);
    window.move(area.left() + 40, area.bottom() - 50); // its lower part below the screen
    platform::keepOnScreen(window, ScreenPosition::Kept);
    expectShownSo(window, [&] { return frameOf(window).bottom() == area.bottom(); }, "not raised just enough");
    // Across, where it fitted, it stays: give or take the frame's border, which a window manager
    // adds around a window it places before the program knows the frame.
    const int border = (frameOf(window).width() - window.width()) / 2;
    EXPECT_LE(std::abs(frameOf(window).left() - (area.left() + 40)), border) << where(window);
    EXPECT_EQ(window.size(), QSize(200, 150));
}

// A file window asked where to save: the program never placed it, and it has no window of its own
// to open over; it must not stay at the screen's corner, where the toolkit leaves it.
TEST_F(ScreenPlacement, AKeptWindowNeverPlacedOpensCentred)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Kept);
    expectShownSo(window, [&] { return centredAcross(window) && centredDown(window); }, "not centred");
}

TEST_F(ScreenPlacement, AKeptWindowNeverPlacedOpensCentredOverItsParent)
{
    QDialog parent;
    parent.resize(400, 300);
    parent.move(freeArea(parent).topLeft() + QPoint(30, 20));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, 5000));
    QDialog window(&parent);
    window.resize(200, 100);
    platform::keepOnScreen(window, ScreenPosition::Kept);
    const auto overParent = [&] {
        const QPoint gap = frameOf(window).center() - frameOf(parent).center();
        return std::abs(gap.x()) <= 1 && std::abs(gap.y()) <= 1;
    };
    expectShownSo(window, overParent, "not centred over its parent");
}

TEST_F(ScreenPlacement, EveryShowPlacesTheWindowAgain)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Centred);
    expectShownSo(window, [&] { return centredAcross(window) && centredDown(window); }, "not centred");
    window.hide();
    window.move(freeArea(window).topLeft());
    expectShownSo(window, [&] { return centredAcross(window) && centredDown(window); }, "not centred again");
}

// Beside a window already framed, a new one is given its final size at once, not once more when
// the window manager has framed it too (a preview would be laid out for the wrong size).
TEST_F(ScreenPlacement, BesideAFramedWindowALargeOneIsSizedOnce)
{
    QDialog main;
    main.resize(200, 100);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 5000));
    QDialog window;
    window.resize(freeArea(window).size() + QSize(400, 300));
    platform::keepOnScreen(window, ScreenPosition::Centred);
    SizesAfterShow seen(window);
    expectShownSo(window, [&] { return freeArea(window).contains(frameOf(window)); }, "not inside");
    EXPECT_LE(seen.sizes.size(), 1u) << "resized again after it was shown: " << where(window);
}

// Once on the screen, the window is the user's: moved, it stays where it was put. The program moves
// it nowhere else meanwhile, and it ends where it was put last.
TEST_F(ScreenPlacement, AWindowMovedOnceItIsOpenStaysWhereItWasPut)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Centred);
    expectShownSo(window, [&] { return centredAcross(window) && centredDown(window); }, "not centred");
    PlacesMovedTo moved(window);
    std::vector<QPoint> put;
    for (int move = 0; move < 8; ++move) {
        put.push_back(freeArea(window).topLeft() + QPoint(20 + move, 30));
        window.move(put.back());
        ASSERT_TRUE(testsupport::waitUntil([&] { return window.pos() == put.back(); }, 5s))
            << "move " << move << ": " << where(window);
        QCoreApplication::processEvents(); // a placement the move brought about would run here
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return window.pos() == put.back(); }, 5s)) << where(window);
    for (const QPoint& at : moved.places)
        EXPECT_THAT(put, ::testing::Contains(at))
            << "moved to (" << at.x() << "," << at.y() << "): " << where(window);
}

// The program's first window has no other's frame to go by: once framed, it is brought inside.
TEST_F(ScreenPlacement, TheProgramsFirstWindowIsBroughtInsideOnceFramed)
{
    if (mainWindow)
        mainWindow->hide();
    QDialog window;
    window.resize(freeArea(window).size() + QSize(400, 300));
    platform::keepOnScreen(window, ScreenPosition::Centred);
    expectShownSo(window, [&] { return freeArea(window).contains(frameOf(window)); }, "not inside");
}
