// The test harness itself: pinned fonts, modal answering and the layout check.
#include "LayoutCheck.h"
#include "ModalAnswerer.h"
#include "ScopedVariable.h"
#include "TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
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
