// The test harness itself: pinned fonts, modal answering and the layout check.
#include "LayoutCheck.h"
#include "ModalAnswerer.h"
#include "ScopedVariable.h"
#include "TestWait.h"
#include "foundation/qorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

using testsupport::ModalAnswerer;

TEST(PinnedFonts, WindowsFamiliesResolveToLiberation)
{
    EXPECT_EQ(QFontInfo(QFont("Arial", 10)).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("Times New Roman", 10)).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(QFont("Courier New", 10)).family(), "Liberation Mono");
}

namespace {
struct TwoButtonDialog : QDialog {
    TwoButtonDialog()
    {
        setObjectName("dlgTest");
        auto* layout = new QVBoxLayout(this);
        auto* yes = new QPushButton("Sim", this);
        yes->setObjectName("btnSim");
        auto* no = new QPushButton("Não", this);
        no->setObjectName("btnNao");
        layout->addWidget(yes);
        layout->addWidget(no);
        connect(yes, &QPushButton::clicked, this, [this] { done(6); });
        connect(no, &QPushButton::clicked, this, [this] { done(7); });
    }
};

// The failures reported while `run` runs, recorded without failing this test.
QStringList failuresDuring(const std::function<void()>& run)
{
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        run();
    }
    QStringList messages;
    for (int i = 0; i < failures.size(); ++i)
        messages << QString::fromStdString(failures.GetTestPartResult(i).message());
    return messages;
}

// This test's own deadline, far below the answerer's watchdog and ctest's: a window still up after
// `ms` is done with `result`, which no check expects.
void doneAfter(QDialog& dialog, int ms, int result)
{
    QTimer::singleShot(ms, &dialog, [&dialog, result] { dialog.done(result); });
}

// A window busy with something: closing it asks first ("dlgPergunta"), its Parar stops it (6).
struct BusyDialog : QDialog {
    BusyDialog()
    {
        setObjectName("dlgOcupado");
        auto* layout = new QVBoxLayout(this);
        stop = new QPushButton("Parar", this);
        stop->setObjectName("btnParar");
        layout->addWidget(stop);
        connect(stop, &QPushButton::clicked, this, [this] { done(6); });
    }
    void reject() override
    {
        QDialog question;
        question.setObjectName("dlgPergunta");
        doneAfter(question, 2000, 98);
        asked = true;
        if (question.exec() == QDialog::Accepted)
            QDialog::reject();
    }
    QPushButton* stop;
    bool asked = false;
};
} // namespace

TEST(ModalAnswerer, ClicksTheNamedButtonOfTheNamedWindow)
{
    ModalAnswerer answerer;
    answerer.click("dlgTest", "btnNao");
    TwoButtonDialog dialog;
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_EQ(answerer.seen(), QStringList{"dlgTest"});
}

TEST(ModalAnswerer, WatchdogClosesAStuckModal)
{
    // The failure the watchdog reports is the point here; record it without failing.
    // Only the watchdog runs under the fake reporter: the checks of this test stay outside it.
    testing::TestPartResultArray failures;
    int result = -1;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ModalAnswerer answerer(std::chrono::milliseconds(200));
        answerer.click("dlgOther", "btnSim");
        TwoButtonDialog dialog;
        result = dialog.exec();
    }
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_GE(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("dlgTest"), std::string::npos);
}

// A window answered always that its answer leaves up past the watchdog fails the test and is ended:
// stopped with the button named for it when a user could press that, else closed, which may ask a
// question of its own that the answerer answers as any other.
TEST(ModalAnswerer, AWindowAnsweredAlwaysIsEndedPastTheWatchdog)
{
    struct Case {
        const char* name;
        const char* stopButton; // empty: none named
        bool stopEnabled;
        int result;
        bool asked;
    };
    const Case cases[] = {
        {"stopped", "btnParar", true, 6, false},
        {"its stop button disabled, closed", "btnParar", false, QDialog::Rejected, true},
        {"no stop button named, closed", "", true, QDialog::Rejected, true},
    };
    for (const Case& c : cases) {
        BusyDialog busy;
        busy.stop->setEnabled(c.stopEnabled);
        doneAfter(busy, 3000, 99);
        int result = -1;
        const QStringList failures = failuresDuring([&] {
            ModalAnswerer answerer(std::chrono::milliseconds(200));
            answerer.always("dlgOcupado", [](QWidget*) {});
            if (*c.stopButton)
                answerer.stopWith("dlgOcupado", c.stopButton);
            if (c.asked)
                answerer.expect("dlgPergunta", [](QWidget* question) { static_cast<QDialog*>(question)->accept(); });
            result = busy.exec();
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(busy.asked, c.asked) << c.name;
        ASSERT_FALSE(failures.isEmpty()) << c.name;
        EXPECT_TRUE(failures[0].contains("dlgOcupado") && failures[0].contains("longer than the watchdog"))
            << c.name << ": " << failures.join(" | ").toStdString();
    }
}

// Once a window came that the test did not plan for, the answerer waits for no window: one answered
// always, or one that is up while another is expected, is ended at once rather than after the
// watchdog.
TEST(ModalAnswerer, OffItsPlanTheAnswererEndsTheNextWindowAtOnce)
{
    struct Start {
        const char* name;
        std::function<void(ModalAnswerer&)> plan;
    };
    const Start starts[] = {
        {"a window nobody expected", [](ModalAnswerer&) {}},
        {"a refused window", [](ModalAnswerer& a) { a.refuse("dlgTest"); }},
        {"a window turned away",
         [](ModalAnswerer& a) { a.expect("dlgTest", [&a](QWidget* w) { a.turnAway(w, "not this one"); }); }},
    };
    for (const Start& start : starts) {
        for (const bool answeredAlways : {true, false}) {
            int answers = 0;
            int result = -1;
            failuresDuring([&] {
                ModalAnswerer answerer(std::chrono::seconds(60));
                start.plan(answerer);
                TwoButtonDialog().exec();
                if (answeredAlways)
                    answerer.always("dlgSeguinte", [&answers](QWidget*) { ++answers; });
                else
                    answerer.click("dlgDepois", "btnSim");
                TwoButtonDialog next;
                next.setObjectName("dlgSeguinte");
                doneAfter(next, 3000, 99);
                result = next.exec();
            });
            const std::string row =
                std::string(start.name) + (answeredAlways ? ", then one answered always" : ", then one unexpected");
            EXPECT_EQ(result, QDialog::Rejected) << row;
            EXPECT_EQ(answers, 0) << row;
        }
    }
}

// While another window is expected, a window that may come and go by itself (a status window, say)
// is left alone until the watchdog; one that only comes in its turn (a message) is ended at once.
TEST(ModalAnswerer, AWindowOnlyInItsTurnIsEndedAtOnceWhileAnotherIsExpected)
{
    struct Case {
        const char* name;
        bool onlyInTurn;
        int result;
    };
    const Case cases[] = {
        {"only in its turn", true, QDialog::Rejected},
        {"may come by itself", false, 99},
    };
    for (const Case& c : cases) {
        int result = -1;
        const QStringList failures = failuresDuring([&] {
            ModalAnswerer answerer(std::chrono::seconds(60));
            if (c.onlyInTurn)
                answerer.onlyInTurn("dlgTest");
            answerer.click("dlgEsperado", "btnSim");
            TwoButtonDialog dialog;
            doneAfter(dialog, c.onlyInTurn ? 3000 : 300, 99);
            result = dialog.exec();
        });
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_FALSE(failures.isEmpty()) << c.name;
        EXPECT_TRUE(failures[0].contains(c.onlyInTurn ? "dlgTest (expected dlgEsperado)" : "never appeared: dlgEsperado"))
            << c.name << ": " << failures.join(" | ").toStdString();
    }
}

// A window whose answer goes on running (its OK prints, say, and a window of its own comes and
// goes meanwhile) is the modal window again without being taken for a new, unanswered one.
TEST(ModalAnswerer, AWindowStillRunningItsAnswerIsNotAskedAgain)
{
    ModalAnswerer answerer;
    TwoButtonDialog dialog;
    answerer.expect("dlgTest", [&dialog](QWidget*) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            TwoButtonDialog inner;
            inner.setObjectName("dlgInner");
            inner.exec();
            // The rest of the answer's work, with the answerer looking on many times.
            QEventLoop work;
            QTimer::singleShot(200, &work, &QEventLoop::quit);
            work.exec();
            dialog.done(6);
        });
    });
    answerer.click("dlgInner", "btnSim");
    EXPECT_EQ(dialog.exec(), 6);
    EXPECT_EQ(answerer.seen(), (QStringList{"dlgTest", "dlgInner"}));
}

namespace {
// A window with a button a user can press, alone, in a group box and in a scroll area, and a
// round caption button, pressed through its round face: each case takes one away from the user's reach.
struct Reachable : QDialog {
    Reachable()
    {
        setObjectName("dlgAlcance");
        resize(300, 260);
        plain = new QPushButton("Sim", this);
        plain->setObjectName("btnSim");
        plain->setGeometry(10, 10, 100, 30);
        box = new QGroupBox(" Caixa ", this);
        box->setObjectName("grbCaixa");
        box->setGeometry(10, 50, 140, 70);
        boxed = new QPushButton("Na caixa", box);
        boxed->setObjectName("btnCaixa");
        boxed->setGeometry(10, 25, 100, 30);
        scroll = new QScrollArea(this);
        scroll->setObjectName("scrRolagem");
        scroll->setGeometry(160, 10, 130, 110);
        auto* content = new QWidget;
        content->resize(110, 300);
        scrolled = new QPushButton("Rolado", content);
        scrolled->setObjectName("btnRolado");
        scrolled->setGeometry(5, 5, 90, 30);
        scroll->setWidget(content);
        round = new foundation::TqorButton(this);
        round->setObjectName("btnRedondo");
        round->SetText("Redondo");
        round->move(10, 150);
        round->SetOnClick([this](QObject*) { clicked << round->objectName(); });
        // Wider than its box and caption: the empty rest of it takes no click.
        wide = new QCheckBox("Largo", this);
        wide->setObjectName("chkLargo");
        wide->setGeometry(10, 210, 280, 24);
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(plain), static_cast<QAbstractButton*>(boxed),
                                        static_cast<QAbstractButton*>(scrolled), static_cast<QAbstractButton*>(wide)})
            connect(button, &QAbstractButton::clicked, this, [this, button] { clicked << button->objectName(); });
    }
    QPushButton* plain;
    QGroupBox* box;
    QPushButton* boxed;
    QScrollArea* scroll;
    QPushButton* scrolled;
    foundation::TqorButton* round;
    QCheckBox* wide;
    QStringList clicked;
};

// The failures clickChild reports while it tries to press `button` of `window`.
QStringList clickFailures(QWidget& window, const QString& button)
{
    return failuresDuring([&] { ModalAnswerer::clickChild(&window, button); });
}
} // namespace

// A button is pressed as a user presses it, with the mouse at its centre; one the user could not
// reach fails the test naming the window, the button and what stood in the way.
TEST(ModalAnswerer, PressesOnlyWhatAUserCouldPress)
{
    struct Case {
        const char* fault;
        const char* button;
        std::function<void(Reachable&)> spoil;
        const char* expected; // in the one failure; empty: the button is pressed
    };
    const Case cases[] = {
        {"sound", "btnSim", [](Reachable&) {}, ""},
        {"sound, in a group box", "btnCaixa", [](Reachable&) {}, ""},
        {"sound, in a scroll area", "btnRolado", [](Reachable&) {}, ""},
        {"sound, round caption button", "btnRedondo", [](Reachable&) {}, ""},
        {"hidden", "btnSim", [](Reachable& w) { w.plain->hide(); }, "hidden"},
        {"the window not shown", "btnSim", [](Reachable& w) { w.hide(); }, "its window is not shown"},
        {"in a hidden group box", "btnCaixa", [](Reachable& w) { w.box->hide(); }, "hidden with grbCaixa"},
        {"disabled", "btnSim", [](Reachable& w) { w.plain->setEnabled(false); }, "disabled"},
        {"in a disabled group box", "btnCaixa", [](Reachable& w) { w.box->setEnabled(false); }, "disabled with grbCaixa"},
        {"half outside the window", "btnSim", [](Reachable& w) { w.plain->move(-50, 10); }, "outside the window"},
        {"below the window", "btnSim", [](Reachable& w) { w.plain->move(10, 280); }, "outside the window"},
        {"covered by a sibling", "btnSim",
         [](Reachable& w) {
             auto* cover = new QLabel("capa", &w);
             cover->setObjectName("lblCapa");
             cover->setAutoFillBackground(true);
             cover->setGeometry(0, 0, 150, 45);
             cover->show();
         },
         "covered by lblCapa"},
        {"scrolled out of sight", "btnRolado",
         [](Reachable& w) { w.scrolled->move(5, 200); }, "covered by"},
        {"round button hidden", "btnRedondo", [](Reachable& w) { w.round->hide(); }, "hidden"},
        {"round button disabled", "btnRedondo", [](Reachable& w) { w.round->SetEnabled(false); }, "disabled"},
        {"empty side of a check box", "chkLargo", [](Reachable&) {}, "did not click"},
    };
    for (const Case& c : cases) {
        Reachable window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000)) << c.fault;
        c.spoil(window);
        const QStringList failures = clickFailures(window, c.button);
        const bool pressed = window.clicked.contains(c.button);
        if (*c.expected == 0) {
            EXPECT_TRUE(failures.isEmpty()) << c.fault << ": " << failures.join(" | ").toStdString();
            EXPECT_TRUE(pressed) << c.fault;
            continue;
        }
        EXPECT_FALSE(pressed) << c.fault;
        EXPECT_EQ(failures.size(), 1) << c.fault << ": " << failures.join(" | ").toStdString();
        if (failures.size() == 1) {
            EXPECT_TRUE(failures[0].contains("dlgAlcance") && failures[0].contains(c.button)
                        && failures[0].contains(c.expected))
                << c.fault << ": " << failures[0].toStdString();
        }
    }
}

// A window under another modal window takes no mouse click, as for the user.
TEST(ModalAnswerer, AWindowBehindAModalOneIsNotPressed)
{
    Reachable window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QDialog above;
    above.setObjectName("dlgAcima");
    above.setModal(true);
    above.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&above, 5000));
    const QStringList failures = clickFailures(window, "btnSim");
    EXPECT_TRUE(window.clicked.isEmpty());
    ASSERT_EQ(failures.size(), 1) << failures.join(" | ").toStdString();
    EXPECT_TRUE(failures[0].contains("dlgAlcance") && failures[0].contains("btnSim")
                && failures[0].contains("behind the modal window dlgAcima"))
        << failures[0].toStdString();
}

namespace {
// A round face with a picture on it, as a round picture button draws it: a 16-pixel picture made
// for a screen of twice the pixels, centred on a face 25 pixels across.
struct RoundPicture : QWidget {
    explicit RoundPicture(QWidget* parent)
        : QWidget(parent)
        , picture(32, 32, QImage::Format_ARGB32)
    {
        picture.fill(Qt::darkBlue);
        picture.setDevicePixelRatio(2);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setBrush(Qt::lightGray);
        p.drawEllipse(QRect(2, 2, 25, 25));
        p.translate(at);
        p.drawImage(0, 0, picture);
    }
    QImage picture;
    QPoint at{7, 7};
};

// A window with one widget of each kind the check measures, every one sound: each case spoils one.
struct Sample : QWidget {
    Sample()
    {
        resize(300, 200);
        label = new QLabel("Nome : ", this);
        label->setObjectName("lblNome");
        label->setGeometry(10, 10, 100, 20);
        wrapped = new QLabel("uma frase que se divide em duas linhas", this);
        wrapped->setObjectName("lblFrase");
        wrapped->setWordWrap(true);
        wrapped->setGeometry(120, 10, 120, 40);
        check = new QCheckBox("&Lembrar", this);
        check->setObjectName("chkLembrar");
        check->setGeometry(10, 60, 100, 24);
        box = new QGroupBox(" Arquivo ", this);
        box->setObjectName("grbArquivo");
        box->setGeometry(10, 90, 280, 60);
        inBox = new QLabel("Unidade", box);
        inBox->setObjectName("lblUnidade");
        inBox->setGeometry(8, 24, 80, 20);
        combo = new QComboBox(box);
        combo->setObjectName("cbxDrive");
        combo->addItem("A:");
        combo->setGeometry(100, 22, 120, 24);
        button = new QPushButton("&Enviar", this);
        button->setObjectName("btnEnviar");
        button->setGeometry(10, 160, 100, 30);
        round = new RoundPicture(this);
        round->setObjectName("picRound");
        round->setGeometry(130, 55, 60, 30);
    }
    QLabel* label;
    QLabel* wrapped;
    QCheckBox* check;
    QGroupBox* box;
    QLabel* inBox;
    QComboBox* combo;
    QPushButton* button;
    RoundPicture* round;
};
} // namespace

// A variable that was set gets its old value back; one that was unset is unset again, not left empty.
TEST(ScopedVariable, PutsBackTheValueOrTheAbsenceItFound)
{
    qputenv("TIRN_SCOPED_PROBE", "antes");
    {
        const testsupport::ScopedVariable probe("TIRN_SCOPED_PROBE", "durante");
        EXPECT_EQ(qgetenv("TIRN_SCOPED_PROBE"), "durante");
    }
    EXPECT_EQ(qgetenv("TIRN_SCOPED_PROBE"), "antes");
    qunsetenv("TIRN_SCOPED_PROBE");
    {
        const testsupport::ScopedVariable probe("TIRN_SCOPED_PROBE", "");
        EXPECT_TRUE(qEnvironmentVariableIsSet("TIRN_SCOPED_PROBE"));
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("TIRN_SCOPED_PROBE"));
}

TEST(LayoutCheck, FindsEachKindOfFaultAndNothingInASoundWindow)
{
    struct Case {
        const char* fault;
        std::function<void(Sample&)> spoil;
        const char* expected; // start of the one problem found; empty: none
    };
    const Case cases[] = {
        {"sound", [](Sample&) {}, ""},
        {"label too narrow", [](Sample& w) { w.label->setText("Identificação do solicitante : "); }, "lblNome: "},
        {"wrapped label too low", [](Sample& w) { w.wrapped->setFixedHeight(16); }, "lblFrase: "},
        {"check box too narrow", [](Sample& w) { w.check->setFixedWidth(30); }, "chkLembrar: "},
        {"group title too wide", [](Sample& w) { w.box->setTitle(QString(60, 'W')); }, "grbArquivo: "},
        {"drop-down text too wide", [](Sample& w) { w.combo->setItemText(0, QString(40, 'W')); }, "grbArquivo/cbxDrive: "},
        {"a drop-down entry other than the one shown too wide", [](Sample& w) { w.combo->addItem(QString(40, 'W')); },
         "grbArquivo/cbxDrive: "},
        {"an editable drop-down's other entries are not shown", [](Sample& w) {
             w.combo->setEditable(true);
             w.combo->addItem(QString(40, 'W'));
         }, ""},
        {"button text too wide", [](Sample& w) { w.button->setText("&Enviar o formulário agora"); }, "btnEnviar: "},
        {"picture for another scale covers its round face", [](Sample& w) { w.round->picture.setDevicePixelRatio(1); },
         "picRound: its picture (7,7 32x32) reaches beyond its round face"},
        {"picture past the edge of its round face", [](Sample& w) { w.round->at = QPoint(14, 7); },
         "picRound: its picture (14,7 16x16) reaches beyond"},
        {"a picture beside a round face is not on it", [](Sample& w) { w.round->at = QPoint(36, 7); }, ""},
        {"siblings overlap", [](Sample& w) { w.check->move(10, 25); }, "lblNome: "},
        {"child outside its parent", [](Sample& w) { w.inBox->move(250, 24); }, "grbArquivo/lblUnidade: reaches outside"},
        {"hidden children do not count", [](Sample& w) { w.check->move(10, 25); w.check->hide(); }, ""},
        {"button on the bottom edge", [](Sample& w) { w.button->move(10, 170); }, "btnEnviar: meets the window's bottom edge"},
        {"label on the left edge", [](Sample& w) { w.label->move(0, 10); }, "lblNome: meets the window's left edge"},
        {"child of a panel across the window on its edge",
         [](Sample& w) { w.box->setGeometry(0, 150, 300, 50); w.button->hide(); w.inBox->move(0, 24); },
         "grbArquivo/lblUnidade: meets the window's left edge"},
        {"a panel across the whole width belongs to the edge",
         [](Sample& w) { w.box->setGeometry(0, 150, 300, 50); w.button->hide(); }, ""},
        {"what a status bar holds belongs to the edge",
         [](Sample& w) {
             w.button->hide();
             auto* bar = new QStatusBar(&w);
             bar->setGeometry(0, 180, 300, 20);
             auto* panel = new QLabel("1", bar);
             panel->setGeometry(280, 0, 20, 20);
         },
         ""},
    };
    for (const Case& c : cases) {
        Sample window;
        c.spoil(window);
        const QStringList problems = testsupport::layoutProblems(window);
        if (*c.expected == 0) {
            EXPECT_TRUE(problems.isEmpty()) << c.fault << ": " << problems.join(" | ").toStdString();
            continue;
        }
        ASSERT_EQ(problems.size(), 1) << c.fault << ": " << problems.join(" | ").toStdString();
        EXPECT_TRUE(problems[0].startsWith(c.expected)) << c.fault << ": " << problems[0].toStdString();
    }
}

TEST(LayoutCheck, SkippedChildrenAreLeftOut)
{
    Sample window;
    window.check->move(10, 25);
    EXPECT_EQ(testsupport::layoutProblems(window, {.skip = {"chkLembrar"}}), QStringList());
}

TEST(LayoutCheck, ChildrenNamedAsOnTheEdgeByDesignMayMeetIt)
{
    Sample window;
    window.button->move(10, 170);
    const QStringList problems = testsupport::layoutProblems(window, {.atEdge = {"btnEnviar"}});
    EXPECT_TRUE(problems.isEmpty()) << problems.join(" | ").toStdString();
}

TEST(LayoutCheck, ReportsAndSavesThePictureOfAShownWindow)
{
    Sample window;
    window.label->setText("Identificação do solicitante : ");
    window.show();
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        testsupport::expectSoundLayout(window, "layout-check-sample");
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("lblNome"), std::string::npos);
    const QImage picture(testsupport::artifactFolder() + "/layout-check-sample." + testsupport::displayVariant() + ".png");
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), window.size());
}

TEST(LayoutCheck, AWindowLiesInsideTheScreensFreeAreaOrAtItsCornerWhenItCannotShrink)
{
    QWidget window;
    window.resize(200, 150);
    const QRect area = window.screen()->availableGeometry();
    window.move(area.right() - 100, area.top() + 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    EXPECT_EQ(testsupport::screenProblems(window).size(), 1) << "half off the screen's right edge";
    window.move(area.topLeft() + QPoint(10, 10));
    EXPECT_TRUE(testsupport::waitUntil([&] { return testsupport::screenProblems(window).isEmpty(); }))
        << testsupport::screenProblems(window).join(' ').toStdString();

    QWidget large;
    large.setFixedSize(area.size() + QSize(50, 50));
    large.move(area.topLeft());
    large.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&large, 5000));
    EXPECT_TRUE(testsupport::screenProblems(large).isEmpty()) << "at its minimum from the top-left corner";
    large.setMinimumSize(100, 100);
    EXPECT_EQ(testsupport::screenProblems(large).size(), 1) << "could have been made to fit";
}
