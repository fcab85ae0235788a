// The layout check of a window as the user sees it: no visible child overlaps a sibling or
// reaches outside its parent, none meets the window's edge with no pixel left between, every
// label's, button's and group box's text fits its rectangle, so does every entry of a drop-down
// list that takes no typing (a user may pick any) and the text of one that does, no picture
// drawn over a round face reaches beyond it, and the window lies inside its screen's free area.
//
// Checking a window of your own (report windows, printer setup, ...):
//   1. In a gui test, bring the window into the state to check (its texts set, its buttons
//      enabled or not as they would be) and show it. A modal window is checked from the
//      ModalAnswerer action that answers it.
//   2. testsupport::expectSoundLayout(window, "report-setup");
//      It waits until the window is on the screen, reports every problem as a test failure
//      naming the widgets by object name (give yours names), and saves a picture
//      "report-setup.<platform>-<fonts>-x<scale>.png" into build/artifacts. Look at it.
//   3. Register the test program with tirn_test(... LAYOUT): besides its usual run (offscreen,
//      pinned fonts) it then runs twice more under its own Xvfb on the xcb platform with the
//      system's fonts, at QT_SCALE_FACTOR 1 and 2, where text metrics are fractional and differ
//      from the pinned ones. Every test of such a program runs in all three. A window that can
//      be large adds SMALLSCREEN: one more run on a 1366x768 screen at scale 2.
// layoutProblems() gives the findings as text, for a test that expects a problem.
//
// Bars (status, tool and menu bars) with what they hold, and panels across the window's whole
// width or height, belong to its edge; any other child that meets the edge is a problem, unless
// it or a widget holding it is named in `atEdge`.
//
// Scroll areas, drop-down lists, spin boxes, line edits, progress bars and tab bars are checked
// as a whole: their insides are Qt's own and are not walked. `skip` names children (object
// names) that the check leaves out entirely, for a deliberate overlap: say why where you use it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

struct LayoutCheckOptions {
    QStringList skip = {};
    // Children (object names) that sit on the window's edge by design, with all they hold: say why
    // where you use it.
    QStringList atEdge = {};
};

// One line per problem; empty when the window is sound.
QStringList layoutProblems(const QWidget& window, const LayoutCheckOptions& options = {});

// Where the shown window is: its frame inside its screen's free area (what panels and docks
// leave), or, where it cannot be made that small, at its minimum size from the area's top or
// left edge, so that its title bar stays reachable. One line per problem.
QStringList screenProblems(const QWidget& window);

// Waits (with a deadline) until the shown window is exposed, adds a test failure per problem and
// saves the window's picture into the artifact folder under `name`.
void expectSoundLayout(QWidget& window, const QString& name, const LayoutCheckOptions& options = {});

// A picture drawn as it is shows clear colours; drawn disabled, as a grey silhouette, it shows
// none. Adds a test failure when the widget's picture does not look as `enabled` says.
void expectPictureLooks(const QWidget& widget, bool enabled, const QString& name);

// The folder for pictures of windows (TIRN_ARTIFACT_DIR, made when missing).
QString artifactFolder();

// "offscreen-pinned-x1", "xcb-system-x2", "xcb-system-x2-1366x768" (a screen other than the usual
// one, from TIRN_SCREEN): where the pictures of this run were taken.
QString displayVariant();

} // namespace testsupport
