// The GIF subsystem's windows on a real X server: pictures for people to look at, and a layout
// check (children inside the window, visible siblings apart, every caption fits its control).
#include "gif/Gauge.h"
#include "gif/GifCanSaveForm.h"
#include "gif/GifProgressForm.h"
#include "gif/GifWarningForm.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Uses the folder named by TIRN_ARTIFACT_DIR, or else "artifacts" under the working directory, and
// creates it on each call so that the later save has somewhere to write.
QString artifactFolder()
{
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts");
    QDir().mkpath(folder);
    return folder;
}

// Shows the window, checks its layout and saves its picture.
void look(QWidget& window, const QString& file)
{
    window.show();
    // ASSERT_TRUE here leaves only this helper, not the test, so a window that never gets exposed
    // skips its checks and the test goes on with the next window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Delivers queued layout and show events first, so the geometries measured below are the final
    // ones.
    QCoreApplication::sendPostedEvents();
    const QRect inside = window.rect();
    std::vector<QWidget*> shown;
    // Only direct, visible children that are not windows of their own are checked, so widgets
    // nested inside them are never compared.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            shown.push_back(child);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string name = shown[i]->objectName().toStdString();
        EXPECT_TRUE(inside.contains(shown[i]->geometry())) << name;
        // Starting j at i + 1 compares each pair of siblings once.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << name << " overlaps " << shown[j]->objectName().toStdString();
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(shown[i]))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(shown[i]))
            text = button->text().remove('&');
        if (!text.isEmpty()) {
            // Keeps 4 pixels of slack: a caption 80 pixels wide needs a contents rectangle at
            // least 84 pixels wide.
            EXPECT_LE(shown[i]->fontMetrics().horizontalAdvance(text), shown[i]->contentsRect().width() - 4) << name;
        }
    }
    EXPECT_TRUE(window.grab().save(artifactFolder() + "/" + file));
    window.hide();
}

} // namespace

TEST(GifWindowsGallery, EachWindowAsShown)
{
    // Calling ShowGifProgress is what creates the progress window, so ProgressForm() is not null
    // before look() is called.
    gif::ShowGifProgress(0.62f);
    ASSERT_TRUE(gif::ProgressForm());
    look(*gif::ProgressForm(), "gif-progress.png");
    gif::FreeProgressForm();

    gif::TCanSaveDialog canSave;
    look(canSave, "gif-can-save.png");

    gif::TWarningForm warning;
    warning.Memo()->setPlainText(QString::fromUtf8(
        "Atenção!\nEste arquivo GIF tem mais de uma imagem.\nSó a primeira imagem será mostrada."));
    look(warning, "gif-warning.png");
    // Showing the OK button changes what the window contains, so look() checks the layout again
    // and saves a second picture.
    warning.OKButton()->show();
    look(warning, "gif-warning-ok.png");
}
