// The layout check: overlaps, children outside their parent, texts that do not fit, pictures off round faces.
#include "LayoutCheck.h"

#include "DrawnPictures.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <span>

namespace testsupport {

namespace {

// Uses the object name, or the class name when the object name is empty, so an unnamed label shows
// as "QLabel".
QString nameOf(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// "pnlInferior/btnCancelar/QLabel": the widget's path below the window.
QString pathOf(const QWidget& widget, const QWidget& window)
{
    // Walks up through parents and stops before the window, so the window's own name never appears
    // and the window itself gives an empty path; a widget outside the window gets its whole chain
    // up to the top.
    QStringList parts;
    for (const QWidget* w = &widget; w && w != &window; w = w->parentWidget())
        parts.prepend(nameOf(*w));
    return parts.join('/');
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString rectText(const QRect& r)
{
    // Gives "(x,y WxH)", e.g. a 30x40 widget at 10,20 gives "(10,20 30x40)".
    return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(sizeText(r.size()));
}

// Widgets whose children are Qt's own parts, laid out by Qt.
bool isCompound(const QWidget& widget)
{
    return qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QComboBox*>(&widget)
        || qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget)
        || qobject_cast<const QProgressBar*>(&widget) || qobject_cast<const QTabBar*>(&widget)
        || qobject_cast<const QAbstractSlider*>(&widget);
}

// A status, tool or menu bar belongs to the window's edge, with all it holds.
bool isBar(const QWidget& widget)
{
    return qobject_cast<const QStatusBar*>(&widget) || qobject_cast<const QToolBar*>(&widget)
        || qobject_cast<const QMenuBar*>(&widget);
}

// One depth-first walk of a window's widget tree that gathers problem lines as it goes; it holds
// references to the window and options, so both must outlive it, and each run() call adds to the
// same list.
class Walk {
public:
    Walk(const QWidget& window, const LayoutCheckOptions& options)
        : window_(window)
        , options_(options)
    {
    }

    QStringList run()
    {
        // The window itself is not measured: only its descendants get the text, edge, picture and
        // overlap checks.
        children(window_);
        return problems_;
    }

private:
    void children(const QWidget& parent)
    {
        // Only direct widget children count that are not windows of their own, would be visible
        // whenever the parent is shown, do not have Qt's "qt_" name prefix and are not named in
        // `skip`; a skipped child's whole subtree is left out too.
        QList<const QWidget*> shown;
        for (const QObject* object : parent.children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (!child || child->isWindow() || !child->isVisibleTo(&parent))
                continue;
            if (child->objectName().startsWith(QLatin1String("qt_")) || options_.skip.contains(child->objectName()))
                continue;
            shown << child;
        }
        // A child's geometry is in its parent's coordinates, so the parent's rectangle starts at
        // 0,0; contains() needs the whole child inside.
        const QRect inside(QPoint(0, 0), parent.size());
        for (const QWidget* child : shown) {
            if (!inside.contains(child->geometry()))
                problem(*child, QStringLiteral("reaches outside its parent %1: %2 in %3")
                                    .arg(nameOf(parent), rectText(child->geometry()), sizeText(parent.size())));
            text(*child);
            edge(*child);
            picturesOnFaces(*child);
            // A compound widget is still checked itself; only its insides are left alone.
            if (!isCompound(*child))
                children(*child);
        }
        // Each pair of siblings is compared once and reported on the earlier child; rectangles
        // that only touch edge to edge, like x 0..9 and 10..19, do not intersect.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    problem(*shown[i], QStringLiteral("%1 overlaps %2 %3")
                                           .arg(rectText(shown[i]->geometry()), pathOf(*shown[j], window_),
                                                rectText(shown[j]->geometry())));
    }

    // A caption or frame with no pixel between it and the window's edge looks cut off there.
    // A panel across the window's whole width or height (a tool panel aligned to the top, a
    // client-aligned area) belongs to the edge; what it holds does not.
    void edge(const QWidget& widget)
    {
        // The widget's rectangle in window coordinates, from its top-left corner mapped up through
        // its parents.
        const QRect inWindow(widget.mapTo(&window_, QPoint(0, 0)), widget.size());
        const QRect client = window_.rect();
        // A widget outside the window, or spanning its full width or height, or on the edge by
        // design, is not judged here; the first case already shows up as reaching outside a
        // parent.
        if (!client.contains(inWindow) || inWindow.width() == client.width() || inWindow.height() == client.height()
            || onEdgeByDesign(widget))
            return;
        QStringList sides;
        if (inWindow.left() == client.left())
            sides << QStringLiteral("left");
        if (inWindow.top() == client.top())
            sides << QStringLiteral("top");
        // right() and bottom() are the last pixel inside, so in an 800-wide window a widget at x
        // 600 with width 200 has right 799 and meets the right edge.
        if (inWindow.right() == client.right())
            sides << QStringLiteral("right");
        if (inWindow.bottom() == client.bottom())
            sides << QStringLiteral("bottom");
        if (!sides.isEmpty())
            problem(widget, QStringLiteral("meets the window's %1 edge: %2 in %3")
                                .arg(sides.join('/'), rectText(inWindow), sizeText(client.size())));
    }

    // The widget or one that holds it is a bar or is named in `atEdge`.
    bool onEdgeByDesign(const QWidget& widget) const
    {
        for (const QWidget* w = &widget; w && w != &window_; w = w->parentWidget())
            if (isBar(*w) || options_.atEdge.contains(w->objectName()))
                return true;
        return false;
    }

    // A picture drawn over a round face must lie on it: one made for another scale than the
    // screen's covers its round button.
    void picturesOnFaces(const QWidget& widget)
    {
        const WidgetDrawing drawing = recordDrawing(widget);
        for (const DrawnPicture& picture : drawing.pictures) {
            // Only ellipses painted before the picture count as its faces, since a later one would
            // be drawn over it.
            const std::span<const QRectF> faces(drawing.filledEllipses.data(), picture.ellipsesBefore);
            // A picture that overlaps none of those faces is not tested.
            if (std::none_of(faces.begin(), faces.end(), [&](const QRectF& f) { return f.intersects(picture.target); }))
                continue;
            // The message names the last face drawn before the picture, which is not necessarily
            // the one it overlaps.
            if (const int off = pixelsOffFaces(picture, faces); off > 0)
                problem(widget, QStringLiteral("its picture %1 reaches beyond its round face %2: %3 of its pixels")
                                    .arg(rectText(picture.target.toRect()), rectText(faces.back().toRect()))
                                    .arg(off));
        }
    }

    // Visible pixels of the picture (its own, so at the picture's scale) whose centres lie more than
    // a logical pixel outside every face.
    static int pixelsOffFaces(const DrawnPicture& picture, std::span<const QRectF> faces)
    {
        // Converting to ARGB32 gives every source format an alpha channel that pixel() can read.
        const QImage image = picture.image.convertToFormat(QImage::Format_ARGB32);
        const QRectF& source = picture.source;
        // Logical pixels per image pixel: a 32-pixel source drawn into a 16-wide target gives sx
        // 0.5, as for a picture made at scale 2.
        const qreal sx = picture.target.width() / source.width(), sy = picture.target.height() / source.height();
        // Covers every image pixel the fractional source rectangle touches, clipped to the image
        // so pixel() stays in range.
        const QRect pixels = source.toAlignedRect() & image.rect();
        int off = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                // Pixels under half opacity are treated as not shown.
                if (qAlpha(image.pixel(x, y)) < 128)
                    continue;
                // Maps the pixel's centre into the target: with target left 10, source left 0 and
                // sx 0.5, pixel x 0 lands at 10.25.
                const QPointF at(picture.target.left() + (x + 0.5 - source.left()) * sx,
                                 picture.target.top() + (y + 0.5 - source.top()) * sy);
                // The bool counts as 1 when the centre lies on no face.
                off += std::none_of(faces.begin(), faces.end(), [&](const QRectF& f) { return onEllipse(at, f); });
            }
        }
        return off;
    }

    static bool onEllipse(QPointF at, const QRectF& face)
    {
        // Growing each side by one logical pixel is the tolerance: a 20x20 face at 0,0 becomes
        // radius 11 about 10,10, so a point at 21,10 gives dx 1 and still counts as on it.
        const QRectF grown = face.adjusted(-1, -1, 1, 1);
        const qreal dx = (at.x() - grown.center().x()) / (grown.width() / 2);
        const qreal dy = (at.y() - grown.center().y()) / (grown.height() / 2);
        return dx * dx + dy * dy <= 1;
    }

    void text(const QWidget& widget)
    {
        // Order matters: check and radio boxes and push buttons are buttons too, so they must be
        // tried before the generic button case; a group box with no title passes an invalid size,
        // which fits() ignores.
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            labelText(*label);
        else if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget))
            fits(widget, static_cast<const QAbstractButton&>(widget).text(), widget.sizeHint());
        else if (const auto* push = qobject_cast<const QPushButton*>(&widget))
            pushButtonText(*push);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
            fits(widget, button->text(), button->fontMetrics().size(Qt::TextShowMnemonic, button->text()));
        else if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
            fits(widget, box->title(), box->title().isEmpty() ? QSize() : box->minimumSizeHint());
        else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
            comboText(*combo);
    }

    void labelText(const QLabel& label)
    {
        // A label that shows a pixmap unscaled is measured by the pixmap's logical size plus its
        // margins and its text is not checked; a scaled one falls through to the text checks.
        const QPixmap picture = label.pixmap();
        if (!picture.isNull() && !label.hasScaledContents()) {
            const QMargins m = label.contentsMargins();
            const QSize need = picture.deviceIndependentSize().toSize() + QSize(m.left() + m.right(), m.top() + m.bottom());
            fits(label, QStringLiteral("picture"), need);
            return;
        }
        if (label.text().isEmpty())
            return;
        if (label.wordWrap()) {
            // A wrapping label can grow taller rather than wider, so only the height needed at its
            // present width is compared.
            const int need = label.heightForWidth(label.width());
            if (need > label.height())
                problem(label, QStringLiteral("text \"%1\" needs %2 pixels of height at width %3, has %4")
                                   .arg(label.text()).arg(need).arg(label.width()).arg(label.height()));
            return;
        }
        fits(label, label.text(), label.sizeHint());
    }

    void pushButtonText(const QPushButton& button)
    {
        if (button.text().isEmpty())
            return;
        // The mnemonic ampersand is not counted; an icon adds its width plus a 4-pixel gap and may
        // raise the height.
        QSize content = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
        if (!button.icon().isNull())
            content = QSize(content.width() + button.iconSize().width() + 4,
                            std::max(content.height(), button.iconSize().height()));
        const QStyle* style = button.style();
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        // Margin and frame on both sides horizontally, frame only vertically: text 60x15 with
        // margin 6 and frame 2 needs 76x19.
        fits(button, button.text(), content + QSize(2 * (margin + frame), 2 * frame));
    }

    // A user can pick any entry of a drop-down list that takes no typing, so each must fit its
    // field; of one that takes typing, what it holds is the text shown.
    void comboText(const QComboBox& combo)
    {
        // The option mirrors the combo's own state so the style returns the same edit field it
        // paints into.
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        option.currentText = combo.currentText();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
        if (combo.isEditable()) {
            // An editable list is judged only by its current text and that entry's icon.
            entryFits(combo, field, combo.currentText(), combo.itemIcon(combo.currentIndex()));
            return;
        }
        for (int i = 0; i < combo.count(); ++i)
            entryFits(combo, field, combo.itemText(i), combo.itemIcon(i));
    }

    void entryFits(const QComboBox& combo, const QRect& field, const QString& text, const QIcon& icon)
    {
        if (text.isEmpty())
            return;
        QSize need = combo.fontMetrics().size(Qt::TextSingleLine, text);
        if (!icon.isNull())
            need.rwidth() += combo.iconSize().width() + 4;
        // Entries are compared with the edit field, not the whole combo, since the arrow takes the
        // rest.
        if (need.width() > field.width() || need.height() > field.height())
            problem(combo, QStringLiteral("text \"%1\" needs %2, its field has %3")
                               .arg(text, sizeText(need), sizeText(field.size())));
    }

    void fits(const QWidget& widget, const QString& what, QSize need)
    {
        // An invalid size, such as the default QSize, means there is nothing to measure.
        if (!need.isValid())
            return;
        if (need.width() > widget.width() || need.height() > widget.height())
            problem(widget, QStringLiteral("\"%1\" needs %2, has %3").arg(what, sizeText(need), sizeText(widget.size())));
    }

    void problem(const QWidget& widget, const QString& what)
    {
        // Every line starts with the widget's path, so failures can be traced by object names.
        problems_ << pathOf(widget, window_) + QStringLiteral(": ") + what;
    }

    const QWidget& window_;
    const LayoutCheckOptions& options_;
    QStringList problems_;
};

} // namespace

QStringList layoutProblems(const QWidget& window, const LayoutCheckOptions& options)
{
    // A fresh walk per call, so no findings carry over between calls.
    return Walk(window, options).run();
}

QStringList screenProblems(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return {QStringLiteral("the window is on no screen")};
    // The free area leaves out what panels and docks take from the screen.
    const QRect area = screen->availableGeometry();
    // As the window system has it now: the widget's own record of its frame may be late.
    const QRect frame = window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
    // Along one axis: inside the area, or at its minimum length from the area's start.
    auto placed = [](int start, int length, int areaStart, int areaLength, int size, int minimum) {
        return (start >= areaStart && start + length <= areaStart + areaLength)
            || (size == minimum && start == areaStart);
    };
    if (placed(frame.x(), frame.width(), area.x(), area.width(), window.width(), window.minimumWidth())
        && placed(frame.y(), frame.height(), area.y(), area.height(), window.height(), window.minimumHeight()))
        return {};
    return {QStringLiteral("its frame %1 (minimum %2) is not inside the screen's free area %3")
                .arg(rectText(frame), sizeText(window.minimumSize()), rectText(area))};
}

void expectPictureLooks(const QWidget& widget, bool enabled, const QString& name)
{
    // grab() renders the widget and its children and is not const, hence the cast.
    const QImage picture = const_cast<QWidget&>(widget).grab().toImage();
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += QColor(picture.pixel(x, y)).hsvSaturation() > 80;
    if (enabled)
        EXPECT_GT(coloured, 5) << name.toStdString() << ": its picture does not show";
    else
        EXPECT_EQ(coloured, 0) << name.toStdString() << ": disabled, yet drawn as if it could be pressed";
}

QString artifactFolder()
{
    // Without TIRN_ARTIFACT_DIR the folder is "artifacts" under the current directory.
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + QStringLiteral("/artifacts"));
    QDir().mkpath(folder);
    return folder;
}

QString displayVariant()
{
    // Any value but "system" counts as pinned fonts.
    const QString fonts = qEnvironmentVariable("TIRN_FONTS") == QLatin1String("system") ? QStringLiteral("system")
                                                                                        : QStringLiteral("pinned");
    // The scale factor is taken as text, defaulting to "1", giving e.g. "xcb-system-x2".
    QString variant = QStringLiteral("%1-%2-x%3").arg(QGuiApplication::platformName(), fonts,
                                                      qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
    if (const QString screen = qEnvironmentVariable("TIRN_SCREEN"); !screen.isEmpty())
        variant += '-' + screen;
    return variant;
}

void expectSoundLayout(QWidget& window, const QString& name, const LayoutCheckOptions& options)
{
    // Every failure names the window and the display run, so failures from the three runs stay
    // apart.
    const std::string where = name.toStdString() + " (" + displayVariant().toStdString() + ")";
    // A hidden window fails at once; nothing is checked or saved.
    if (!window.isVisible()) {
        ADD_FAILURE() << where << ": the window is not shown";
        return;
    }
    // A window that never comes onto the screen is still checked and saved after the failure.
    if (!QTest::qWaitForWindowExposed(&window, 5000))
        ADD_FAILURE() << where << ": the window did not come onto the screen within 5 s";
    // Layouts (the status bars') settle on posted events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Processes the events that the layout passes themselves post before anything is measured.
    QCoreApplication::processEvents();
    for (const QString& problem : layoutProblems(window, options) + screenProblems(window))
        ADD_FAILURE() << where << ": " << problem.toStdString();
    // The picture is named e.g. "report-setup.offscreen-pinned-x1.png", so each run keeps its own
    // file.
    const QString file = artifactFolder() + '/' + name + '.' + displayVariant() + QStringLiteral(".png");
    if (!window.grab().save(file))
        ADD_FAILURE() << where << ": the picture could not be saved as " << file.toStdString();
}

} // namespace testsupport
