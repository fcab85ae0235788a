// The "PDF" printer's save window as the user meets it: the folder it opens in, what it calls a
// folder, and its texts whole inside the screen.
#include "client/receipt/ReceiptSaveWindow.h"

#include "LayoutCheck.h"
#include "ModalAnswerer.h"
#include "ReceiptWindows.h"
#include "ScopedVariable.h"
#include "TestFolder.h"
#include "TestWait.h"
#include "platform/QtTranslations.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTranslator>
#include <QTreeView>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Columns of the file list.
constexpr int NameColumn = 0;
constexpr int SizeColumn = 1;
constexpr int TypeColumn = 2;

// A user of the test's own: HOME, and the XDG settings that name the documents folder
// ("Documentos", as on a Brazilian desktop) and keep the toolkit's file window settings, all in
// the test's temporary folder.
class ReceiptSaveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InstallQtTranslations(); // as the programs do
        fs::create_directories(home());
        folder_.write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents().string() + "\"\n");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString((folder_ / "config").string()));
    }

    // Named as users are, longer than the side list's entries the toolkit makes room for.
    fs::path home() const { return folder_ / "maria.aparecida"; }
    // Beside home rather than in it, so that its path is as long as a user's
    // /home/maria.aparecida/Documentos, not longer by the temporary folder's.
    fs::path documents() const { return folder_ / "Documentos"; }

    // A folder and a PDF file of a megabyte in the documents folder, both last changed at a time
    // the date column writes long.
    void fillDocuments() const
    {
        fs::create_directories(documents() / "Recibos antigos");
        std::string pdf = "%PDF-1.4\n";
        pdf.resize(1023 * 1024 + 1013, ' ');
        folder_.write("Documentos/Recibo de 2024.pdf", pdf);
        using namespace std::chrono;
        const sys_seconds changed = sys_days{year{2024} / December / 13} + hours{10} + minutes{2};
        for (const char* entry : {"Recibos antigos", "Recibo de 2024.pdf"})
            fs::last_write_time(documents() / entry, file_clock::from_sys(changed));
    }

    testsupport::TestFolder folder_;
    testsupport::ScopedVariable home_{"HOME", QByteArray::fromStdString(home().string())};
    testsupport::ScopedVariable config_{"XDG_CONFIG_HOME", QByteArray::fromStdString((folder_ / "config").string())};
};

// Opens the save window for a job called "Recibo", lets `look` see it, then cancels it, or saves
// as `saveAs` (typed without its extension) when given. Returns what the window answered.
std::string answerSaveWindow(const std::function<void(QFileDialog&)>& look, const fs::path& saveAs = {})
{
    testsupport::ModalAnswerer answerer;
    answerer.expect(client::testing::ReceiptSaveWindow(), [&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        look(*dialog);
        if (saveAs.empty())
            dialog->reject();
        else
            client::testing::SaveReceiptAs(dialog, saveAs.string());
    });
    const std::string answer = client::AskReceiptFileName("Recibo");
    EXPECT_EQ(answerer.pending(), 0);
    return answer;
}

// The folder with every link resolved, or "(missing) <path>".
std::string canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return (resolved.isEmpty() ? "(missing) " + path : resolved).toStdString();
}

// The file list's rows by name, each with the texts of its columns, once it shows `count` rows
// (the toolkit reads a folder in the background).
QMap<QString, QStringList> shownRows(const QTreeView& list, int count)
{
    QMap<QString, QStringList> rows;
    const bool complete = testsupport::waitUntil([&] {
        rows.clear();
        const QAbstractItemModel& model = *list.model();
        for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
            QStringList texts;
            for (int column = 0; column < model.columnCount(list.rootIndex()); ++column)
                texts << model.index(row, column, list.rootIndex()).data().toString();
            rows.insert(texts.front(), texts);
        }
        return rows.size() == count;
    }, std::chrono::seconds(5));
    if (!complete)
        ADD_FAILURE() << "the file list shows " << rows.size() << " rows, not " << count << ": "
                      << QStringList(rows.keys()).join(", ").toStdString();
    return rows;
}

// Every column header reads whole: its label fits the room the style leaves it beside the sort
// arrow, and its section lies inside the list's visible width.
void expectHeadersWhole(const QHeaderView& header)
{
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.state |= QStyle::State_Horizontal;
        option.section = section;
        option.rect = QRect(header.sectionViewportPosition(section), 0, header.sectionSize(section), header.height());
        option.text = header.model()->headerData(section, Qt::Horizontal).toString();
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                     : QStyleOptionHeader::SortUp;
        const QRect label = header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        EXPECT_LE(header.fontMetrics().horizontalAdvance(option.text), label.width())
            << "header \"" << option.text.toStdString() << "\" is cut: its label has " << label.width() << " pixels";
        EXPECT_TRUE(QRect(QPoint(0, 0), header.viewport()->size()).contains(option.rect))
            << "header \"" << option.text.toStdString() << "\" lies past the list's visible width";
    }
}

// Every text the view shows below `root` from `firstColumn` on reads whole: the room the style
// leaves for text in its cell, less the margins it draws text within, holds it, and the cell lies
// inside the view.
void expectCellsWhole(const QAbstractItemView& view, const QModelIndex& root, int firstColumn = 0)
{
    const QStyle& style = *view.style();
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int icon = style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(root); ++row)
        for (int column = firstColumn; column < model.columnCount(root); ++column) {
            const QModelIndex index = model.index(row, column, root);
            const QRect cell = view.visualRect(index);
            if (index.data().toString().isEmpty() || cell.isEmpty())
                continue;
            QStyleOptionViewItem option;
            option.initFrom(&view);
            option.rect = cell;
            option.text = index.data().toString();
            option.features = QStyleOptionViewItem::HasDisplay;
            if (!index.data(Qt::DecorationRole).isNull()) {
                option.features |= QStyleOptionViewItem::HasDecoration;
                option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
            }
            const QRect text = style.subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
            EXPECT_LE(view.fontMetrics().horizontalAdvance(option.text), text.width() - 2 * margin)
                << view.objectName().toStdString() << ": \"" << option.text.toStdString() << "\" is cut in its "
                << cell.width() << " pixels";
            EXPECT_TRUE(view.viewport()->rect().contains(cell))
                << view.objectName().toStdString() << ": \"" << option.text.toStdString()
                << "\" lies past the view's visible part";
        }
}

// Where the window opens: the documents folder when it is there, else home; within a run, the
// folder the user last saved into while it is there.
struct StartCase {
    const char* name;
    bool documentsThere;
    const char* savedInto;  // a folder saved into by an earlier opening, or null
    bool savedIntoRemoved;  // ... and removed since
    const char* opensIn;    // below the test's folder
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReceiptSaveWindowStart : public ReceiptSaveWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ReceiptSaveWindowStart, OpensWhereTheUserKeepsFiles)
{
    const StartCase& c = GetParam();
    if (c.documentsThere)
        fs::create_directories(documents());
    if (c.savedInto) {
        const fs::path saved = folder_ / c.savedInto / "recibo-anterior";
        fs::create_directories(saved.parent_path());
        EXPECT_EQ(answerSaveWindow([](QFileDialog&) {}, saved), saved.string() + ".pdf");
        if (c.savedIntoRemoved)
            fs::remove_all(saved.parent_path());
    }
    QString openedIn;
    const std::string answer =
        answerSaveWindow([&](QFileDialog& dialog) { openedIn = dialog.directory().absolutePath(); });
    EXPECT_EQ(canonical(openedIn), canonical(QString::fromStdString((folder_ / c.opensIn).string())));
    EXPECT_EQ(answer, "") << "cancelled, yet saved";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReceiptSaveWindowStart,
    ::testing::Values(StartCase{"DocumentsThere", true, nullptr, false, "Documentos"},
                      StartCase{"DocumentsMissing", false, nullptr, false, "maria.aparecida"},
                      StartCase{"SavedElsewhere", true, "Recibos", false, "Recibos"},
                      StartCase{"SavedIntoARemovedFolder", true, "Recibos", true, "Documentos"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(ReceiptSaveWindowTest, CallsAFolderPasta)
{
    fillDocuments();
    answerSaveWindow([](QFileDialog& dialog) {
        const auto rows = shownRows(*dialog.findChild<QTreeView*>("treeView"), 2);
        EXPECT_EQ(rows.value("Recibos antigos").value(TypeColumn), "Pasta");
        EXPECT_NE(rows.value("Recibo de 2024.pdf").value(TypeColumn), "Pasta");
    });
}

// The file list's column headers as the toolkit writes them without its Portuguese catalogue:
// shorter than what the columns show below them.
class EnglishHeaders : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return qstrcmp(context, "QFileSystemModel") == 0 ? QString::fromUtf8(source) : QString();
    }
    bool isEmpty() const override { return false; }
};

// The window's texts whole, with the toolkit's Portuguese headers and without them.
struct LayoutCase {
    const char* name;
    bool englishHeaders;
    const char* picture;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReceiptSaveWindowLayout : public ReceiptSaveWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ReceiptSaveWindowLayout, OpensWithItsTextsWholeInsideTheScreen)
{
    fillDocuments();
    EnglishHeaders english;
    if (GetParam().englishHeaders)
        QCoreApplication::installTranslator(&english);
    answerSaveWindow([](QFileDialog& dialog) {
        auto* list = dialog.findChild<QTreeView*>("treeView");
        shownRows(*list, 2);
        // The toolkit's size grip sits in the window's corner by design, over the empty corner of
        // the button box; it has no name of its own to leave it out by.
        if (auto* grip = dialog.findChild<QSizeGrip*>())
            grip->setObjectName("gripCanto");
        testsupport::expectSoundLayout(dialog, GetParam().picture, {.skip = {"gripCanto"}});
        expectHeadersWhole(*list->header());
        // File names are as long as their owners made them: where the screen limits the window,
        // the name column takes what the other columns leave.
        const bool roomy = dialog.frameGeometry().width() < dialog.screen()->availableGeometry().width();
        expectCellsWhole(*list, list->rootIndex(), roomy ? NameColumn : SizeColumn);
        expectCellsWhole(*dialog.findChild<QAbstractItemView*>("sidebar"), {});
    });
    QCoreApplication::removeTranslator(&english);
}

INSTANTIATE_TEST_SUITE_P(Headers, ReceiptSaveWindowLayout,
                         ::testing::Values(LayoutCase{"Portuguese", false, "receipt-save-window"},
                                           LayoutCase{"English", true, "receipt-save-window-english-headers"}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

} // namespace
