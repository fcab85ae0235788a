// The save-confirmation window: replace an existing file, keep it, or pick another name.
#include "gif/GifCanSaveForm.h"

#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace gif {

namespace {
// The two result codes this window closes with; every button ends in one of them.
constexpr int kResultYes = 1;
constexpr int kResultNo = 3;
}

TCanSaveDialog::TCanSaveDialog(QWidget* owner)
    : QDialog(owner), saveDialog_(new QFileDialog(this))
{
    setObjectName("CanSaveDialog");
    setWindowTitle(QString::fromUtf8("Salve"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(330, 181);
    // The window is placed centred on the screen.
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);
    // The font a window's description gives when it names none, not the desktop's.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    auto* icon = new QLabel(this);
    icon->setObjectName("Image1");
    icon->setGeometry(16, 24, 34, 34);
    // The question icon of the current style, drawn at the label's 34 x 34 size.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(34, 34));

    auto* first = new QLabel(QString::fromUtf8("O nome deste arquivo já existe."), this);
    first->setObjectName("Label1");
    first->setGeometry(72, 24, 250, 20);
    auto* second = new QLabel(QString::fromUtf8("Você que substituí-lo?"), this);
    second->setObjectName("Label2");
    second->setGeometry(72, 52, 250, 20);

    // Three 98-wide buttons sit at x 16, 116 and 216; the first two close the window at once with
    // their code.
    connect(AddButton("YesButton", QString::fromUtf8("&Sim"), 16), &QPushButton::clicked, this,
            [this] { done(kResultYes); });
    connect(AddButton("NoButton", QString::fromUtf8("&Não"), 116), &QPushButton::clicked, this,
            [this] { done(kResultNo); });
    // The third opens the save dialog, and its click runs through platform::guard.
    connect(AddButton("SaveAsButton", QString::fromUtf8("&Troque o nome"), 216), &QPushButton::clicked, this,
            platform::guard([this] { SaveAsButtonClick(); }));

    saveDialog_->setObjectName("SaveDialog");
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // Qt draws the file dialog itself rather than asking the platform for one.
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
}

QPushButton* TCanSaveDialog::AddButton(const char* name, const QString& caption, int x)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(x, 136, 98, 27);
    // With autoDefault off, a button does not become the default one when it takes focus, so Enter
    // does not press it.
    button->setAutoDefault(false);
    return button;
}

void TCanSaveDialog::SaveAsButtonClick()
{
    // The dialog proposes the current name; an accepted dialog that returns no file is treated
    // like a cancel.
    saveDialog_->selectFile(fileName_);
    if (saveDialog_->exec() == QDialog::Accepted && !saveDialog_->selectedFiles().isEmpty()) {
        fileName_ = saveDialog_->selectedFiles().constFirst();
        done(kResultYes);
    } else {
        done(kResultNo);
    }
}

} // namespace gif
