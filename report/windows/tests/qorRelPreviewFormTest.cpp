// Tests of the in-house preview window: what it shows, the zoom box and the keyboard table driven by keys, page turning, printing every copy and the export's messages.
#include "report/windows/qorRelPreviewForm.h"

#include "InHouseRun.h"
#include "PrinterChoice.h"

#include "report/engine/ExportDocumentName.h"
#include "report/windows/PreviewScrollBox.h"

#include "ChildWidget.h"
#include "ModalAnswerer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <cmath>

using namespace report;
using report::testing::Dpi;
using report::testing::InHouseRun;
using testsupport::ModalAnswerer;
using testsupport::child;

namespace {

// Reads the label named "StatusPanel0". The tests compare its text with the page count
// ("Visualizando página 1 de 3") and with the export's outcome.
QString status(QWidget& window)
{
    return child<QLabel>(window, "StatusPanel0")->text();
}

// Reads the zoom box's text. Every check expects it as a whole percentage followed by " %", even
// when the zoom factor itself is fractional.
QString zoomText(QWidget& window)
{
    return child<QComboBox>(window, "ZoomEdit")->currentText();
}

// The window made active, so keys and focus changes reach it as a user's would.
void activate(QWidget& window)
{
    window.activateWindow();
    // Key clicks and focus checks in the tests rely on the window being active. If it never
    // becomes active the assertion fails and returns from this void helper at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Adds nothing to InHouseRun. The tests use its report system rs, its fake printer backend and its
// preview helper, which runs a lambda against the open preview window.
class PreviewFormTest : public InHouseRun {};

} // namespace

// Checks the state the preview opens in: 800x600, eleven toolbar buttons with captions and hints,
// six zoom items, the zoom index on the page-width item, page 1 of 3 in the status and page box,
// and a page image as wide as that zoom makes it.
TEST_F(PreviewFormTest, ShowsTheFirstPageAtThePageWidthWithItsToolbar)
{
    // Each button's caption keeps its '&' mnemonic, and its hint names the same Alt key. The
    // leading spaces in "  &S" are part of the expected text.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } toolbar[] = {
        {"SBPrint", "&I", "Imprimir (Alt+I)"},
        {"SBExport", "  &S", "Salvar (Alt+S)"},
        {"SBZoomIn", "&M", "Aumentar zoom (Alt+M)"},
        {"SBZoomOut", "&N", "Diminuir zoom (Alt+N)"},
        {"SBZoomPageWidth", "&L", "Largura da página (Alt+L)"},
        {"SBZoomPage", "&T", "Página inteira (Alt+T)"},
        {"SBFirstPage", "", "Primeira página (Ctrl + Home)"},
        {"SBPrevPage", "", "Página anterior (Ctrl + PageUp)"},
        {"SBNextPage", "", "Próxima página (Ctrl + PageDown)"},
        {"SBLastPage", "", "Última página (Ctrl + End)"},
        {"SBDone", "&Fechar", "Fechar"},
    };
    preview([&](TfqorRelPreviewForm& w) {
        EXPECT_EQ(w.objectName(), "fqorRelPreviewForm");
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Visualização do relatório "));
        EXPECT_EQ(w.size(), QSize(800, 600));
        for (const auto& b : toolbar) {
            auto* button = child<QToolButton>(w, b.name);
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint)) << b.name;
            // The comparison is true only for SBDone. So SBDone must be the one button without an
            // icon, and every other button must have one.
            EXPECT_EQ(button->icon().isNull(), QString(b.name) == "SBDone") << b.name;
        }
        auto* zoom = child<QComboBox>(w, "ZoomEdit");
        QStringList items;
        for (int i = 0; i < zoom->count(); ++i)
            items << zoom->itemText(i);
        EXPECT_EQ(items, QStringList({"100 %", "75 %", "50 %", "25 %", QString::fromUtf8("Largura da Página"),
                                      QString::fromUtf8("Página Inteira")}));
        EXPECT_EQ(zoom->width(), 111);
        EXPECT_EQ(child(w, "PageEdit")->width(), 36);
        EXPECT_EQ(w.ZoomIndex, 4);
        const double width = w.FilePreview1->ZoomPageWidthFactor();
        EXPECT_DOUBLE_EQ(w.FilePreview1->GetZoomFactor(), width);
        // The zoom box shows the fitted factor rounded to a whole percent. For example, a
        // page-width factor of 83.4 reads "83 %".
        EXPECT_EQ(zoomText(w), QString::number(std::lround(width)) + " %");
        EXPECT_EQ(status(w), QString::fromUtf8("Visualizando página 1 de 3"));
        EXPECT_EQ(child<QLineEdit>(w, "PageEdit")->text(), "1");
        EXPECT_EQ(child<QProgressBar>(w, "ProgressBar")->width(), 135);
        // The page fills the scroll box's width: its image is as wide as the page at that zoom.
        auto* box = child<TPreviewScrollBox>(w, "ScrollBox1");
        // The expected width is pixels per inch times 8.5 inches times the zoom, plus the ruler.
        // For example, at 96 ppi and a factor of 80: 96*8.5*0.8 = 652.8, rounded to 653, plus
        // RulerLeft.
        EXPECT_EQ(box->Page().width(),
                  std::lround(box->Metrics().PixelsPerInch * 8.5 * width / 100) + w.FilePreview1->RulerLeft());
    });
}

// Only tag 1 disables the export button among these rows. Whatever the tag, the window still opens
// at zoom index 4.
TEST_F(PreviewFormTest, TheReportSystemsTagChoosesTheExport)
{
    const struct {
        int tag;
        bool enabled;
    } rows[] = {{0, true}, {1, false}, {2, true}, {12, true}, {16, true}};
    for (const auto& row : rows) {
        // The tag is set on rs before each preview opens, and the window is expected to carry the
        // same value in w.Tag.
        rs.Tag = row.tag;
        preview([&](TfqorRelPreviewForm& w) {
            EXPECT_EQ(w.Tag, row.tag);
            EXPECT_EQ(child(w, "SBExport")->isEnabled(), row.enabled) << row.tag;
            EXPECT_EQ(w.ZoomIndex, 4);
        });
    }
}

// The rows run in order on one window, and each row's zoom-while-typing is the zoom the row before
// left. Reordering them breaks the expectations. Typed text applies only on Enter, Return or
// leaving the box; a pick from the list applies at once.
TEST_F(PreviewFormTest, TheZoomBoxAppliesAPickOrEnterAndLeavingNotEachKeystroke)
{
    preview([&](TfqorRelPreviewForm& w) {
        activate(w);
        auto* zoom = child<QComboBox>(w, "ZoomEdit");
        const double width = w.FilePreview1->ZoomPageWidthFactor();
        const double whole = w.FilePreview1->ZoomPageFactor();
        // The popup's list is a separate window. The click waits until it is exposed, then lands
        // on the centre of the item's cell, as a mouse pick would.
        const auto pick = [zoom](int item) {
            zoom->setFocus();
            zoom->showPopup();
            QAbstractItemView* list = zoom->view();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
            const QRect cell = list->visualRect(zoom->model()->index(item, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        };
        // Clears the box, then types one character at a time. After each character it checks the
        // zoom is still the earlier one, so a change made per keystroke is caught.
        const auto type = [zoom, &w](const QString& text, double zoomWhileTyping) {
            zoom->setFocus();
            zoom->lineEdit()->selectAll();
            QTest::keyClick(zoom->lineEdit(), Qt::Key_Backspace);
            for (QChar c : text) {
                QTest::keyClicks(zoom->lineEdit(), QString(c));
                EXPECT_DOUBLE_EQ(w.FilePreview1->GetZoomFactor(), zoomWhileTyping) << "after typing " << c.toLatin1();
            }
        };
        // "letters" leaves 25 and puts "25 %" back. "87,5" reads the comma as the decimal mark,
        // giving 87.5, shown as "88 %". 250 is held to 200 and 5 to 10. The zoom-in button adds 10
        // to the factor.
        const struct {
            const char* what;
            std::function<void()> act;
            double zoom;
            QString box;
        } rows[] = {
            {"150 and Enter", [&] { type("150", width); QTest::keyClick(zoom->lineEdit(), Qt::Key_Return); }, 150, "150 %"},
            {"25 % and leaving", [&] { type("25 %", 150); child(w, "PageEdit")->setFocus(); }, 25, "25 %"},
            {"letters", [&] { type("abc", 25); QTest::keyClick(zoom->lineEdit(), Qt::Key_Return); }, 25, "25 %"},
            {"87,5", [&] { type("87,5", 25); QTest::keyClick(zoom->lineEdit(), Qt::Key_Enter); }, 87.5, "88 %"},
            {"above the most", [&] { type("250", 87.5); QTest::keyClick(zoom->lineEdit(), Qt::Key_Return); }, 200, "200 %"},
            {"5", [&] { type("5", 200); QTest::keyClick(zoom->lineEdit(), Qt::Key_Return); }, 10, "10 %"},
            {"pick 75 %", [&] { pick(1); }, 75, "75 %"},
            {"pick whole page", [&] { pick(5); }, whole, QString::number(std::lround(whole)) + " %"},
            {"pick 100 %", [&] { pick(0); }, 100, "100 %"},
            // The page width picked again after a zoom by the buttons still applies.
            {"pick page width", [&] { pick(4); }, width, QString::number(std::lround(width)) + " %"},
            {"zoom in button", [&] { QTest::mouseClick(child(w, "SBZoomIn"), Qt::LeftButton); }, width + 10,
             QString::number(std::lround(width + 10)) + " %"},
            {"pick page width again", [&] { pick(4); }, width, QString::number(std::lround(width)) + " %"},
        };
        // SCOPED_TRACE names the row in any failure, since all rows share one lambda and one
        // window.
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            row.act();
            EXPECT_DOUBLE_EQ(w.FilePreview1->GetZoomFactor(), row.zoom);
            EXPECT_EQ(zoomText(w), row.box);
        }
    });
}

// A zoom typed into the box, delivered key by key to whatever has the focus as a user's keys
// are, is applied however the box is left; the page is then drawn at that zoom.
TEST_F(PreviewFormTest, ATypedZoomIsAppliedHoweverTheBoxIsLeft)
{
    // The enumerators index leaves[] for the trace text, so both lists must stay in the same
    // order.
    enum Leave { Return, KeypadEnter, Tab, ClickOnPage };
    const char* const leaves[] = {"Return", "keypad Enter", "Tab", "a click on the page"};
    // A zoom of -1 means "unchanged": letters, a lone "+" and an empty visit all keep the
    // page-width zoom. 300 is held to 200 and 5 to 10, as in the previous test.
    const struct {
        const char* typed; // nullptr: the item "50 %" picked from the list
        double zoom;       // -1: the zoom the page had
    } rows[] = {
        {"150 %", 150}, {"150", 150}, {"100 %", 100}, {"300", 200}, {"5", 10}, {"abc", -1}, {"+", -1}, {nullptr, 50},
        {"", -1}, // only visited: the fitted zoom is kept, not rounded to what the box reads
    };
    preview([&](TfqorRelPreviewForm& w) {
        activate(w);
        auto* zoom = child<QComboBox>(w, "ZoomEdit");
        auto* box = child<TPreviewScrollBox>(w, "ScrollBox1");
        // Sends the key to whatever widget has focus now rather than to a fixed widget. That way
        // Tab and the page click decide where later keys go. ASSERT_NE here returns only from the
        // lambda.
        const auto key = [&w](Qt::Key k, Qt::KeyboardModifiers held = {}) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, k, held);
        };
        // Types character by character into the current focus widget, like separate key presses.
        const auto type = [&w](const char* text) {
            for (const char* c = text; *c; ++c)
                QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*c)));
        };
        for (const auto& row : rows)
            for (Leave leave : {Return, KeypadEnter, Tab, ClickOnPage}) {
                SCOPED_TRACE(std::string(row.typed ? row.typed : "picked 50 %") + " left by " + leaves[leave]);
                // Every case starts from the page-width zoom, so before is the same fitted value
                // each time and the box shows its rounded form.
                w.SBZoomPageWidthClick();
                const double before = w.FilePreview1->GetZoomFactor();
                // The page width differs from every zoom the rows ask for, so each shows as a change.
                ASSERT_TRUE(before > 50 && before < 100 && std::lround(before) != 100);
                // Clicking the box's line edit gives it focus the way a user does; the assertion
                // checks that it did.
                QTest::mouseClick(zoom->lineEdit(), Qt::LeftButton);
                ASSERT_TRUE(zoom->hasFocus());
                if (row.typed) {
                    // Ctrl+A selects the whole text, so the typed characters replace it. With the
                    // empty row the selection is simply left as it is before leaving.
                    key(Qt::Key_A, Qt::ControlModifier);
                    if (*row.typed) {
                        type(row.typed);
                        // While editing, the box holds exactly what was typed, not a reformatted
                        // percentage.
                        EXPECT_EQ(zoomText(w).toStdString(), row.typed);
                    }
                    EXPECT_DOUBLE_EQ(w.FilePreview1->GetZoomFactor(), before) << "applied while typing";
                } else {
                    // Item 2 of the list is "50 %". This is the row whose typed text is nullptr.
                    zoom->showPopup();
                    QAbstractItemView* list = zoom->view();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualRect(zoom->model()->index(2, 0)).center());
                }
                switch (leave) {
                case Return: key(Qt::Key_Return); break;
                case KeypadEnter: key(Qt::Key_Enter, Qt::KeypadModifier); break;
                case Tab: key(Qt::Key_Tab); break;
                case ClickOnPage: QTest::mouseClick(box->PageImage(), Qt::LeftButton, {}, QPoint(40, 40)); break;
                }
                // For the -1 rows the expected zoom is the fitted page-width factor itself, not
                // the whole number the box shows.
                const double expected = row.zoom < 0 ? before : row.zoom;
                EXPECT_DOUBLE_EQ(w.FilePreview1->GetZoomFactor(), expected);
                // Once left, the box is rewritten as the rounded zoom. For example, 87.5 becomes
                // "88 %" and a fitted 83.4 becomes "83 %".
                EXPECT_EQ(zoomText(w).toStdString(), std::to_string(std::lround(expected)) + " %");
                // Drawn at that zoom: the page is 8.5 inches wide, right of the ruler.
                const int width = static_cast<int>(std::lround(box->Metrics().PixelsPerInch * 8.5 * expected / 100))
                                  + w.FilePreview1->RulerLeft();
                EXPECT_EQ(box->PageImage()->width(), width);
                // Page() is in device pixels, so on a display with a devicePixelRatio of 2 it is
                // twice the widget's width.
                EXPECT_EQ(box->Page().width(), std::lround(width * box->devicePixelRatio()));
                if (leave == ClickOnPage) {
                    // The page took the focus: a later key is not typed into the box.
                    EXPECT_FALSE(zoom->hasFocus());
                    // A digit sent to the focused page must leave the box's text as it was.
                    key(Qt::Key_7);
                    EXPECT_EQ(zoomText(w).toStdString(), std::to_string(std::lround(expected)) + " %");
                }
            }
    });
}

// One key table is checked against four focus targets: the page box, the zoom box's editor, the
// scroll box after a click, and the window itself. Each row gives the expected scroll move, the
// page shown and whether the table consumed the key.
TEST_F(PreviewFormTest, TheKeyboardTableScrollsAndTurnsPages)
{
    enum Start { Middle, Page2 };
    const auto Ctrl = Qt::ControlModifier;
    const auto CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Expected moves: steps of a page (the scroll box's height or width) or a line (the bar's step);
    // Top and Bottom are the ends of the range; a page turn shows the page scrolled to the top.
    enum Move { None, PageUp, PageDown, LineUp, LineDown, Top, Bottom, LineLeft, LineRight, PageLeft, PageRight };
    // move indexes expectV and expectH, so the Move enumerators must stay in the order of those
    // two arrays.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers held;
        Start start;
        Move move;
        int page;
        bool consumed;
    } rows[] = {
        {Qt::Key_PageUp, {}, Middle, PageUp, 1, true},
        {Qt::Key_PageDown, {}, Middle, PageDown, 1, true},
        {Qt::Key_PageDown, Ctrl, Middle, Top, 2, true},
        {Qt::Key_PageUp, Ctrl, Page2, Top, 1, true},
        {Qt::Key_PageUp, CtrlShift, Page2, None, 2, false},
        {Qt::Key_Home, {}, Middle, Top, 1, true},
        {Qt::Key_End, {}, Middle, Bottom, 1, true},
        {Qt::Key_Home, Ctrl, Page2, Top, 1, true},
        {Qt::Key_End, Ctrl, Middle, Top, 3, true},
        {Qt::Key_Up, {}, Middle, LineUp, 1, true},
        {Qt::Key_Up, Ctrl, Middle, LineUp, 1, true},
        {Qt::Key_Down, {}, Middle, LineDown, 1, true},
        {Qt::Key_Down, Ctrl, Middle, LineDown, 1, true},
        {Qt::Key_Down, CtrlShift, Middle, None, 1, false},
        {Qt::Key_Down, Qt::AltModifier, Middle, None, 1, false},
        {Qt::Key_Left, {}, Middle, None, 1, false},
        {Qt::Key_Right, {}, Middle, None, 1, false},
        {Qt::Key_Left, Ctrl, Middle, LineLeft, 1, true},
        {Qt::Key_Right, Ctrl, Middle, LineRight, 1, true},
        {Qt::Key_Left, CtrlShift, Middle, PageLeft, 1, true},
        {Qt::Key_Right, CtrlShift, Middle, PageRight, 1, true},
        {Qt::Key_Right, Qt::ShiftModifier, Middle, None, 1, false},
    };
    preview([&](TfqorRelPreviewForm& w) {
        activate(w);
        auto* box = child<TPreviewScrollBox>(w, "ScrollBox1");
        auto* pageEdit = child<QLineEdit>(w, "PageEdit");
        // Zoomed so the page is taller and wider than the box.
        w.FilePreview1->SetZoomFactor(200);
        QScrollBar* v = box->verticalScrollBar();
        QScrollBar* h = box->horizontalScrollBar();
        // These guards keep every expected step inside the range. From the middle, a page step of
        // the box's height, or a line step, lands neither below 0 nor above the maximum.
        ASSERT_GT(v->maximum(), 2 * box->height());
        ASSERT_GT(h->maximum(), 4 * h->singleStep());
        auto* zoomEdit = child<QComboBox>(w, "ZoomEdit")->lineEdit();
        // The page, once clicked, has the focus: the table holds there too.
        for (QWidget* target : {static_cast<QWidget*>(pageEdit), static_cast<QWidget*>(zoomEdit),
                                static_cast<QWidget*>(box), static_cast<QWidget*>(&w)}) {
            auto* edit = qobject_cast<QLineEdit*>(target);
            for (const auto& row : rows) {
                // QTest::toString returns a new[] buffer that the caller owns. unique_ptr<char[]>
                // frees it at the end of the row.
                const std::unique_ptr<char[]> key(QTest::toString(row.key));
                SCOPED_TRACE(key.get() + std::string(" held ") + std::to_string(row.held.toInt()) + " in "
                             + target->objectName().toStdString());
                // Each row starts from page 1 (or page 2) with both bars at the middle of their
                // ranges. Every move is measured from v0 and h0.
                w.SBFirstPageClick();
                if (row.start == Page2)
                    w.SBNextPageClick();
                v->setValue(v->maximum() / 2);
                h->setValue(h->maximum() / 2);
                const int v0 = v->value(), h0 = h->value();
                // Clicking the page gives it focus, so the keys reach the page and not the
                // window's last focus.
                if (target == box)
                    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().center());
                if (edit) {
                    edit->setFocus();
                    edit->setCursorPosition(row.key == Qt::Key_Left ? 1 : 0);
                }
                QTest::keyClick(target, row.key, row.held);
                const int vLine = v->singleStep(), hLine = h->singleStep();
                // Top and Bottom are 0 and the maximum. A page turn also maps to Top, since the
                // new page shows scrolled to the top. Only the horizontal moves change h0.
                const int expectV[] = {v0, v0 - box->height(), v0 + box->height(), v0 - vLine, v0 + vLine, 0, v->maximum(),
                                       v0, v0, v0, v0};
                const int expectH[] = {h0, h0, h0, h0, h0, h0, h0, h0 - hLine, h0 + hLine, h0 - box->width(), h0 + box->width()};
                EXPECT_EQ(w.FilePreview1->CurrentPage, row.page);
                // The clamp mirrors the scroll bar's own range, so an expected step past an end
                // compares with the end.
                EXPECT_EQ(v->value(), std::clamp(expectV[row.move], 0, v->maximum()));
                // A page turn keeps the horizontal position.
                EXPECT_EQ(h->value(), std::clamp(expectH[row.move], 0, h->maximum()));
                // A plain Left or Right the table leaves alone still moves the box's cursor.
                if (edit && !row.consumed && row.held == Qt::NoModifier) {
                    // Only plain, unconsumed keys are checked here. Keys held with a modifier may
                    // do other things in a line edit.
                    EXPECT_EQ(edit->cursorPosition(), row.key == Qt::Key_Left ? 0 : 1);
                }
            }
        }
    });
}

// The rows run in order. Next on the last page stays on 3. Letters and a page beyond the count
// keep the current page. Typing 2 and moving focus away applies it without Return.
TEST_F(PreviewFormTest, TheButtonsAndThePageBoxTurnPages)
{
    preview([&](TfqorRelPreviewForm& w) {
        activate(w);
        auto* pageEdit = child<QLineEdit>(w, "PageEdit");
        auto* v = child<TPreviewScrollBox>(w, "ScrollBox1")->verticalScrollBar();
        const auto typePage = [&](const QString& text) {
            pageEdit->setFocus();
            pageEdit->selectAll();
            QTest::keyClicks(pageEdit, text);
            QTest::keyClick(pageEdit, Qt::Key_Return);
        };
        const struct {
            const char* what;
            std::function<void()> act;
            int page;
        } rows[] = {
            {"next", [&] { QTest::mouseClick(child(w, "SBNextPage"), Qt::LeftButton); }, 2},
            {"last", [&] { QTest::mouseClick(child(w, "SBLastPage"), Qt::LeftButton); }, 3},
            {"next on the last", [&] { QTest::mouseClick(child(w, "SBNextPage"), Qt::LeftButton); }, 3},
            {"previous", [&] { QTest::mouseClick(child(w, "SBPrevPage"), Qt::LeftButton); }, 2},
            {"first", [&] { QTest::mouseClick(child(w, "SBFirstPage"), Qt::LeftButton); }, 1},
            {"typed 3", [&] { typePage("3"); }, 3},
            {"typed letters", [&] { typePage("x"); }, 3},
            {"typed beyond", [&] { typePage("9"); }, 3},
            {"typed 2 and left", [&] { pageEdit->setFocus(); pageEdit->selectAll(); QTest::keyClicks(pageEdit, "2");
                                       child(w, "ZoomEdit")->setFocus(); }, 2},
        };
        // At 150 % the page is scrollable. Each row first sets the vertical bar to 40 before
        // acting.
        w.FilePreview1->SetZoomFactor(150);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            v->setValue(40);
            row.act();
            EXPECT_EQ(w.FilePreview1->CurrentPage, row.page);
            EXPECT_EQ(pageEdit->text(), QString::number(row.page));
            EXPECT_EQ(status(w), QString::fromUtf8("Visualizando página %1 de 3").arg(row.page));
            // The page's own ink shows where its box is: page n's box is n inches down.
            const QImage& page = child<TPreviewScrollBox>(w, "ScrollBox1")->Page();
            // Ink is measured inside the page with the rulers and edges cut off, and 1.5 is the
            // 150 % zoom. For page 2 at 96 ppi the ink's bottom is RulerTop + 2.5*1.5*96 =
            // RulerTop + 360, within 3 pixels.
            EXPECT_NEAR(report::testing::InkOf(page, page.rect().adjusted(25, 25, -3, -3)).bottom(),
                        w.FilePreview1->RulerTop() + (row.page + 0.5) * 1.5 * child<TPreviewScrollBox>(w, "ScrollBox1")->Metrics().PixelsPerInch, 3);
        }
    });
}

// Each row sets the printer's copy limit, the report's copies, and whether the print window shows.
// When the printer can make fewer copies than asked, one job per copy is expected: {1,1,"2"} gives
// two jobs, while {5,1,"4"} gives one job carrying four copies.
TEST_F(PreviewFormTest, PrintingFromThePreviewDeliversEveryCopy)
{
    const struct {
        int maxCopies;
        int copies;
        bool setupWindow;
        const char* typedCopies; // in the print window
        std::size_t jobs;
        int arrived;
    } rows[] = {
        {1, 3, false, nullptr, 3, 3},  // the printer makes one: the stream is played once per copy
        {99, 3, false, nullptr, 1, 3}, // the printer makes them
        {1, 1, true, "2", 2, 2},
        {5, 1, true, "4", 1, 4},
        {1, 2, true, "1", 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.maxCopies) + " " + std::to_string(row.copies));
        // Jobs are cleared and the device reset each row, so the job count and the copy limit
        // apply to this row alone.
        fake->jobs.clear();
        fake->printers.front().capabilities.maxCopies = row.maxCopies;
        ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
        rs.SystemPrinter.Copies = row.copies;
        // This option decides whether the print button shows fqorRelSetupForm before printing.
        if (row.setupWindow)
            rs.SystemSetups.include(ssAllowPreviewSetup);
        else
            rs.SystemSetups.exclude(ssAllowPreviewSetup);
        preview([&](TfqorRelPreviewForm& w) {
            // The answerer handles modal windows by object name as they open. A pending count of 0
            // means every expected window appeared.
            ModalAnswerer answer;
            if (row.setupWindow)
                answer.expect("fqorRelSetupForm", [&](QWidget* setup) {
                    auto* copies = child<QLineEdit>(*setup, "CopiesED");
                    EXPECT_EQ(copies->text(), QString::number(row.copies));
                    copies->setText(row.typedCopies);
                    ModalAnswerer::clickChild(setup, "OKBB");
                });
            // The copies typed in the window replace the report's. With {1,2,"1"} only one copy
            // arrives, not two.
            QTest::mouseClick(child(w, "SBPrint"), Qt::LeftButton);
            EXPECT_EQ(answer.pending(), 0);
        });
        ASSERT_EQ(fake->jobs.size(), row.jobs);
        EXPECT_EQ(arrivedCopies(), row.arrived);
        // Every entry boxRows() reports must read Dpi, 2*Dpi, 3*Dpi, so every delivered copy
        // carries the same rows.
        for (const auto& pages : boxRows())
            EXPECT_EQ(pages, (std::vector<int>{Dpi, 2 * Dpi, 3 * Dpi}));
    }
}

// The print window's "Impressora" opens the printer window, which the windows library installed
// by itself: the report is printed afresh on the printer chosen there, and only there.
TEST_F(PreviewFormTest, ThePrinterChosenThroughThePrintWindowGetsTheReport)
{
    // The added printer uses the same Dpi as the default. Its rows can then be compared with the
    // same numbers, and only the device name tells the printers apart.
    fake->add("Ink", "DeskJet", {"USB1:"}).dpi = Dpi;
    ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
    preview([&](TfqorRelPreviewForm& w) {
        ModalAnswerer answer;
        answer.expect("fqorRelSetupForm", [&](QWidget* setup) {
            EXPECT_EQ(child<QLabel>(*setup, "PrinterLabel")->text().toStdString(), "Laser on LPT1:");
            // The printer window is modal too: it is answered once this answer has returned.
            QTimer::singleShot(0, setup, [setup] {
                // The setup window's printer button opens the modal PrinterSetupForm. The label is
                // checked after it returns, to see the chosen printer.
                ModalAnswerer::clickChild(setup, "SetupBB");
                EXPECT_EQ(child<QLabel>(*setup, "PrinterLabel")->text().toStdString(), "Ink on USB1:");
                ModalAnswerer::clickChild(setup, "OKBB");
            });
        });
        answer.expect("PrinterSetupForm", [](QWidget* printers) { report::testing::ChoosePrinter(*printers, "Ink"); });
        QTest::mouseClick(child(w, "SBPrint"), Qt::LeftButton);
        // The print window opens first and the printer window second, nested inside it.
        EXPECT_EQ(answer.seen().join(" ").toStdString(), "fqorRelSetupForm PrinterSetupForm");
    });
    // Exactly one job, and on Ink: the default Laser printer gets nothing.
    ASSERT_EQ(fake->jobs.size(), 1u);
    EXPECT_EQ(fake->jobs[0]->printer.device, "Ink");
    EXPECT_EQ(boxRows(), (std::vector<std::vector<int>>{{Dpi, 2 * Dpi, 3 * Dpi}}));
}

TEST_F(PreviewFormTest, WithoutPrintingAllowedOrWithTheWindowCancelledNothingPrints)
{
    rs.SystemOptions.exclude(soAllowPrintFromPreview);
    preview([&](TfqorRelPreviewForm& w) { QTest::mouseClick(child(w, "SBPrint"), Qt::LeftButton); });
    rs.SystemOptions.include(soAllowPrintFromPreview);
    preview([&](TfqorRelPreviewForm& w) {
        ModalAnswerer answer;
        answer.click("fqorRelSetupForm", "CancelBB");
        QTest::mouseClick(child(w, "SBPrint"), Qt::LeftButton);
        EXPECT_EQ(answer.seen(), QStringList{"fqorRelSetupForm"});
    });
    EXPECT_TRUE(fake->jobs.empty());
}

// With soPreviewModal, rs.Execute does not return until the preview closes. The window is
// therefore handled by the answerer as it opens, and the checks after Execute see the finished
// state.
TEST_F(PreviewFormTest, AModalPreviewIsAwaitedAndItsStreamReleasedWhenItCloses)
{
    rs.SystemOptions.include(soPreviewModal);
    ModalAnswerer answer;
    bool sawPages = false;
    answer.expect("fqorRelPreviewForm", [&](QWidget* window) {
        auto& w = static_cast<TfqorRelPreviewForm&>(*window);
        // Read before SBDone, because closing stops the preview from showing its pages.
        sawPages = w.FilePreview1->Showing() && w.FilePreview1->GetPageCount() == 3;
        QTest::mouseClick(child(w, "SBDone"), Qt::LeftButton);
        EXPECT_TRUE(w.PreviewDone);
        EXPECT_FALSE(w.FilePreview1->Showing());
    });
    rs.Execute();
    EXPECT_TRUE(sawPages);
    EXPECT_EQ(answer.pending(), 0);
    // Once the modal preview returns, no temporary files remain.
    EXPECT_TRUE(tempFiles().isEmpty());
}

// ---- export: what the window says ----

// Types the name as a user would and presses Save.
void typeName(QFileDialog* save, const QString& name)
{
    // QFileDialog's widget-based form names its file name editor "fileNameEdit". The assertion
    // fails if the dialog has no such child.
    auto* edit = save->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // accept() is virtual, so QFileDialog's own handling of the typed name still runs despite the
    // cast to QDialog.
    static_cast<QDialog*>(save)->accept();
}

class PreviewExportTest : public InHouseRun {
protected:
    // Exports through the save window, which is answered with the file type and name.
    void saveAs(TfqorRelPreviewForm& w, ModalAnswerer& answer, int filterIndex, const QString& name)
    {
        answer.expect("dlgSalvarComo", [filterIndex, name](QWidget* window) {
            auto* save = static_cast<QFileDialog*>(window);
            // filterIndex counts from 1: filter 2 selects nameFilters()[1]. An index past the end
            // gives an empty filter name.
            save->selectNameFilter(save->nameFilters().value(filterIndex - 1));
            typeName(save, name);
        });
        QTest::mouseClick(child(w, "SBExport"), Qt::LeftButton);
    }
};

// Each tag's row lists the file types offered, in order, with the first preselected. No answerer
// is set for tags 0, 3 and 14, so their export click is expected to open no window.
TEST_F(PreviewExportTest, TheSaveWindowOffersTheTagsFileTypes)
{
    const struct {
        int tag;
        QStringList filters;
    } rows[] = {
        {2, {"Arquivo RTF (*.rtf)"}},
        {4, {"Arquivo HTML (*.htm)"}},
        {6, {"Arquivo RTF (*.rtf)", "Arquivo HTML (*.htm)"}},
        {8, {QString::fromUtf8("Arquivo Binário (*.rpt)")}},
        {10, {"Arquivo RTF (*.rtf)", QString::fromUtf8("Arquivo Binário (*.rpt)")}},
        {12, {"Arquivo HTML (*.htm)", QString::fromUtf8("Arquivo Binário (*.rpt)")}},
        {16, {"Arquivo RTF (*.rtf)", "Arquivo HTML (*.htm)", QString::fromUtf8("Arquivo Binário (*.rpt)")}},
    };
    for (const auto& row : rows) {
        rs.Tag = row.tag;
        preview([&](TfqorRelPreviewForm& w) {
            ModalAnswerer answer;
            answer.expect("dlgSalvarComo", [&](QWidget* window) {
                auto* save = static_cast<QFileDialog*>(window);
                EXPECT_EQ(save->nameFilters(), row.filters) << row.tag;
                EXPECT_EQ(save->selectedNameFilter(), row.filters.front());
                EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
                save->reject();
            });
            QTest::mouseClick(child(w, "SBExport"), Qt::LeftButton);
            EXPECT_EQ(answer.pending(), 0);
        });
    }
    // Without a kind the button does nothing.
    for (int tag : {0, 3, 14}) {
        rs.Tag = tag;
        preview([&](TfqorRelPreviewForm& w) { QTest::mouseClick(child(w, "SBExport"), Qt::LeftButton); });
    }
}

TEST_F(PreviewExportTest, TheFileGetsTheExtensionOfTheChosenType)
{
    // The chosen type's extension replaces whatever was typed. "recibo.txt" as the binary type
    // becomes "recibo.rpt". The dot in folder "a.b" is not read as an extension, and tag 6's
    // second type is HTML.
    const struct {
        int tag;
        int filter;
        const char* typed;
        const char* written;
    } rows[] = {
        {12, 2, "recibo", "recibo.rpt"},
        {12, 2, "recibo.txt", "recibo.rpt"},
        {12, 1, "recibo.txt", "recibo.htm"},
        {16, 3, "a.b/recibo", "a.b/recibo.rpt"},
        {6, 2, "recibo.rtf", "recibo.htm"},
    };
    // Makes the folder for the "a.b/recibo" row, so that row's file can be written.
    std::filesystem::create_directory(out / "a.b");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        rs.Tag = row.tag;
        preview([&](TfqorRelPreviewForm& w) {
            ModalAnswerer answer;
            saveAs(w, answer, row.filter, QString::fromStdString((out / row.typed).string()));
            EXPECT_EQ(answer.pending(), 0);
            EXPECT_EQ(status(w), QString::fromUtf8("O  foi salvo com sucesso."));
        });
        EXPECT_TRUE(std::filesystem::exists(out / row.written));
        // Only the renamed file is written, not one under the typed name as well.
        EXPECT_FALSE(std::filesystem::exists(out / row.typed));
        std::filesystem::remove(out / row.written);
    }
}

// The four rows share one tag and one document name. A failed work file or a blocking folder give
// an error message and "não foi salvo". Declining to overwrite leaves the status as it was;
// replacing says success and overwrites the old file.
TEST_F(PreviewExportTest, SuccessIsSaidOnlyWhenTheFileWasWritten)
{
    rs.Tag = 16;
    ExportDocumentName = "recibo";
    const std::string existing = out.write("velho.rtf", "old").string();
    // A folder named pasta.htm sits where the HTML export of "pasta" would be written.
    std::filesystem::create_directory(out / "pasta.htm");
    const struct {
        const char* what;
        int filter;
        const char* name;
        std::function<void(ModalAnswerer&)> answers;
        const char* status;
        const char* message;
    } rows[] = {
        {"no work file", 1, "novo", [](ModalAnswerer& a) { a.click("FormMensagem", "btn_OK"); },
         "O recibo não foi salvo.", "Error initializing work file"},
        {"a folder in the way", 2, "pasta", [](ModalAnswerer& a) { a.click("FormMensagem", "btn_OK"); },
         "O recibo não foi salvo.", "pasta.htm"},
        {"kept", 1, "velho", [](ModalAnswerer& a) { a.click("FormMensagem", "btn_No"); }, "", "velho.rtf"},
        {"replaced", 1, "velho", [](ModalAnswerer& a) { a.click("FormMensagem", "btn_Yes"); },
         "O recibo foi salvo com sucesso.", "velho.rtf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        preview([&](TfqorRelPreviewForm& w) {
            const QString before = status(w);
            // The outputs' work files are made in the temporary folder: a file there stops them.
            if (QString(row.what) == "no work file")
                qputenv("TMPDIR", temp.write("not-a-folder", "").string().c_str());
            ModalAnswerer answer;
            answer.expect("dlgSalvarComo", [&](QWidget* window) {
                auto* save = static_cast<QFileDialog*>(window);
                save->selectNameFilter(save->nameFilters().value(row.filter - 1));
                typeName(save, QString::fromStdString((out / row.name).string()));
            });
            row.answers(answer);
            QTest::mouseClick(child(w, "SBExport"), Qt::LeftButton);
            // TMPDIR is restored right after the click, so the later rows get a working temporary
            // folder.
            qputenv("TMPDIR", QByteArray::fromStdString(temp.path().string()));
            EXPECT_EQ(answer.pending(), 0);
            // The save window, then the message.
            ASSERT_EQ(answer.texts().size(), 2);
            // The second text is the message box. It must contain the row's message, such as the
            // error or the file name.
            EXPECT_TRUE(answer.texts().back().contains(row.message)) << answer.texts().back().toStdString();
            // An empty expected status means the status must be unchanged from before the export.
            EXPECT_EQ(status(w), *row.status ? QString::fromUtf8(row.status) : before);
        });
    }
    // The failed first row must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(out / "novo.rtf"));
    // The "replaced" row overwrote velho.rtf, so its contents are no longer "old".
    EXPECT_NE(testsupport::readFile(existing), "old");
    // The document name is global. Clearing it keeps later tests from seeing "recibo".
    ExportDocumentName.clear();
}
