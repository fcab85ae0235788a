// Behaviour of the colour button: release edges, repeat clicks, groups, double clicks, glyphs.
#include "foundation/ColorButton.h"
#include "foundation/GlyphCache.h"
#include "foundation/MessageArt.h"

#include "TestWait.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace foundation;
using namespace std::chrono_literals;

namespace {

// Owns every button it adds through the 200x100 window, so the buttons are destroyed with the
// Host. The window stays hidden unless a test shows it.
struct Host {
    QWidget window;
    Host() { window.resize(200, 100); }
    // Each button is placed at x, y 0, with a grey face, and shown. A new button is 25x25, so the
    // offsets of 30 used by the group tests leave a gap between buttons.
    TColorButton* add(int x = 0)
    {
        auto* b = new TColorButton(&window);
        b->move(x, 0);
        b->SetColor(RGB(180, 180, 180));
        b->show();
        return b;
    }
};

void clicksOf(TColorButton* b, int& counter)
{
    // The counter is captured by reference, so it must outlive every click the button can still
    // emit. Using the button as the context object drops the connection when the button is
    // destroyed.
    QObject::connect(b, &QAbstractButton::clicked, b, [&counter] { ++counter; });
}

// Pumps events for a while, for checks that something does not happen.
void idle(std::chrono::milliseconds span)
{
    // The predicate never holds, so waitUntil always runs the whole span; its result is ignored.
    testsupport::waitUntil([] { return false; }, span);
}

// A solid picture of the given size. The default ground, 128,128,0, is the colour that
// DrawTransparentBitmap leaves unpainted when given clOlive, so these pictures have no visible
// ink.
QImage glyphImage(int width, int height, QRgb ground = qRgb(128, 128, 0))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

} // namespace

// Several defaults are read at once. The size is 25x25. The face colour is taken from the parent
// form's Window palette colour. The margin is -1, and SetMargin keeps -1 for -2 but stores 3.
TEST(ColorButton, DefaultsOfANewButton)
{
    QWidget form;
    TColorButton b(&form);
    EXPECT_EQ(b.size(), QSize(25, 25));
    EXPECT_EQ(b.Style(), bsNew);
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_EQ(b.Margin(), -1);
    EXPECT_EQ(b.Options(), unsigned(boShowMouseFocus | boDitherPattern | boAutoBlackWhiteText));
    EXPECT_EQ(b.Color(), FromQColor(form.palette().color(QPalette::Window)));
    TColorButton inner(&b); // owned by a button, not a form: black until set
    EXPECT_EQ(inner.Color(), clBlack);
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), -1);
    b.SetMargin(3);
    EXPECT_EQ(b.Margin(), 3);
}

// The button is pressed at 5,5 each time, and the release point decides the click.
TEST(ColorButton, ReleaseAtTheBottomEdgeStillClicks)
{
    Host host;
    TColorButton* b = host.add();
    int clicks = 0;
    clicksOf(b, clicks);
    struct Case {
        QPoint release;
        int clicks;
    };
    // The button is 25x25, so valid coordinates are 0..24. A release at y 25, one row past the
    // bottom, still clicks, but y 26 does not. x 25, one column past the right edge, and x -1 do
    // not click either.
    const Case cases[] = {{{5, 25}, 1}, {{5, 24}, 1}, {{25, 5}, 0}, {{5, 26}, 0}, {{-1, 5}, 0}};
    for (const Case& c : cases) {
        clicks = 0;
        QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
        EXPECT_EQ(b->State(), bsDown);
        QTest::mouseRelease(b, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(clicks, c.clicks) << c.release.x() << "," << c.release.y();
        // The state comes back to bsUp after every release, whether or not it clicked.
        EXPECT_EQ(b->State(), bsUp);
    }
}

// While held, leaving the button shows it up, and returning shows it down. The return point 5,25
// lies on the bottom row that the release test accepts as inside.
TEST(ColorButton, DraggingOffAndBackChangesTheState)
{
    Host host;
    TColorButton* b = host.add();
    QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(b, {40, 5});
    EXPECT_EQ(b->State(), bsUp);
    QTest::mouseMove(b, {5, 25});
    EXPECT_EQ(b->State(), bsDown);
    // Releasing ends the press, so the window is not left with a held button.
    QTest::mouseRelease(b, Qt::LeftButton, {}, {5, 5});
}

// Holding a repeatable button emits clicks from a timer. The first click comes after a long delay,
// and later clicks come at a shorter interval.
TEST(ColorButton, RepeatableButtonClicksWhileHeld)
{
    Host host;
    TColorButton* b = host.add();
    b->SetOptions(b->Options() | boRepeatable);
    int clicks = 0;
    clicksOf(b, clicks);
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks >= 1; }));
    // The first repeat click needs at least 495 ms from the press.
    EXPECT_GE(clock.elapsed(), 495);
    const qint64 first = clock.elapsed();
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks >= 3; }));
    // 190 rather than 200 leaves room for timer slack.
    EXPECT_GE(clock.elapsed() - first, 190); // two more at 100 ms each

    // The first 350 ms allow at most one extra click. The following 250 ms must bring none.
    QTest::mouseMove(b, {60, 5}); // dragged off: no clicks
    const int off = clicks;
    idle(350ms);
    EXPECT_LE(clicks, off + 1); // a tick already queued may still land
    const int settled = clicks;
    idle(250ms);
    EXPECT_EQ(clicks, settled);

    QTest::mouseMove(b, {5, 5}); // back over the button: clicking resumes
    // Repeating resumes without a new press once the pointer is back over the button.
    ASSERT_TRUE(testsupport::waitUntil([&] { return clicks >= settled + 2; }));
    const int before = clicks;
    QTest::mouseRelease(b, Qt::LeftButton, {}, {5, 5});
    // The release itself emits exactly one click.
    EXPECT_EQ(clicks, before + 1);
    idle(300ms);
    EXPECT_EQ(clicks, before + 1); // the timer stopped with the release
}

// The button is deleted while still held, so its repeat timer must die with it. The 700 ms idle is
// longer than the 495 ms first delay, yet no click arrives.
TEST(ColorButton, RepeatTimerNeverReachesADestroyedButton)
{
    Host host;
    TColorButton* b = host.add();
    b->SetOptions(b->Options() | boRepeatable);
    int clicks = 0;
    clicksOf(b, clicks);
    QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
    delete b;
    idle(700ms);
    EXPECT_EQ(clicks, 0);

    // A handler that destroys its own button from a repeat click.
    TColorButton* c = host.add();
    c->SetOptions(c->Options() | boRepeatable);
    QPointer<TColorButton> watch(c);
    // deleteLater defers destruction to the event loop, so the click emission that asked for it
    // finishes first.
    QObject::connect(c, &QAbstractButton::clicked, c, [c] { c->deleteLater(); });
    QTest::mousePress(c, Qt::LeftButton, {}, {5, 5});
    ASSERT_TRUE(testsupport::waitUntil([&] { return watch.isNull(); }));
    // The idle gives any stray repeat event time to reach the deleted button. The check is that
    // nothing happens.
    idle(300ms);
}

// Buttons a, b and c share group 1. The outsider is down in group 2 to show that groups do not
// affect each other.
TEST(ColorButton, GroupDownAndUpRules)
{
    Host host;
    TColorButton* a = host.add(0);
    TColorButton* b = host.add(30);
    TColorButton* c = host.add(60);
    for (auto* x : {a, b, c})
        x->SetGroupIndex(1);
    TColorButton* outsider = host.add(90);
    outsider->SetGroupIndex(2);
    outsider->SetDown(true);

    QTest::mouseClick(a, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), bsExclusive);
    // Clicking the down button without AllowAllUp leaves it down, and it is drawn down.
    QTest::mouseClick(a, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), bsExclusive);
    // This is the picture of a down button that could not be clicked up.
    const QImage stillDown = a->grab().toImage();
    QTest::mouseClick(b, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_TRUE(b->Down());
    // All buttons share size, colour and an empty caption, so b's down face must equal a's pixel
    // for pixel.
    EXPECT_EQ(b->grab().toImage(), stillDown);
    EXPECT_TRUE(outsider->Down()); // another group is untouched

    // AllowAllUp is shared through the group; then the down button comes up when clicked.
    c->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());
    EXPECT_TRUE(b->AllowAllUp());
    QTest::mouseClick(b, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), bsUp);

    // Without a group a button cannot be down.
    TColorButton* loose = host.add(120);
    // Group index 0 means no group, so SetDown(true) is ignored.
    loose->SetDown(true);
    EXPECT_FALSE(loose->Down());
}

// A double click on a grouped button is reported because its first click has already put it down.
// The plain button never goes down, so it never reports one.
TEST(ColorButton, DoubleClickEventOnlyWhenDown)
{
    Host host;
    TColorButton* grouped = host.add(0);
    grouped->SetGroupIndex(3);
    TColorButton* plain = host.add(30);
    int groupedDouble = 0, plainDouble = 0;
    QObject::connect(grouped, &TColorButton::doubleClicked, [&] { ++groupedDouble; });
    QObject::connect(plain, &TColorButton::doubleClicked, [&] { ++plainDouble; });
    // What the window system delivers for a double click: press, release, double click, release.
    for (auto* b : {grouped, plain}) {
        QTest::mouseClick(b, Qt::LeftButton, {}, {5, 5});
        QTest::mouseDClick(b, Qt::LeftButton, {}, {5, 5});
        QTest::mouseRelease(b, Qt::LeftButton, {}, {5, 5});
    }
    EXPECT_EQ(groupedDouble, 1);
    EXPECT_EQ(plainDouble, 0);
}

// The window is shown so that the later shortcut reaches the button.
TEST(ColorButton, HotTrackingAndAccelerator)
{
    Host host;
    host.window.show();
    TColorButton* b = host.add();
    b->resize(80, 25);
    b->SetCaption("&Enviar");
    QEnterEvent enter({5, 5}, {5, 5}, {5, 5});
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->MouseInControl());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->MouseInControl());
    // With every option cleared, entering no longer marks the mouse as in the control.
    b->SetOptions(0);
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_FALSE(b->MouseInControl());

    int clicks = 0;
    clicksOf(b, clicks);
    // The window must be active before the Alt+E key press, which comes from the & in the caption,
    // can trigger the button.
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    QTest::keyClick(&host.window, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    // A disabled button ignores its accelerator.
    b->setEnabled(false);
    QTest::keyClick(&host.window, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

// The glyph count follows the bitmap's shape. A 64x16 bitmap holds four squares, so the count is
// 4. An 80x16 bitmap would hold five, and the count falls to 1. A 50x16 bitmap keeps the count of
// 2 set just before it. A request for 9 ends at 4.
TEST(ButtonGlyph, NumberOfGlyphsFromTheBitmapShape)
{
    TColorButton b;
    b.SetGlyph(glyphImage(64, 16));
    EXPECT_EQ(b.NumGlyphs(), 4);
    b.SetGlyph(glyphImage(80, 16));
    EXPECT_EQ(b.NumGlyphs(), 1);
    b.SetNumGlyphs(2);
    b.SetGlyph(glyphImage(50, 16));
    EXPECT_EQ(b.NumGlyphs(), 2);
    b.SetNumGlyphs(9);
    EXPECT_EQ(b.NumGlyphs(), 4);
}

// A zero-width bitmap leaves no glyph but keeps the count of 2. BuildStateImage then returns -1,
// meaning no image was built.
TEST(ButtonGlyph, ZeroWidthBitmapIsEmpty)
{
    TColorButton b;
    b.SetNumGlyphs(2);
    b.SetGlyph(glyphImage(0, 16));
    EXPECT_TRUE(b.Glyph().isNull());
    EXPECT_EQ(b.NumGlyphs(), 2);
    EXPECT_EQ(b.GlyphObject().BuildStateImage(bsUp, clGray), -1);
    b.resize(30, 30);
    const QImage shown = b.grab().toImage(); // paints without dividing by zero
    EXPECT_EQ(shown.size(), QSize(30, 30));
}

// Worked example of the disabled image. The black 8x8 square covers pixels 4..11. Those pixels
// become the face darkened by 48. The highlight is the square shifted one pixel down and right, so
// 12,12 becomes the face lightened by 96. Pixel 12,4 lies outside both and keeps the face. The
// olive ground becomes the face.
TEST(ButtonGlyph, DisabledSilhouetteInTheFaceShades)
{
    const TColor face = RGB(160, 120, 80);
    QImage bitmap = glyphImage(16, 16);
    QPainter(&bitmap).fillRect(QRect(4, 4, 8, 8), Qt::black);
    TButtonGlyph glyph;
    glyph.SetGlyph(bitmap);
    ASSERT_NE(glyph.BuildStateImage(bsDisabled, face), -1);
    const QImage image = glyph.StateImage(bsDisabled);
    EXPECT_EQ(image.pixel(0, 0), ToQColor(face).rgb());
    EXPECT_EQ(image.pixel(4, 4), ToQColor(DarkenColor(face, 48)).rgb());
    EXPECT_EQ(image.pixel(11, 11), ToQColor(DarkenColor(face, 48)).rgb());
    EXPECT_EQ(image.pixel(12, 12), ToQColor(LightenColor(face, 96)).rgb());
    EXPECT_EQ(image.pixel(12, 4), ToQColor(face).rgb());

    // With two sub-images the second one is recoloured: white, grey and the transparent colour.
    QImage two = glyphImage(32, 16);
    QPainter p(&two);
    p.fillRect(QRect(16, 0, 4, 4), Qt::white);
    p.fillRect(QRect(20, 0, 4, 4), QColor(128, 128, 128));
    p.end();
    TButtonGlyph pair;
    pair.SetGlyph(two);
    ASSERT_EQ(pair.NumGlyphs(), 2);
    pair.BuildStateImage(bsDisabled, face);
    const QImage recoloured = pair.StateImage(bsDisabled);
    EXPECT_EQ(recoloured.pixel(0, 0), ToQColor(LightenColor(face, 96)).rgb());
    EXPECT_EQ(recoloured.pixel(4, 0), ToQColor(DarkenColor(face, 48)).rgb());
    EXPECT_EQ(recoloured.pixel(10, 10), ToQColor(face).rgb());
}

// A glyph drawn for a screen of twice the pixels (an icon's 2x picture) takes its logical size on
// the button and shows its own pixels one for one there.
TEST(ButtonGlyph, AGlyphForATwiceSharperScreenKeepsItsSizeAndItsPixels)
{
    // 32x32 pixels at ratio 2 form a 16x16 logical glyph. Each alternating column pattern survives
    // only if the glyph is drawn one pixel for one.
    QImage art(32, 32, QImage::Format_ARGB32);
    art.setDevicePixelRatio(2);
    art.fill(Qt::transparent);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            art.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 160)); // lost to any rescaling
    TColorButton b;
    b.SetStyle(bsEllipse);
    b.SetColor(RGB(180, 180, 180));
    b.resize(30, 30);
    b.SetGlyph(KeyedButtonGlyph(art));

    // A 60x60 target at ratio 2 matches the button's 30x30 logical size.
    QImage shown(60, 60, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    shown.fill(Qt::black);
    b.render(&shown);
    // Face content (2, 2, 28, 28); a 16-pixel glyph centred in its 26 pixels starts 5 in: at 7, 7,
    // which is 14, 14 in the screen's pixels.
    int differing = 0;
    // art.pixel carries alpha, so it is made opaque to compare with the RGB32 target.
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            differing += shown.pixel(14 + x, 14 + y) != (art.pixel(x, y) | 0xFF000000);
    EXPECT_EQ(differing, 0);
    // Art pixel 7,7 is transparent, so device pixel 21,21 must show the face.
    EXPECT_EQ(shown.pixel(14 + 7, 14 + 7), ToQColor(RGB(180, 180, 180)).rgb()) << "the face shows around the glyph";

    // Disabled: the embossed silhouette in the screen's pixels, its highlight one logical pixel off.
    const TColor face = RGB(160, 120, 80);
    ASSERT_NE(b.GlyphObject().BuildStateImage(bsDisabled, face), -1);
    const QImage silhouette = b.GlyphObject().StateImage(bsDisabled);
    // The silhouette keeps the art's 32x32 pixels and its ratio of 2.
    EXPECT_EQ(silhouette.size(), QSize(32, 32));
    EXPECT_EQ(silhouette.devicePixelRatio(), 2);
    // The opaque block covers 8..23, so 23,23 is darkened. The highlight is shifted one logical
    // pixel, two device pixels, to 10..25. So 25,25 is lightened and 26,26 keeps the face.
    EXPECT_EQ(silhouette.pixel(23, 23), ToQColor(DarkenColor(face, 48)).rgb());
    EXPECT_EQ(silhouette.pixel(25, 25), ToQColor(LightenColor(face, 96)).rgb());
    EXPECT_EQ(silhouette.pixel(26, 26), ToQColor(face).rgb());
}

// Glyphs of the same size share one list in the shared cache. Invalidate returns a glyph's slot to
// that list.
TEST(ButtonGlyph, CacheListsAreSharedAndReturned)
{
    {
        TButtonGlyph a, b;
        a.SetGlyph(glyphImage(16, 16));
        b.SetGlyph(glyphImage(16, 16));
        a.BuildStateImage(bsUp, clGray);
        b.BuildStateImage(bsUp, clGray);
        TGlyphList* list = TGlyphCache::shared().GetList({16, 16});
        EXPECT_EQ(list->Count(), 2);
        a.Invalidate();
        EXPECT_EQ(list->Count(), 1);
        a.BuildStateImage(bsUp, clGray); // the freed slot is used again
        EXPECT_EQ(list->Count(), 2);
    }
    // Once both glyphs are destroyed, the shared cache itself is gone.
    EXPECT_FALSE(TGlyphCache::exists());
}

// Caption colour under the default boAutoBlackWhiteText. A light face of 200 grey gives black
// text, and a dark face of 60 grey gives white text. Bold 16-pixel Ws make sure more than 20
// pixels carry the exact text colour.
TEST(ColorButton, AutomaticCaptionColourFollowsTheFace)
{
    struct Case {
        TColor face;
        QRgb text;
    };
    for (const Case& c : {Case{RGB(200, 200, 200), qRgb(0, 0, 0)}, Case{RGB(60, 60, 60), qRgb(255, 255, 255)}}) {
        TColorButton b;
        b.resize(80, 30);
        b.SetStyle(bsFlat);
        b.SetColor(c.face);
        b.SetCaption("WWW");
        QFont big("Arial");
        big.setPixelSize(16);
        big.setBold(true);
        b.setFont(big);
        const QImage shown = b.grab().toImage();
        int textPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                textPixels += shown.pixel(x, y) == c.text;
        EXPECT_GT(textPixels, 20);
    }
}

// A disabled caption must show more than 10 pixels of the face lightened by 96 and more than 10
// darkened by 96. Both shades show, so it is drawn twice.
TEST(ColorButton, DisabledCaptionIsEmbossedTwice)
{
    TColorButton b;
    b.resize(80, 30);
    b.SetStyle(bsFlat);
    const TColor face = RGB(150, 150, 150);
    b.SetColor(face);
    b.SetCaption("WWW");
    QFont big("Arial");
    big.setPixelSize(16);
    big.setBold(true);
    b.setFont(big);
    b.setEnabled(false);
    EXPECT_EQ(b.State(), bsDisabled);
    const QImage shown = b.grab().toImage();
    int light = 0, dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            light += shown.pixel(x, y) == ToQColor(LightenColor(face, 96)).rgb();
            dark += shown.pixel(x, y) == ToQColor(DarkenColor(face, 96)).rgb();
        }
    EXPECT_GT(light, 10);
    EXPECT_GT(dark, 10);
}
