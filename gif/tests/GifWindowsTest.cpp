// Tests of the GIF subsystem's registration, progress window, save-confirmation and warning windows.
#include "GifWriter.h"

#include "gif/Gauge.h"
#include "gif/GifBitmap.h"
#include "gif/GifProgress.h"
#include "gif/GifCanSaveForm.h"
#include "gif/GifProgressForm.h"
#include "gif/GifRegistration.h"
#include "gif/GifWarningForm.h"
#include "platform/PictureFormats.h"

#include "ModalAnswerer.h"
#include "TestFolder.h"

#include <QFileDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <optional>

using testsupport::ModalAnswerer;

namespace {
// 300 rows: tall enough for the reader to report its progress.
std::string TallRedGif()
{
    // A 2×300 picture with a two-colour global table: 600 literal pixels of index 1, which is red,
    // with a minimum code size of 2.
    return giftest::GifBuilder()
        .Header("89a", 2, 300, {{0, 0, 0}, {255, 0, 0}})
        .Image(0, 0, 2, 300, false, {}, 2, giftest::LiteralLzw(std::vector<std::uint8_t>(600, 1), 2))
        .Trailer()
        .Bytes();
}

// RecordCursor is handed over as a plain hook function, so the cursor shapes it collects are kept
// at namespace scope where the test can read them.
std::vector<Qt::CursorShape> cursorsSeen;
void RecordCursor(float)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Records the arrow when no override cursor is set, so every progress call adds exactly one
    // entry.
    cursorsSeen.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
}
} // namespace

TEST(GifProgressForm, ShowsTheGaugeUntilTheEnd)
{
    gif::ShowGifProgress(0.5f);
    gif::TProgressForm* form = gif::ProgressForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), "ProgressForm");
    EXPECT_EQ(form->windowTitle(), "Progress");
    EXPECT_EQ(form->size(), QSize(275, 157));
    EXPECT_TRUE(form->isVisible());
    auto* gauge = form->findChild<gif::TGauge*>("Gauge1");
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->Progress(), 50);
    EXPECT_EQ(gauge->ForeColor(), QColor(Qt::blue));

    gif::ShowGifProgress(0.125f);
    // A progress of 0.125 gives 12.5, which this check expects to become 12 and not 13.
    EXPECT_EQ(gauge->Progress(), 12) << "rounded half to even";
    gif::ShowGifProgress(0.9999f);
    EXPECT_TRUE(form->isVisible());
    // At 1.0 the window is hidden but not destroyed, so ProgressForm() still returns the same
    // pointer afterwards.
    gif::ShowGifProgress(1.0f);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(gif::ProgressForm(), form) << "the window stays for the life of the program";
    // Freeing the window lets the next test start with no progress window at all.
    gif::FreeProgressForm();
}

TEST(GifRegistration, GifPicturesGoThroughTheReader)
{
    // The registration is held in an optional so that reset() can end it partway through the test
    // and show the format being removed.
    std::optional<gif::GifFormatRegistration> registration(std::in_place);
    const auto format = platform::FindPictureFormat("gif");
    ASSERT_TRUE(format);
    EXPECT_EQ(format->description, "GIF-Format");
    // Registering the format also creates the save-confirmation dialog, which stays hidden until
    // it is needed.
    ASSERT_TRUE(gif::CanSaveDialog());
    EXPECT_FALSE(gif::CanSaveDialog()->isVisible());

    testsupport::TestFolder folder;
    const std::string tall = TallRedGif();
    // The file is written with an upper-case ".GIF" extension and still goes to the GIF reader.
    const QImage picture = platform::LoadPicture((folder.write("tall.GIF", tall)).string());
    EXPECT_EQ(picture.size(), QSize(2, 300));
    // Pixel (1, 299) is the last of the 600 pixels, so this shows that the whole literal stream
    // was decoded.
    EXPECT_EQ(QColor(picture.pixel(1, 299)), QColor(255, 0, 0));
    ASSERT_TRUE(gif::ProgressForm()) << "a tall image reports its progress";
    EXPECT_FALSE(gif::ProgressForm()->isVisible()) << "hidden again at the end";

    // Qt's own GIF reader would take this file; ours names the fault.
    std::string odd = tall;
    // Overwrites the three version bytes that follow "GIF" at offset 3.
    odd.replace(3, 3, "88a");
    try {
        platform::LoadPicture("gif", QByteArray::fromStdString(odd));
        ADD_FAILURE() << "loaded a GIF of an unknown version";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Gif Version must be 87a or 89a");
    }
    // The wait cursor has to be restored even when the reader throws.
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the hourglass is gone after a failed load too";

    // Destroying the registration must remove the format and the save dialog, as the next two
    // checks show.
    registration.reset();
    EXPECT_FALSE(platform::FindPictureFormat("gif"));
    EXPECT_FALSE(gif::CanSaveDialog());
}

TEST(GifBitmap, HourglassWhileReading)
{
    // The hook is cleared straight after loading so that later tests do not record cursors.
    gif::SetProgressHook(RecordCursor);
    cursorsSeen.clear();
    gif::TGifBitmap::LoadFromStream(QByteArray::fromStdString(TallRedGif()));
    gif::SetProgressHook(nullptr);
    // One progress call is expected for each of the 300 rows.
    ASSERT_EQ(cursorsSeen.size(), 300u);
    EXPECT_EQ(cursorsSeen.front(), Qt::WaitCursor);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST(GifCanSaveForm, LayoutAndTheTwoPlainAnswers)
{
    gif::TCanSaveDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Salve");
    EXPECT_EQ(dialog.size(), QSize(330, 181));
    QStringList labels;
    for (auto* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8("O nome deste arquivo já existe.")));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("Você que substituí-lo?")));
    EXPECT_EQ(dialog.findChild<QPushButton*>("SaveAsButton")->text(), "&Troque o nome");
    const auto options = dialog.SaveDialog()->options();
    EXPECT_FALSE(options.testFlag(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.SaveDialog()->acceptMode(), QFileDialog::AcceptSave);

    const struct {
        const char* button;
        const char* caption;
        int result;
    } answers[] = {{"YesButton", "&Sim", 1}, {"NoButton", "&Não", 3}};
    for (const auto& a : answers) {
        EXPECT_EQ(dialog.findChild<QPushButton*>(a.button)->text(), QString::fromUtf8(a.caption));
        ModalAnswerer answerer;
        answerer.expect("CanSaveDialog", [&](QWidget* w) {
            // Allows up to 4 pixels of offset so that rounding when centring does not fail the
            // check.
            const QPoint offset = w->frameGeometry().center() - w->screen()->availableGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << "centred on the screen";
            ModalAnswerer::clickChild(w, a.button);
        });
        // exec() blocks until the answerer clicks the button inside the modal window.
        EXPECT_EQ(dialog.exec(), a.result) << a.button;
    }
}

TEST(GifCanSaveForm, AnotherNameFromTheSaveDialog)
{
    testsupport::TestFolder folder;
    gif::TCanSaveDialog dialog;
    const QString original = QString::fromStdString((folder / "first.gif").string());
    const QString chosen = QString::fromStdString((folder / "second.gif").string());

    dialog.SetFileName(original);
    {
        ModalAnswerer answerer;
        answerer.expect("SaveDialog", [&](QWidget* w) {
            auto* save = qobject_cast<QFileDialog*>(w);
            // The file dialog opens with the current file name already selected.
            EXPECT_EQ(save->selectedFiles().value(0), original) << "the current name is proposed";
            // Cancelling the file dialog gives a result of 3 and leaves the file name as it was.
            save->reject();
        });
        dialog.SaveAsButtonClick();
    }
    EXPECT_EQ(dialog.result(), 3);
    EXPECT_EQ(dialog.FileName(), original);

    {
        ModalAnswerer answerer;
        answerer.expect("SaveDialog", [&](QWidget* w) {
            auto* save = qobject_cast<QFileDialog*>(w);
            // The "fileNameEdit" child exists only in Qt's own widget-based file dialog, so the
            // test relies on that dialog being used.
            auto* nameEdit = save->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(nameEdit);
            nameEdit->setText(chosen);
            static_cast<QDialog*>(save)->accept();
        });
        dialog.SaveAsButtonClick();
    }
    // Accepting a new name gives 1, the same result as Yes, and that name becomes the dialog's
    // file name.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.FileName(), chosen);
}

TEST(GifWarningForm, LayoutOfTheDescription)
{
    gif::TWarningForm form;
    EXPECT_EQ(form.objectName(), "WarningForm");
    EXPECT_EQ(form.windowTitle(), "Warning !");
    EXPECT_EQ(form.size(), QSize(502, 173));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a dialog border does not resize";

    QTextEdit* memo = form.Memo();
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 502, 121));
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->font().family(), "MS Sans Serif");
    EXPECT_EQ(memo->font().pixelSize(), 17);
    // The memo's background is the form's button colour, so it blends into the window.
    EXPECT_EQ(memo->palette().color(QPalette::Base), form.palette().color(QPalette::Button)) << "button face";
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::black));
    // Each line's ink is centred on the memo.
    memo->setPlainText(QString::fromUtf8("Atenção\nSó a primeira imagem do arquivo é mostrada."));
    const QImage picture = memo->grab().toImage();
    // The top-left pixel is taken as the background, so any other colour counts as ink.
    const QRgb ground = picture.pixel(0, 0);
    std::vector<std::pair<int, int>> lines; // leftmost and rightmost ink of each run of inked rows
    bool inLine = false;
    // Consecutive rows that contain ink make up one text line; an empty row ends it. For example,
    // rows 3 to 15 inked, then row 16 empty, form one line.
    for (int y = 0; y < picture.height(); ++y) {
        int left = picture.width(), right = -1;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({left, right});
        // Each further inked row widens the current line to the leftmost and rightmost ink seen so
        // far.
        lines.back() = {std::min(lines.back().first, left), std::max(lines.back().second, right)};
        inLine = true;
    }
    ASSERT_EQ(lines.size(), 2u);
    // The second sentence is the longer one, so its ink must be wider; this confirms that the two
    // runs are two different lines.
    EXPECT_LT(lines[0].second - lines[0].first, lines[1].second - lines[1].first);
    for (const auto& [left, right] : lines)
        EXPECT_NEAR((left + right) / 2.0, picture.width() / 2.0, 3) << left << ".." << right;

    const struct {
        QPushButton* button;
        const char* caption;
        bool isDefault;
    } buttons[] = {{form.OKButton(), "OK", true}, {form.ContinueButton(), "Continue", false}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        // Both buttons start hidden and share one place below the memo; OK is the default button,
        // which is why Enter answers 1 when both are shown.
        EXPECT_TRUE(b.button->isHidden()) << b.caption;
        EXPECT_EQ(b.button->geometry(), form.OKButton()->geometry()) << "both at the same place";
        EXPECT_EQ(b.button->isDefault(), b.isDefault) << b.caption;
        EXPECT_GE(b.button->geometry().top(), memo->geometry().bottom()) << "below the memo";
    }
}

TEST(GifWarningForm, AnswersOnlyThroughButtonsThatCanBeClicked)
{
    gif::TWarningForm form;
    using Act = std::function<void(QWidget*)>;
    // press(key) builds an action that sends that key to the modal window.
    auto press = [](Qt::Key key) { return [key](QWidget* w) { QTest::keyClick(w, key); }; };
    // The two buttons lie at the same place: a click reaches the one shown alone.
    const struct {
        const char* what;
        bool okShown;
        bool continueShown;
        Act act;
        int result;
    } rows[] = {
        {"OK", true, false, [](QWidget* w) { ModalAnswerer::clickChild(w, "OKButton"); }, 1},
        {"Continue", false, true, [](QWidget* w) { ModalAnswerer::clickChild(w, "ContinueButton"); }, 2},
        {"title bar", false, false, [](QWidget* w) { w->close(); }, 2},
        {"Enter, buttons shown", true, true, press(Qt::Key_Return), 1},
        {"Escape, buttons shown", true, true, press(Qt::Key_Escape), 2},
    };
    // The same form is used for every row, so each row sets both buttons' visibility before
    // calling exec().
    for (const auto& row : rows) {
        form.OKButton()->setVisible(row.okShown);
        form.ContinueButton()->setVisible(row.continueShown);
        ModalAnswerer answerer;
        answerer.expect("WarningForm", [&](QWidget* w) {
            const QPoint offset = w->frameGeometry().center() - w->screen()->availableGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << "centred on the screen";
            row.act(w);
        });
        EXPECT_EQ(form.exec(), row.result) << row.what;
    }

    // Hidden buttons do not answer Enter or Escape: the window stays until it is closed.
    form.OKButton()->hide();
    form.ContinueButton()->hide();
    ModalAnswerer answerer;
    answerer.expect("WarningForm", [&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->close();
    });
    // With both buttons hidden, neither Enter nor Escape closes the window; only close() ends it,
    // with the same result of 2 as the title-bar row.
    EXPECT_EQ(form.exec(), 2);
}
