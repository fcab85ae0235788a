// The round caption button: sender rule, caption layout, keyboard, accelerator and default button.
#include "foundation/qorButton.h"
#include "platform/ExceptionHook.h"

#include "TestWait.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace foundation;

namespace {

// A 300 by 200 dialog owns each button added to it, or to a given panel inside it; show() waits
// until the window is active so key and mouse events reach it.
struct Form {
    QDialog window;
    Form()
    {
        window.setObjectName("form");
        window.resize(300, 200);
    }
    TqorButton* add(const QString& name, QWidget* parent = nullptr)
    {
        auto* b = new TqorButton(parent ? parent : &window);
        b->setObjectName(name);
        return b;
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Counts clicks and keeps the last sender the handler received; handler() captures this, so the
// Recorder must outlive every click that uses it.
struct Recorder {
    int clicks = 0;
    QObject* sender = nullptr;
    TqorButton::TNotifyEvent handler()
    {
        return [this](QObject* s) {
            ++clicks;
            sender = s;
        };
    }
};

} // namespace

TEST(qorButton, ConstructionAndSenderRule)
{
    Form form;
    TqorButton* b = form.add("btnEnviar");
    // A new button is 40 pixels square with a 30 pixel round inner button at (5, 1): (40 - 30) / 2
    // = 5 centres it across, one pixel below the top.
    EXPECT_EQ(b->size(), QSize(40, 40));
    EXPECT_EQ(b->RaioBotao(), 30);
    EXPECT_EQ(b->InnerButton()->geometry(), QRect(5, 1, 30, 30));
    EXPECT_EQ(b->InnerButton()->Style(), bsEllipse);
    EXPECT_EQ(b->BtnColor(), clBtnFace);
    EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(b->CaptionLabel()->isHidden());
    Recorder r;
    b->SetOnClick(r.handler());
    form.show();
    QTest::mouseClick(b->InnerButton(), Qt::LeftButton, {}, {15, 15});
    EXPECT_EQ(r.clicks, 1);
    // The handler's sender is the inner round button, whose parent is the TqorButton, not the
    // TqorButton itself.
    ASSERT_EQ(r.sender, b->InnerButton());
    EXPECT_EQ(r.sender->parent(), b);
    // A mouse click moves the focus to the outer button.
    EXPECT_TRUE(b->hasFocus());
    // A plain button click (what the test helpers do) takes the same road.
    qobject_cast<QAbstractButton*>(b->findChild<QAbstractButton*>())->click();
    EXPECT_EQ(r.clicks, 2);
}

TEST(qorButton, CaptionLayout)
{
    Form form;
    TqorButton* b = form.add("b");
    b->resize(40, 60);
    // Text made only of spaces counts as none: the caption stays hidden and the width is
    // unchanged.
    b->SetText("   ");
    EXPECT_TRUE(b->CaptionLabel()->isHidden());
    EXPECT_EQ(b->width(), 40);
    b->SetText("Ok");
    EXPECT_FALSE(b->CaptionLabel()->isHidden());
    EXPECT_EQ(b->width(), 40);
    // A caption wider than 40 widens the button to the text width plus at most 4 pixels, and the
    // round button recentres; at width 160 it sits at x = (160 - 30) / 2 = 65.
    b->SetText("Uma legenda bastante longa");
    const int textWidth = QFontMetrics(b->CaptionLabel()->font()).horizontalAdvance("Uma legenda bastante longa");
    EXPECT_GE(b->width(), textWidth);
    EXPECT_LE(b->width(), textWidth + 4);
    EXPECT_EQ(b->InnerButton()->x(), static_cast<int>(std::nearbyint((b->width() - 30) / 2.0)));
    const QLabel* label = b->CaptionLabel();
    // The caption sits at the bottom, one pixel above the edge: with height 60 its top is 60 minus
    // its height minus 1.
    EXPECT_EQ(label->y(), 60 - label->height() - 1);
    const int wide = b->width();
    // Clearing the caption hides it but keeps the widened width.
    b->SetText("");
    EXPECT_TRUE(b->CaptionLabel()->isHidden());
    EXPECT_EQ(b->width(), wide);
    // The value is the round button's side (30 by default), and the button recentres within the
    // kept width.
    b->SetRaioBotao(20);
    EXPECT_EQ(b->InnerButton()->size(), QSize(20, 20));
    EXPECT_EQ(b->InnerButton()->x(), static_cast<int>(std::nearbyint((wide - 20) / 2.0)));
}

TEST(qorButton, KeyboardAndAccelerator)
{
    Form form;
    TqorButton* b = form.add("btnEnviar");
    // The & makes E the accelerator, so Alt+E clicks the button while a plain E does not.
    b->SetText("&Enviar");
    b->resize(60, 60);
    Recorder r;
    b->SetOnClick(r.handler());
    auto* other = new QLineEdit(&form.window);
    other->move(100, 100);
    form.show();
    other->setFocus();
    QTest::keyClick(&form.window, Qt::Key_E);
    EXPECT_EQ(r.clicks, 0);
    QTest::keyClick(&form.window, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_TRUE(b->hasFocus());
    // Space and Return on the focused button each click, bringing the count to 3; other keys such
    // as A do nothing.
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 3);
    QTest::keyClick(b, Qt::Key_A);
    EXPECT_EQ(r.clicks, 3);
    // Clicking the caption focuses the button without clicking it.
    other->setFocus();
    QTest::mouseClick(b->CaptionLabel(), Qt::LeftButton);
    EXPECT_EQ(r.clicks, 3);
    EXPECT_TRUE(b->hasFocus());
}

TEST(qorButton, FocusRectangleOnlyWithTheFocus)
{
    Form form;
    TqorButton* b = form.add("b");
    auto* other = new QLineEdit(&form.window);
    other->move(100, 100);
    form.show();
    other->setFocus();
    // One grab is taken with another control focused and one with the button focused, so any
    // pixels that differ belong to the focus rectangle.
    const QImage unfocused = b->grab().toImage();
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    const QImage focused = b->grab().toImage();
    // Dots every other pixel along the edges.
    EXPECT_NE(focused.pixel(0, 0), unfocused.pixel(0, 0));
    EXPECT_EQ(focused.pixel(1, 0), unfocused.pixel(1, 0));
    EXPECT_NE(focused.pixel(0, 20), unfocused.pixel(0, 20));
    int bottomDots = 0;
    for (int x = 0; x < 40; ++x)
        bottomDots += focused.pixel(x, 39) != unfocused.pixel(x, 39);
    // Every other pixel of the 40 pixel bottom row differs: 40 / 2 = 20 dots.
    EXPECT_EQ(bottomDots, 20);
}

TEST(qorButton, DisablingGreysTheRoundButtonOnly)
{
    Form form;
    TqorButton* b = form.add("b");
    b->SetText("Texto");
    // Disabling marks the inner button bsDisabled, but the caption's disabled text colour equals
    // its active one, so only the round button greys.
    b->SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->InnerButton()->State(), bsDisabled);
    const QPalette& p = b->CaptionLabel()->palette();
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Active, QPalette::WindowText));
    b->SetEnabled(true);
    EXPECT_TRUE(b->Enabled());
}

TEST(qorButton, DefaultButtonTakesEnterFromTheActiveForm)
{
    Form form;
    TqorButton* direct = form.add("direct");
    // Enter in the focused edit clicks the default button instead of firing the edit's
    // returnPressed.
    direct->SetDefault(true);
    Recorder r;
    direct->SetOnClick(r.handler());
    auto* edit = new QLineEdit(&form.window);
    edit->move(100, 100);
    int editEnters = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++editEnters; });
    // Creating a TqorButton is enough to have the default-button hook installed.
    EXPECT_TRUE(DefaultButtonHookInstalled());
    form.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(editEnters, 0);
    // Held down: only the first press clicks.
    QTest::keyPress(edit, Qt::Key_Return);
    // The last argument marks this press as an autorepeat; across the press, the repeat and the
    // release only the first press clicks, and the edit's returnPressed fires once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(edit, &repeat);
    QTest::keyRelease(edit, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 2);
    EXPECT_EQ(editEnters, 1);

    // Disabled or hidden default buttons are never clicked; Enter reaches the focused control.
    for (int round = 0; round < 2; ++round) {
        // Round 0 disables the default button; round 1 enables it again and hides it. In both
        // rounds Enter goes to the edit and the click count stays at 2.
        if (round == 0)
            direct->SetEnabled(false);
        else {
            direct->SetEnabled(true);
            direct->hide();
        }
        const int before = editEnters;
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(r.clicks, 2);
        EXPECT_EQ(editEnters, before + 1);
    }
}

TEST(qorButton, DefaultButtonOnAPanelIsNotClickedByEnter)
{
    Form form;
    auto* panel = new QWidget(&form.window);
    panel->setGeometry(0, 0, 200, 100);
    // The button's parent is a plain panel inside the dialog, and being default there does not let
    // Enter in the form click it.
    TqorButton* inPanel = form.add("inPanel", panel);
    inPanel->SetDefault(true);
    Recorder r;
    inPanel->SetOnClick(r.handler());
    auto* edit = new QLineEdit(&form.window);
    edit->move(100, 120);
    int editEnters = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++editEnters; });
    form.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 0);
    EXPECT_EQ(editEnters, 1);
}

TEST(qorButton, FailingHandlersStopAtTheExceptionHook)
{
    std::vector<std::string> reported;
    // The hook records each exception message; the handler throws on every click, whether by
    // mouse, by Space or by Enter on the form, and each throw reaches the hook once.
    platform::setExceptionHook([&](std::exception_ptr e) { reported.push_back(platform::exceptionMessage(e)); });
    Form form;
    TqorButton* b = form.add("b");
    b->SetDefault(true);
    b->SetOnClick([](QObject*) { throw std::runtime_error("falhou"); });
    form.show();
    QTest::mouseClick(b->InnerButton(), Qt::LeftButton, {}, {15, 15});
    QTest::keyClick(b, Qt::Key_Space);
    QTest::keyClick(&form.window, Qt::Key_Return);
    // Cleared before the checks because the hook captures this test's local vector by reference.
    platform::setExceptionHook(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"falhou", "falhou", "falhou"}));
}

TEST(qorButton, DefaultButtonHookComesAndGoes)
{
    Form form;
    TqorButton* b = form.add("b");
    b->SetDefault(true);
    Recorder r;
    b->SetOnClick(r.handler());
    form.show();
    // Removing the hook stops Enter from clicking the default button even on the active form.
    RemoveDefaultButtonHook();
    EXPECT_FALSE(DefaultButtonHookInstalled());
    QTest::keyClick(&form.window, Qt::Key_Return);
    EXPECT_EQ(r.clicks, 0);
    form.add("another"); // the next button puts it back
    EXPECT_TRUE(DefaultButtonHookInstalled());
    QTest::keyClick(&form.window, Qt::Key_Return);
    // Once the hook is back, the same Enter clicks once.
    EXPECT_EQ(r.clicks, 1);
}
