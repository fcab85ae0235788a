// The printer setup window: its controls, the printer's own lists when another printer is chosen, and the choice.
#include "PrinterSetupForm.h"

#include "ReportGlyphs.h"

#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr int PictureSize = 40;

// A sheet of paper with lines of text, upright or on its side, as the orientation shows it.
QPixmap pagePicture(bool landscape)
{
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect sheet = landscape ? QRect(2, 9, 35, 24) : QRect(9, 2, 24, 35);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(sheet);
    for (int y = sheet.top() + 5; y < sheet.bottom() - 3; y += 4)
        painter.drawLine(sheet.left() + 4, y, sheet.right() - 4, y);
    return picture;
}

template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// A form row whose caption is a named label like every other control of the window; its
// accelerator takes the user to the field.
void addRow(QFormLayout& form, const char* name, const char* caption, QWidget* field)
{
    auto* label = named(new QLabel(QString::fromUtf8(caption), form.parentWidget()), name);
    label->setBuddy(field);
    form.addRow(label, field);
}

} // namespace

TPrinterSetupForm::TPrinterSetupForm(TPrintDevice& device, QWidget* parent)
    : QDialog(parent), device_(device), printers_(device.GetPrinters()),
      settings_(device.GetDevMode() ? *device.GetDevMode() : TDevMode{})
{
    const int deviceIndex = device.GetDeviceIndex();
    setObjectName("PrinterSetupForm");
    setWindowTitle(QString::fromUtf8("Configurar impressão"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont("Arial", 8));
    // Across the middle of the screen and a third of the way down.
    platform::keepOnScreen(*this, platform::ScreenPosition::UpperThird);

    auto* printerGB = named(new QGroupBox("Impressora", this), "PrinterGB");
    auto* printerForm = new QFormLayout(printerGB);
    printerCB_ = named(new QComboBox(printerGB), "PrinterCB");
    for (const TPrintDeviceItem& line : printers_)
        printerCB_->addItem(QString::fromStdString(line.text));
    printerCB_->setMinimumContentsLength(30);
    typeLabel_ = named(new QLabel(printerGB), "TypeLabel");
    whereLabel_ = named(new QLabel(printerGB), "WhereLabel");
    addRow(*printerForm, "NameCaption", "&Nome:", printerCB_);
    addRow(*printerForm, "TypeCaption", "Tipo:", typeLabel_);
    addRow(*printerForm, "WhereCaption", "Onde:", whereLabel_);

    auto* paperGB = named(new QGroupBox("Papel", this), "PaperGB");
    auto* paperForm = new QFormLayout(paperGB);
    paperCB_ = named(new QComboBox(paperGB), "PaperCB");
    sourceCB_ = named(new QComboBox(paperGB), "SourceCB");
    // Each printer brings its own papers and sources: sized once, the boxes would cut off the
    // names of a printer chosen later. They follow the lists shown, and the window, of fixed
    // size, follows them. Without a minimum length of their own, the boxes would keep the width
    // of the first lists as their minimum for good and never shrink for shorter names.
    for (QComboBox* box : {paperCB_, sourceCB_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumContentsLength(1);
    }
    addRow(*paperForm, "SizeCaption", "Ta&manho:", paperCB_);
    addRow(*paperForm, "SourceCaption", "&Origem:", sourceCB_);

    auto* orientationGB = named(new QGroupBox(QString::fromUtf8("Orientação"), this), "OrientationGB");
    auto* orientationRow = new QHBoxLayout(orientationGB);
    auto* picture = named(new QLabel(orientationGB), "OrientationPicture");
    picture->setFixedSize(PictureSize, PictureSize);
    auto* choices = new QVBoxLayout;
    portraitRB_ = named(new QRadioButton("&Retrato", orientationGB), "PortraitRB");
    landscapeRB_ = named(new QRadioButton("&Paisagem", orientationGB), "LandscapeRB");
    choices->addWidget(portraitRB_);
    choices->addWidget(landscapeRB_);
    orientationRow->addWidget(picture);
    orientationRow->addLayout(choices);
    orientationRow->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = named(buttons->addButton("OK", QDialogButtonBox::AcceptRole), "OKBtn");
    ok->setIcon(ReportGlyph("OK"));
    ok->setDefault(true);
    named(buttons->addButton("Cancelar", QDialogButtonBox::RejectRole), "CancelBtn")->setIcon(ReportGlyph("Cancel"));

    // Paper and orientation side by side under the printer, as the desktop's own setup has them.
    auto* lower = new QHBoxLayout;
    lower->addWidget(paperGB, 1);
    lower->addWidget(orientationGB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGB);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(printerCB_, &QComboBox::currentIndexChanged, this, platform::guard([this](int index) {
                settings_ = device_.SettingsOf(index).value_or(TDevMode{});
                ShowPrinter(index);
            }));
    connect(landscapeRB_, &QRadioButton::toggled, this,
            platform::guard([picture](bool on) { picture->setPixmap(pagePicture(on)); }));

    const QSignalBlocker quiet(printerCB_);
    printerCB_->setCurrentIndex(deviceIndex);
    ShowPrinter(deviceIndex);
    picture->setPixmap(pagePicture(landscapeRB_->isChecked()));
}

// The printer's own papers and sources, with the settings it has now.
void TPrinterSetupForm::ShowPrinter(int index)
{
    const bool known = index >= 0 && index < static_cast<int>(printers_.size());
    const PrinterName name = known ? printers_[static_cast<std::size_t>(index)].name : PrinterName{};
    typeLabel_->setText(QString::fromStdString(name.driver));
    whereLabel_->setText(QString::fromStdString(name.port));
    const PrinterCapabilities caps = known ? device_.CapabilitiesOf(index) : PrinterCapabilities{};
    Fill(*paperCB_, caps.papers, settings_.dmPaperSize);
    Fill(*sourceCB_, caps.bins, settings_.dmDefaultSource);
    const bool landscape = settings_.dmOrientation == DMORIENT_LANDSCAPE;
    (landscape ? landscapeRB_ : portraitRB_)->setChecked(true);
}

void TPrinterSetupForm::Fill(QComboBox& box, const std::vector<NamedNumber>& items, int current)
{
    box.clear();
    for (const NamedNumber& item : items) {
        box.addItem(QString::fromStdString(item.name), item.number);
        if (item.number == current)
            box.setCurrentIndex(box.count() - 1);
    }
    box.setEnabled(!items.empty());
}

std::optional<PrinterSetupChoice> TPrinterSetupForm::Choice() const
{
    const int index = printerCB_->currentIndex();
    if (result() != QDialog::Accepted || index < 0 || index >= static_cast<int>(printers_.size()))
        return std::nullopt;
    const PrinterName& name = printers_[static_cast<std::size_t>(index)].name;
    TDevMode settings = settings_;
    if (paperCB_->currentIndex() >= 0) {
        settings.dmPaperSize = static_cast<std::int16_t>(paperCB_->currentData().toInt());
        settings.dmPaperWidth = settings.dmPaperLength = 0;
        settings.dmFields |= DM_PAPERSIZE;
    }
    if (sourceCB_->currentIndex() >= 0) {
        settings.dmDefaultSource = static_cast<std::int16_t>(sourceCB_->currentData().toInt());
        settings.dmFields |= DM_DEFAULTSOURCE;
    }
    settings.dmOrientation = landscapeRB_->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    settings.dmFields |= DM_ORIENTATION;
    // The copies stay as the printer's settings have them: the count a run prints is the one its
    // print window sets, and a second count here would only contradict it.
    return PrinterSetupChoice{name.device, name.port, settings};
}

void InstallPrinterSetupWindow()
{
    SetPrinterSetupWindow([](TPrintDevice& device) {
        TPrinterSetupForm form(device);
        form.exec();
        return form.Choice();
    });
}

} // namespace report
