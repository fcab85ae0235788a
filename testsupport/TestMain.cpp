// Test entry point: a QApplication on the offscreen platform with pinned fonts.
#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // ctest sets these; a test program started by hand gets the same defaults.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("FONTCONFIG_FILE", TIRN_FONTCONFIG_FILE, 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setFont(QFont("Arial", 8));
    return RUN_ALL_TESTS();
}
