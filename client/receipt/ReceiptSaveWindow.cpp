// The window that asks where the "PDF" printer saves a printed receipt.
#include "client/receipt/ReceiptSaveWindow.h"

#include "report/device/PdfPrinter.h"
#include "platform/ScreenPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace client {

namespace {

// The gap the toolkit leaves between a button's picture and its word.
constexpr int PictureGap = 4;

// A file size the list writes with the most digits: four before the decimal point, two after.
constexpr qint64 WidestSize = qint64(1023) * 1024 * 1024 + 1013 * 1024;

// The window's columns, as the toolkit's file window orders them.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

// The toolkit's Portuguese catalogue has no word for a folder's type; the window says it itself,
// as it says its own labels, so it reads the same with or without the catalogue.
class FolderTypeInPortuguese : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir() && !info.isRoot())
            return QStringLiteral("Pasta");
        return QFileIconProvider::type(info);
    }
};

// The folder the user last saved a receipt into while the program runs.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// Where the user last saved, else the documents folder, else home: never the program's working
// folder, where the toolkit would open when given a folder that is not there.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const QString& folder : {lastFolder(), documents})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

// The width a cell of the view needs to show `text` whole, with an icon before it when asked.
int cellWidth(const QAbstractItemView& view, const QString& text, bool withIcon = false)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
        option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    }
    return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

// The widest modification time the list shows, in the form its model writes it.
int dateWidth(const QAbstractItemView& view)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime late(QDate(2000, month, 28), QTime(23, 58, 58));
        widest = std::max(widest, cellWidth(view, QLocale::system().toString(late, QLocale::ShortFormat)));
    }
    return widest;
}

// Each column but the name's as wide as its header and what it shows; the name takes the rest of
// the list's width, however wide the window ends up. Returns the width the list wants for all
// that with the name column as wide as the toolkit (or the user, last time) made it, or as
// `offered` needs.
int sizeColumns(QTreeView& list, const QString& offered)
{
    QHeaderView& header = *list.header();
    const QLocale locale = QLocale::system();
    const int widths[] = {
        std::max({header.sectionSize(NameColumn), header.sectionSizeHint(NameColumn), cellWidth(list, offered, true)}),
        std::max(header.sectionSizeHint(SizeColumn), cellWidth(list, locale.formattedDataSize(WidestSize))),
        std::max({header.sectionSizeHint(TypeColumn), cellWidth(list, QStringLiteral("Pasta")),
                  cellWidth(list, QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf")).comment())}),
        std::max(header.sectionSizeHint(DateColumn), dateWidth(list)),
    };
    header.setStretchLastSection(false);
    header.setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column : {SizeColumn, TypeColumn, DateColumn})
        header.resizeSection(column, widths[column]);
    int wanted = 2 * list.frameWidth() + list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    for (int width : widths)
        wanted += width;
    return wanted;
}

// The toolkit fits the window's buttons closely round picture and word; they get the style's
// button margin on both sides, as the program's other buttons have.
void widenButtons(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return;
    for (QAbstractButton* button : box->buttons()) {
        int content = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        if (!button->icon().isNull())
            content += button->iconSize().width() + PictureGap;
        const QStyle& style = *button->style();
        const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                         + style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        button->setMinimumWidth(std::max(button->sizeHint().width(), content + 2 * margin));
    }
}

// Opens the window wide enough for the side list's entries and the file list's columns to read
// whole; the screen's free area may make it narrower, which the name column absorbs.
void sizeWindow(QFileDialog& dialog, const QString& offered)
{
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sideList = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!splitter || !sideList || !list || splitter->count() != 2)
        return;
    const int side = sideList->sizeHintForColumn(0) + 2 * sideList->frameWidth();
    const int files = sizeColumns(*list, offered);
    splitter->setSizes({side, files});
    dialog.layout()->activate();
    const int wanted = side + splitter->handleWidth() + files;
    dialog.resize(dialog.width() + std::max(0, wanted - splitter->width()), dialog.height());
}

} // namespace

std::string AskReceiptFileName(const std::string& title)
{
    QString name = QString::fromStdString(title).replace('/', '_').trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Recibo");
    // Outlives the window, whose file list asks it until the window is gone.
    FolderTypeInPortuguese folderTypes;
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Salvar o recibo em PDF"),
                       QDir(startFolder()).filePath(name + ".pdf"), QStringLiteral("Arquivo PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSalvarRecibo"));
    platform::keepOnScreen(dialog, platform::ScreenPosition::Kept);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&folderTypes);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    widenButtons(dialog);
    sizeWindow(dialog, name + ".pdf");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().front();
    lastFolder() = QFileInfo(file).absolutePath();
    return file.toStdString();
}

void InstallReceiptSaveWindow()
{
    report::PdfPrinter::SetProgramFileNameQuery(AskReceiptFileName);
}

} // namespace client
