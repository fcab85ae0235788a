// What the report engine's fuzz targets share: an offscreen application and a scripted printer.
#pragma once

#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace fuzzsetup {

// Fonts are measured, so a GUI application runs, with the tests' pinned fonts rather than the
// machine's; the printer is a 96-dpi scripted one, never a queue of the machine.
inline void startReportEngine()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("FONTCONFIG_FILE", TIRN_FONTCONFIG_FILE, 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: torn down at exit, Qt would leave its font caches behind as leaks; alive,
    // all it holds stays reachable.
    static auto* application = new QGuiApplication(argc, argv);
    (void)application;
    auto system = std::make_shared<report::testing::FakePrintSystem>();
    system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 96;
    report::ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(system));
}

} // namespace fuzzsetup
