// The main window of Brevane: applicant, form and drive, with the send, receipt, exit and help buttons.
#pragma once

#include "frontend/DriveSelection.h"
#include "frontend/FileCodeLibrary.h"
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/NetworkSupportDownload.h"
#include "frontend/PackageSending.h"
#include "frontend/PrincipalFields.h"
#include "frontend/SelectionView.h"
#include "frontend/SendingView.h"

#include <QMainWindow>

class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace foundation {
class TqorButton;
class TStatusPanel;
}

namespace frontend {

class TfBrevanePrincipal : public QMainWindow, private SelectionView, private SendingView, private DownloadView {
    Q_OBJECT
public:
    // Window messages the window posts to itself, as offsets from WM_USER.
    static constexpr int WM_CLOSEREQUEST = 5000;
    static constexpr int WM_DOWNLOADNETWORKSUPPORT = 5001;

    TfBrevanePrincipal(BrevaneFolders folders, const MirrantClientDynamicInclude& client,
                       QWidget* parent = nullptr);
    ~TfBrevanePrincipal() override;

    PrincipalFields& fields() { return fields_; }
    const BrevaneFolders& folders() const { return folders_; }
    const MirrantClientDynamicInclude& client() const { return client_; }
    FileCodeLibrary& codeLibrary() { return codeLibrary_; }
    // The status line of every step.
    void setStatus(const std::string& text) override;

    // Writes the work folder's "header.cfg" for the chosen form; false, after showing why,
    // when it cannot be written completely.
    bool WriteHeaderFile();

    // AppMessage: a later start asked this instance to come forward.
    void bringToFront();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildComponents();
    QWidget* buildTopPanel();
    QGroupBox* buildApplicantBox();
    QGroupBox* buildFormBox();
    QGroupBox* buildFileBox();
    QWidget* buildBottomPanel();

    void FormCreate();
    void FormShow();
    bool checkNetworkSupport();
    void loadCodeLibrary();
    void btnSairClick();
    void btnEnviarClick();
    void btnReciboClick();
    void btnAjudaClick();
    void cbxDriveChange(int index);
    void postCloseRequest();

    // SelectionView
    void showError(const std::string& text, const std::string& details) override;
    void showMessage(const std::string& text) override;
    bool confirm(const std::string& text) override;
    bool openPage(const std::string& url) override;
    void showRequestData() override;
    void clearRequestData() override;
    void selectEmptyDrive() override;
    void enableSend(bool enabled) override;
    void enableReceipt(bool enabled) override;
    void runReceipt() override;
    void endApplication() override;
    // SendingView
    void showInformation(const std::string& text) override;
    bool writeHeaderFile() override { return WriteHeaderFile(); }
    // DownloadView
    void showError(const std::string& text) override { showError(text, {}); }
    void disableDrives() override;
    bool startInstaller(const std::string& path) override;
    void closeWindow() override { postCloseRequest(); }

    BrevaneFolders folders_;
    const MirrantClientDynamicInclude& client_;
    PrincipalFields fields_;
    FileCodeLibrary codeLibrary_;
    DriveSelection driveSelection_;
    PackageSending sending_;
    NetworkSupportDownload download_;
    bool shownOnce_ = false;

    QLabel* sttNomeSolicitante_ = nullptr;
    QLabel* sttIDSolicitante_ = nullptr;
    QLabel* sttFormulario_ = nullptr;
    QComboBox* cbxDrive_ = nullptr;
    foundation::TqorButton* btnEnviar_ = nullptr;
    foundation::TqorButton* btnRecibo_ = nullptr;
    foundation::TStatusPanel* sbaMensagemPanel_ = nullptr;
};

} // namespace frontend
