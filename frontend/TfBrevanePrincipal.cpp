// The main window: its components, its start-up checks, help, exit and the drive step's messages.
#include "frontend/TfBrevanePrincipal.h"

#include "foundation/GeneralUtilities.h"
#include "foundation/qorDialogs.h"
#include "foundation/qorButton.h"
#include "foundation/MessageArt.h"
#include "foundation/StatusPanel.h"
#include "frontend/DeploymentAddresses.h"
#include "frontend/DriveListItems.h"
#include "frontend/HeaderFile.h"
#include "frontend/LibraryMessages.h"
#include "platform/Events.h"
#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

namespace frontend {

namespace {

// The window's fixed client size; the panel and group box geometry below is laid out against these
// numbers.
constexpr int kClientWidth = 366;
constexpr int kClientHeight = 305;
constexpr int kTopPanelHeight = 55;
constexpr int kBottomPanelHeight = 47;
// Colour 10040064 of the maker's palette: blue 0x99, green 0x33, red 0x00.
const QColor kDarkBlue(0x00, 0x33, 0x99);
// The help document; HTML, as a Linux desktop reads help.
const char* const kHelpFile = "Brevane.html";
// The downloaded network installer is deleted from the work folder both at start-up and when the
// window is destroyed.
const char* const kNetworkInstaller = "InstalaWS2.exe";

QFont arial(int pixelHeight, bool bold = false)
{
    // Sizes are set in pixels rather than points, so the layout's pixel geometry holds whatever
    // the screen's DPI.
    QFont font("Arial");
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(name);
    return widget;
}

// A static text with the sunken border of the maker's windows.
QLabel* sunkenText(QWidget* parent, const char* name)
{
    auto* widget = label(parent, name, QString());
    widget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The text can be shown but not selected or edited.
    widget->setTextInteractionFlags(Qt::NoTextInteraction);
    return widget;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, int top, int height)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // Inset 4 pixels on each side, so each box is 358 pixels wide.
    box->setGeometry(4, top, kClientWidth - 8, height);
    return box;
}

std::string receptionServerHost()
{
    const char* chosen = std::getenv("BREVANE_RECEPTION_HOST");
    // A non-empty BREVANE_RECEPTION_HOST environment variable takes the place of the built-in
    // reception host; an empty one is ignored.
    return chosen && *chosen ? chosen : deployment::ReceptionServerHost;
}

NetworkSupportSite networkSupportSite()
{
    return {deployment::NetworkSupportHost, 21, deployment::NetworkSupportPassword,
            deployment::NetworkSupportInstaller};
}

void deleteQuietly(const std::string& path)
{
    std::error_code ignored;
    // The error_code overload never throws, so a missing file or one that cannot be removed is
    // passed over without a word.
    std::filesystem::remove(path, ignored);
}

} // namespace

// Members are built in the header's order, so fields_, codeLibrary_ and folders_ already exist
// when driveSelection_ and sending_ take references to them; *this is passed as their views before
// any widget exists, so they must not call back until buildComponents has run.
TfBrevanePrincipal::TfBrevanePrincipal(BrevaneFolders folders, const MirrantClientDynamicInclude& client,
                                       QWidget* parent)
    : QMainWindow(parent)
    , folders_(std::move(folders))
    , client_(client)
    , driveSelection_(fields_, *this, folders_, client_.exports(), codeLibrary_)
    , sending_(fields_, *this, *this, folders_, client_, codeLibrary_, receptionServerHost())
    , download_(*this, folders_.workFolder, networkSupportSite())
{
    setObjectName("fBrevanePrincipal");
    buildComponents();
    // Runs after the widgets are built; its requests to close are posted, so they take effect from
    // the event loop once construction is over.
    FormCreate();
}

TfBrevanePrincipal::~TfBrevanePrincipal()
{
    // A download still running is stopped before the installer file it may be writing is deleted.
    if (fields_.DownloadPending)
        download_.abort();
    deleteQuietly(folders_.workFolder + kNetworkInstaller);
}

void TfBrevanePrincipal::buildComponents()
{
    setWindowTitle("Envio Eletrônico de Formulários");
    // The flag list has no maximize button, which suits the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(arial(11));

    auto* client = new QWidget(this);
    client->setObjectName("clientArea");
    // Each part is built without a parent and then reparented. Qt hides a widget whenever its
    // parent changes, so the loop below has to show each one again.
    buildTopPanel()->setParent(client);
    buildApplicantBox()->setParent(client);
    buildFormBox()->setParent(client);
    buildFileBox()->setParent(client);
    buildBottomPanel()->setParent(client);
    for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
    setCentralWidget(client);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("sbaMensagem");
    statusBar->setSizeGripEnabled(false);
    sbaMensagemPanel_ = new foundation::TStatusPanel(statusBar);
    sbaMensagemPanel_->setObjectName("sbaMensagemPanel");
    // The panel keeps a fixed 270-pixel width within the status bar.
    sbaMensagemPanel_->setFixedWidth(270);
    statusBar->addWidget(sbaMensagemPanel_);
    setStatusBar(statusBar);

    // The client area is what the status bar leaves, as tall as its text makes it.
    setFixedSize(kClientWidth, kClientHeight);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);

    // F1 opens help whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // WindowShortcut lets F1 work from any control inside this window, not only the focused one.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, platform::guard([this] { btnAjudaClick(); }));
}

QWidget* TfBrevanePrincipal::buildTopPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName("pnlSuperior");
    panel->setGeometry(0, 0, kClientWidth, kTopPanelHeight);
    // Without auto-fill the palette's Window colour would not be painted, and the panel would not
    // show dark blue behind the white text.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kDarkBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(palette);

    auto* logo = label(panel, "imgLogo", QString());
    // The logo is drawn for the label's device pixel ratio, at the 142×49 size the label is given.
    logo->setPixmap(QPixmap::fromImage(foundation::TirnLogo({142, 49}, logo->devicePixelRatioF())));
    logo->setGeometry(3, 3, 142, 49);
    auto* system = label(panel, "lblSistema", "Brevane");
    system->setFont(arial(13, true));
    // The labels end at x = 360, so right alignment leaves a 6-pixel margin at the panel's
    // 366-pixel edge.
    system->setGeometry(250, 8, 110, 18);
    system->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* version = label(panel, "lblVersao", "versão 4.0");
    version->setFont(arial(11, true));
    version->setGeometry(250, 28, 110, 16);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return panel;
}

QGroupBox* TfBrevanePrincipal::buildApplicantBox()
{
    auto* box = groupBox(nullptr, "grbSolicitante", " Solicitante ", 58, 72);
    QFont bold = font();
    bold.setBold(true);
    // The box font is bold only so that its title is bold; each row sets the window's plain font
    // back on its caption and text.
    box->setFont(bold);
    // The caption is bold, the contents are not.
    auto row = [this, box](const char* labelName, const char* caption, const char* textName, int top) {
        auto* title = label(box, labelName, caption);
        title->setFont(font());
        // The caption sits 2 pixels lower than its 19-pixel sunken text, so the two are aligned
        // vertically.
        title->setGeometry(8, top + 2, 80, 16);
        auto* text = sunkenText(box, textName);
        text->setFont(font());
        text->setGeometry(90, top, 258, 19);
        return text;
    };
    sttNomeSolicitante_ = row("lblNomeSolicitante", "Nome : ", "sttNomeSolicitante", 20);
    sttIDSolicitante_ = row("lblIDSolicitante", "Identificação : ", "sttIDSolicitante", 44);
    return box;
}

QGroupBox* TfBrevanePrincipal::buildFormBox()
{
    auto* box = groupBox(nullptr, "grbFormulario", " Formulário ", 132, 46);
    sttFormulario_ = sunkenText(box, "sttFormulario");
    sttFormulario_->setGeometry(8, 18, 340, 19);
    return box;
}

QGroupBox* TfBrevanePrincipal::buildFileBox()
{
    // The boxes are stacked at 58 (height 72), 132 (height 46) and 180 (height 50), so this last
    // one ends at y = 230.
    auto* box = groupBox(nullptr, "grbArquivo", " Arquivo ", 180, 50);
    auto* drive = label(box, "lblDrive", "Unidade onde se encontra o arquivo :");
    drive->setGeometry(8, 22, 200, 16);
    cbxDrive_ = new QComboBox(box);
    cbxDrive_->setObjectName("cbxDrive");
    cbxDrive_->setItemDelegate(new DriveListItems(cbxDrive_));
    cbxDrive_->setGeometry(214, 19, 134, 21);
    // QComboBox::activated fires only when the user chooses an item, so selectEmptyDrive's
    // setCurrentIndex(0) never starts a drive selection.
    connect(cbxDrive_, &QComboBox::activated, this, platform::guard([this](int index) { cbxDriveChange(index); }));
    return box;
}

QWidget* TfBrevanePrincipal::buildBottomPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName("pnlInferior");
    const int statusReserve = 19;
    // Placed above the 19 pixels kept for the status bar: 305 − 19 − 47 gives a top of 239, below
    // the file box that ends at 230.
    panel->setGeometry(0, kClientHeight - statusReserve - kBottomPanelHeight, kClientWidth, kBottomPanelHeight);
    auto button = [panel](const char* name, const char* caption, const char* glyph, int left) {
        auto* b = new foundation::TqorButton(panel);
        b->setObjectName(name);
        b->SetText(caption);
        b->SetRaioBotao(30);
        b->SetGlyph(foundation::MessageButtonGlyph(glyph));
        // Each button is 44 pixels wide and 45 high; Sair sits at 314 and Ajuda at 264, counted
        // from the right edge.
        b->setGeometry(left, 1, 44, kBottomPanelHeight - 2);
        return b;
    };
    btnEnviar_ = button("btnEnviar", "&Enviar", "BTN_ENVIAR", 8);
    // Both Enviar and Recibo start disabled, and other code enables them once a form is chosen or
    // sent.
    btnEnviar_->SetEnabled(false);
    btnRecibo_ = button("btnRecibo", "&Recibo", "BTN_RECIBO", 58);
    btnRecibo_->SetEnabled(false);
    btnRecibo_->SetDefault(true);
    btnEnviar_->SetOnClick([this](QObject*) { btnEnviarClick(); });
    btnRecibo_->SetOnClick([this](QObject*) { btnReciboClick(); });
    auto* sair = button("btnSair", "&Sair", "BTN_SAIR", kClientWidth - 52);
    auto* ajuda = button("btnAjuda", "&Ajuda", "BTN_HELP", kClientWidth - 102);
    sair->SetOnClick([this](QObject*) { btnSairClick(); });
    ajuda->SetOnClick([this](QObject*) { btnAjudaClick(); });
    return panel;
}

void TfBrevanePrincipal::FormCreate()
{
    // Removes an installer left over from an earlier run before anything else.
    deleteQuietly(folders_.workFolder + kNetworkInstaller);
    std::error_code error;
    // create_directory reports an error when the folder already exists, so success is judged by
    // is_directory rather than by that result.
    std::filesystem::create_directory(folders_.workFolder, error);
    if (!std::filesystem::is_directory(folders_.workFolder, error)) {
        foundation::MessageDlg("Erro ao criar o diretório de trabalho. O Brevane não poderá ser executado",
                               foundation::mkError, foundation::MessageButtons({foundation::mbOK}), 0);
        // Posted rather than called at once, because the window is still being constructed.
        return postCloseRequest();
    }
    // Cleared before the check, which is the only step here that can set it.
    fields_.DownloadPending = false;
    if (!checkNetworkSupport())
        return;
    loadCodeLibrary();
}

bool TfBrevanePrincipal::checkNetworkSupport()
{
    const int kind = foundation::GetOSVersionText().kind;
    // These two OS kinds skip the Winsock version check altogether.
    if (kind == 2 || kind == 3)
        return true;
    // The registry version is compared with "2.0" as text.
    if (!(foundation::GetWinsockRegistryVersion() < "2.0"))
        return true;
    const int answer = foundation::MessageDlg(
        "É necessário instalar a versão 2.0 ou superior do Winsock para utilizar o Brevane4.0. Você "
        "deseja que o Brevane faça a atualização do suporte de rede agora?",
        foundation::mkConfirmation, foundation::MessageButtons({foundation::mbYes, foundation::mbNo}), 0);
    if (answer == foundation::mrYes) {
        // Returning false skips the library load; FormShow sees the pending flag and starts the
        // download from the event loop.
        fields_.DownloadPending = true;
        return false;
    }
    foundation::MessageDlg(std::string("Você poderá obter a atualização do Winsock no endereço ")
                               + deployment::NetworkSupportInstaller,
                           foundation::mkInformation, foundation::MessageButtons({foundation::mbOK}), 0);
    // Declining the update ends the program once the address has been shown.
    postCloseRequest();
    return false;
}

void TfBrevanePrincipal::loadCodeLibrary()
{
    if (!codeLibrary_.load(folders_.exeFolder)) {
        showError(libraryMissingMessage(folders_.exeFolder + FileCodeLibrary::kLibraryFile), {});
        return postCloseRequest();
    }
    // Checked only after the code library has loaded; either failure closes the window.
    if (const auto problem = client_.CheckMirrantClientLibrary()) {
        showError(*problem, {});
        postCloseRequest();
    }
}

void TfBrevanePrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent fires on each restore as well, so the drive list is filled only on the first show.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TfBrevanePrincipal::FormShow()
{
    if (fields_.DownloadPending) {
        // While the download is pending the drive list stays empty; the download runs once the
        // window is visible.
        platform::postUserMessage(this, WM_DOWNLOADNETWORKSUPPORT);
        return;
    }
    foundation::FillDriveComboBox(cbxDrive_, "", {platform::DriveType::Removable});
    // The list is a sorted one, whatever order the drive table holds.
    cbxDrive_->model()->sort(0);
    // The blank item goes at index 0 after sorting; cbxDriveChange and selectEmptyDrive treat that
    // index as "no drive".
    cbxDrive_->insertItem(0, QString());
    cbxDrive_->setCurrentIndex(0);
}

bool TfBrevanePrincipal::event(QEvent* event)
{
    // Both posted messages are handled here and consumed; every other event goes to QMainWindow.
    if (event->type() == platform::userMessageType(WM_CLOSEREQUEST)) {
        close();
        return true;
    }
    if (event->type() == platform::userMessageType(WM_DOWNLOADNETWORKSUPPORT)) {
        download_.WMDownloadNetworkSupport();
        return true;
    }
    return QMainWindow::event(event);
}

void TfBrevanePrincipal::postCloseRequest()
{
    platform::postUserMessage(this, WM_CLOSEREQUEST);
}

bool TfBrevanePrincipal::WriteHeaderFile()
{
    try {
        // WriteFormHeader reports failure by throwing; the error is shown here and turned into
        // false for the send step.
        WriteFormHeader(fields_, folders_.workFolder, codeLibrary_);
        return true;
    } catch (const std::exception& error) {
        showError(error.what(), {});
        return false;
    }
}

void TfBrevanePrincipal::bringToFront()
{
    // A minimized window is restored first, since raising it alone would leave it minimized.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfBrevanePrincipal::btnSairClick()
{
    if (fields_.DownloadPending) {
        // Leaving during the download ends the program: the transfer stops at its next report.
        fields_.DownloadPending = false;
        download_.abort();
        QCoreApplication::exit(0);
    }
    close();
}

void TfBrevanePrincipal::btnEnviarClick()
{
    sending_.btnEnviarClick();
    // Enviar stays disabled, and the focus it leaves would fall on Sair, where the next Enter ends
    // the program: it goes back to the drive list, where the next send starts.
    cbxDrive_->setFocus(Qt::OtherFocusReason);
}

void TfBrevanePrincipal::btnReciboClick()
{
    sending_.btnReciboClick();
}

void TfBrevanePrincipal::btnAjudaClick()
{
    platform::shell().showHelp(folders_.exeFolder + kHelpFile, "Contents");
}

void TfBrevanePrincipal::cbxDriveChange(int index)
{
    // Index 0 (the blank item) and −1 (no current item) both pass an empty drive letter.
    driveSelection_.DriveChanged(index <= 0 ? std::string() : cbxDrive_->itemText(index).toStdString());
}

void TfBrevanePrincipal::setStatus(const std::string& text)
{
    sbaMensagemPanel_->SetStatus(QString::fromStdString(text));
    // Pending events are processed so the status text is repainted before the blocking work that
    // follows.
    platform::processPendingEvents();
}

void TfBrevanePrincipal::showError(const std::string& text, const std::string& details)
{
    foundation::MessageDlgDetails(text, foundation::mkError, foundation::MessageButtons({foundation::mbOK}), 0, details, false);
}

void TfBrevanePrincipal::showMessage(const std::string& text)
{
    foundation::ShowMessage(text);
}

bool TfBrevanePrincipal::confirm(const std::string& text)
{
    return foundation::MessageDlg(text, foundation::mkConfirmation, foundation::MessageButtons({foundation::mbYes, foundation::mbNo}), 0)
        == foundation::mrYes;
}

bool TfBrevanePrincipal::openPage(const std::string& url)
{
    return platform::shell().openUrl(url);
}

void TfBrevanePrincipal::showRequestData()
{
    sttNomeSolicitante_->setText(QString::fromStdString(fields_.ApplicantName));
    sttIDSolicitante_->setText(QString::fromStdString(fields_.ApplicantId));
    sttFormulario_->setText(QString::fromStdString(fields_.FormTitle));
    platform::processPendingEvents();
}

void TfBrevanePrincipal::clearRequestData()
{
    sttNomeSolicitante_->clear();
    sttIDSolicitante_->clear();
    sttFormulario_->clear();
    platform::processPendingEvents();
}

void TfBrevanePrincipal::selectEmptyDrive()
{
    cbxDrive_->setCurrentIndex(0);
}

void TfBrevanePrincipal::enableSend(bool enabled)
{
    btnEnviar_->SetEnabled(enabled);
}

void TfBrevanePrincipal::enableReceipt(bool enabled)
{
    btnRecibo_->SetEnabled(enabled);
}

void TfBrevanePrincipal::runReceipt()
{
    // Runs the Recibo button's own handler, and only when one is set, so this matches a real
    // click.
    if (btnRecibo_->OnClick())
        platform::runGuarded([this] { btnRecibo_->OnClick()(this); });
}

void TfBrevanePrincipal::endApplication()
{
    // Posted rather than called at once, so the window closes from the event loop after the
    // calling step has returned.
    postCloseRequest();
}

void TfBrevanePrincipal::showInformation(const std::string& text)
{
    foundation::MessageDlg(text, foundation::mkInformation, foundation::MessageButtons({foundation::mbOK}), 0);
}

void TfBrevanePrincipal::disableDrives()
{
    cbxDrive_->setEnabled(false);
}

bool TfBrevanePrincipal::startInstaller(const std::string& path)
{
    return platform::shell().startProgram(path, {});
}

} // namespace frontend
