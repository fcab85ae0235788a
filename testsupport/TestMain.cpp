// Test entry point: a QApplication on the offscreen platform with pinned fonts, or, with
// TIRN_FONTS=system, with the system's fonts and default application font as the programs see them.
#include "CaseBound.h"
#include "TestRun.h"
#include "platform/FontSubstitutions.h"

#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const bool systemFonts = qEnvironmentVariable("TIRN_FONTS") == QLatin1String("system");
    // ctest sets these; a test program started by hand gets the same defaults.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!systemFonts)
        setenv("FONTCONFIG_FILE", TIRN_FONTCONFIG_FILE, 0);
    testsupport::makeRuntimeFolder();
    testing::InitGoogleTest(&argc, argv);
    testsupport::leaveOutChildCases();
    const testsupport::CaseBound bound;
    int result = 0;
    {
        QApplication app(argc, argv);
        platform::PinFontSubstitutions(); // as both programs do at start
        if (!systemFonts)
            QApplication::setFont(QFont("Arial", 8));
        result = RUN_ALL_TESTS();
    }
    return testsupport::judgeRun(result);
}
