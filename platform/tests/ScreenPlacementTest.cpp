// Windows open inside the free area of their screen: centred, a third of the way down, or where
// they were, made smaller where they can be and at the area's top-left corner where they cannot.
#include "platform/ScreenPlacement.h"

#include "LayoutCheck.h"
#include "TestWait.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using platform::ScreenPosition;

namespace {

QRect freeArea(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// Shows the window and waits until it is on the screen and its placement is done.
void showPlaced(QDialog& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QCoreApplication::processEvents(); // the placement once the frame is known
}

} // namespace

TEST(ScreenPlacement, ASmallWindowOpensCentredInTheFreeArea)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Centred);
    showPlaced(window);
    const QRect area = freeArea(window);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1) << "not centred across";
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1) << "not centred down";
}

TEST(ScreenPlacement, APrinterSetupWindowOpensAThirdOfTheWayDown)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::UpperThird);
    showPlaced(window);
    const QRect area = freeArea(window);
    const QRect frame = window.frameGeometry();
    const int above = frame.top() - area.top();
    const int below = area.bottom() - frame.bottom();
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1) << "not centred across";
    EXPECT_LE(std::abs(2 * above - below), 2) << above << " above, " << below << " below";
}

TEST(ScreenPlacement, AWindowLargerThanTheScreenIsMadeToFitIt)
{
    for (ScreenPosition position : {ScreenPosition::Centred, ScreenPosition::UpperThird, ScreenPosition::Kept}) {
        QDialog window;
        window.setMinimumSize(120, 90);
        const QSize designed = freeArea(window).size() + QSize(400, 300);
        window.resize(designed);
        platform::keepOnScreen(window, position);
        showPlaced(window);
        EXPECT_TRUE(freeArea(window).contains(window.frameGeometry()))
            << int(position) << ": " << testsupport::screenProblems(window).join(' ').toStdString();
        EXPECT_LT(window.width(), designed.width());
        EXPECT_LT(window.height(), designed.height());
    }
}

TEST(ScreenPlacement, AWindowThatCannotShrinkSoFarOpensAtTheTopLeftCorner)
{
    for (ScreenPosition position : {ScreenPosition::Centred, ScreenPosition::UpperThird, ScreenPosition::Kept}) {
        QDialog window;
        const QSize fixed = freeArea(window).size() + QSize(60, 40);
        window.setFixedSize(fixed);
        window.move(freeArea(window).topLeft() + QPoint(50, 30));
        platform::keepOnScreen(window, position);
        showPlaced(window);
        EXPECT_EQ(window.size(), fixed) << int(position);
        EXPECT_EQ(window.frameGeometry().topLeft(), freeArea(window).topLeft()) << int(position);
    }
}

TEST(ScreenPlacement, AKeptWindowMovesOnlyAsFarAsItMust)
{
    QDialog window;
    window.resize(200, 150);
    const QRect area = freeArea(window);
    window.move(area.left() + 40, area.bottom() - 50); // its lower part below the screen
    platform::keepOnScreen(window, ScreenPosition::Kept);
    showPlaced(window);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.left(), area.left() + 40) << "moved across, where it fitted";
    EXPECT_EQ(frame.bottom(), area.bottom()) << "not raised just enough";
    EXPECT_EQ(window.size(), QSize(200, 150));
}

TEST(ScreenPlacement, EveryShowPlacesTheWindowAgain)
{
    QDialog window;
    window.resize(300, 200);
    platform::keepOnScreen(window, ScreenPosition::Centred);
    showPlaced(window);
    const QPoint centred = window.frameGeometry().topLeft();
    window.hide();
    window.move(freeArea(window).topLeft());
    showPlaced(window);
    EXPECT_EQ(window.frameGeometry().topLeft(), centred);
}
