// Whether windows can be shown, from the environment the window-system plugins read.
#include "platform/Display.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

// Each case sets all three variables, so no case sees values left by the one before. The cases
// expect "xcb" to need DISPLAY and "wayland" to need WAYLAND_DISPLAY, while "offscreen" and
// "minimal" need neither. Options after a colon are ignored, a ';' list is available if any entry
// is, and an empty plugin is satisfied by either display.
TEST(Display, FoundFromThePluginAndItsDisplay)
{
    const struct {
        const char* plugin;
        const char* x11;
        const char* wayland;
        bool available;
    } cases[] = {
        {"", "", "", false},          {"", ":0", "", true},           {"", "", "wayland-0", true},
        {"offscreen", "", "", true},  {"minimal", "", "", true},      {"xcb", "", "", false},
        {"xcb", ":1", "", true},      {"xcb:fontengine=freetype", ":1", "", true},
        {"wayland", ":1", "", false}, {"wayland;xcb", ":1", "", true}, {"wayland-egl", "", "wayland-1", true},
    };
    // Saved before the loop and put back after it. The loop uses EXPECT rather than ASSERT, so a
    // failing case still reaches the restore and later tests see the caller's environment.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")};
    for (const auto& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.plugin);
        qputenv("DISPLAY", c.x11);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(platform::displayAvailable(), c.available)
            << "QT_QPA_PLATFORM=" << c.plugin << " DISPLAY=" << c.x11 << " WAYLAND_DISPLAY=" << c.wayland;
    }
    qputenv("QT_QPA_PLATFORM", saved[0]);
    qputenv("DISPLAY", saved[1]);
    qputenv("WAYLAND_DISPLAY", saved[2]);
}
