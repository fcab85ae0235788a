// The test harness itself: pinned fonts and modal answering.
#include "ModalAnswerer.h"

#include <QDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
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
