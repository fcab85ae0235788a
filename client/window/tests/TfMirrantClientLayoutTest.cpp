// The transfer window as the user sees it: at rest, at every step of a real send to a stand-in
// server on loopback, and with every status text; nothing overlapping, texts whole, a picture on
// every button, disabled buttons drawn disabled, each caption right under its circle.
#include "PackageSteps.h"
#include "ReceptionServer.h"
#include "client/MirrantClient.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"
#include "client/window/TfMirrantClient.h"

#include "LayoutCheck.h"
#include "ModalAnswerer.h"
#include "ReceiptWindows.h"
#include "SampleReceiptData.h"
#include "TestFolder.h"
#include "foundation/StatusPanel.h"
#include "foundation/qorButton.h"
#include "platform/Variant.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>
#include <set>

using client::libraryState;
using standins::ReceptionScript;
using standins::ReceptionServer;
using testsupport::ModalAnswerer;

namespace {

// "Enviando dados. Aguarde..." -> "transfer-enviando-dados".
QString pictureName(const QString& status)
{
    QString name = QStringLiteral("transfer");
    for (const QString& word : status.section(QLatin1Char('.'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 3))
        name += QLatin1Char('-') + word.toLower().normalized(QString::NormalizationForm_KD).remove(QRegularExpression("[^a-z0-9]"));
    return name;
}

class TfMirrantClientLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        client::InitializeLibraryState(libraryState());
        client::DefineComCfgFile((folder_ / "ravlink-Tirn.cfg").string());
    }
    void TearDown() override { client::InitializeLibraryState(libraryState()); }

    // A valid package whose form part is `size` bytes that do not compress, so the counts shown
    // run to six digits.
    std::string package(std::size_t size)
    {
        const auto header =
            folder_.write("conteudo/header.cfg", package_steps::headerBytes(package_steps::completeHeader()));
        std::mt19937 noise(20);
        std::string form(size, '\0');
        for (char& byte : form)
            byte = static_cast<char>(noise());
        const auto formFile = folder_.write("conteudo/PEDIDO.TXT", form);
        const auto path = folder_ / "abc.bvx";
        package_steps::makePackage({header, formFile}, path);
        return path.string();
    }

    testsupport::TestFolder folder_;
};

} // namespace

TEST_F(TfMirrantClientLayout, AtRestEveryButtonShowsWhatItDoesWithItsCaptionUnderIt)
{
    client::TfMirrantClient window;
    window.Operation = client::TfMirrantClient::opFormStatus; // shown, it starts no road
    window.show();
    testsupport::expectSoundLayout(window, "transfer-at-rest");
    for (const char* name : {"btnCancelar", "btnRecibo", "btnFechar", "btnAjuda"}) {
        auto* button = window.findChild<foundation::TqorButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->Glyph().isNull()) << name << " has no picture";
        testsupport::expectPictureLooks(*button->InnerButton(), button->Enabled(), QString::fromLatin1(name));
        const QWidget* circle = button->InnerButton();
        const int gap = button->CaptionLabel()->y() - (circle->y() + circle->height());
        EXPECT_GE(gap, 0) << name;
        EXPECT_LE(gap, 3) << name << ": the caption stands " << gap << " pixels below its circle";
    }
    auto* logo = window.findChild<QLabel*>(QStringLiteral("imgLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull()) << "the built-in institution has its logo";
    // Drawn at the screen's device pixels, as sharp as the text beside it.
    EXPECT_EQ(logo->pixmap().devicePixelRatio(), window.devicePixelRatioF());
    EXPECT_EQ(logo->pixmap().size(), logo->size() * window.devicePixelRatioF());
}

TEST_F(TfMirrantClientLayout, AtEveryStepOfASend)
{
    ReceptionScript script;
    script.blockSize = 16384;
    script.delay = std::chrono::milliseconds(50);
    ReceptionServer server("127.0.0.1", 0, script);
    client::DefineComServer("127.0.0.1", server.port(), true);
    std::set<QString> seen;
    ModalAnswerer answerer;
    answerer.always(QStringLiteral("fMirrantClient"), [&seen](QWidget* window) {
        const QString status = static_cast<client::TfMirrantClient*>(window)->StatusText();
        if (!status.isEmpty() && seen.insert(status).second)
            testsupport::expectSoundLayout(*window, pictureName(status));
        // Sent: the window stays open with the receipt offered, until closed.
        if (window->findChild<foundation::TqorButton*>(QStringLiteral("btnRecibo"))->Enabled())
            QTimer::singleShot(0, window, [window] { window->close(); });
    });
    answerer.stopWith(QStringLiteral("fMirrantClient"), QStringLiteral("btnCancelar"));
    // The receipt's preview opens once the package is protocolled; the window waits behind it.
    answerer.always(client::testing::ReceiptPreviewWindow(), [](QWidget* preview) {
        QTimer::singleShot(0, preview, [preview] { preview->close(); });
    });
    EXPECT_EQ(client::SendFile(package(240000), false), MIRRANT_OK);
    // The steps that last long enough to be seen every time; the others are checked as seen.
    for (const char* step : {"Enviando dados. Aguarde...", "Visualizando recibo. Aguarde..."})
        EXPECT_TRUE(seen.count(QString::fromUtf8(step))) << "never saw: " << step;
}

TEST_F(TfMirrantClientLayout, EveryStatusTextFitsTheStatusLine)
{
    client::TfMirrantClient window;
    window.Operation = client::TfMirrantClient::opFormStatus;
    window.show();
    auto* status = window.findChild<foundation::TStatusPanel*>(QStringLiteral("sbaTransferenciaPanel"));
    ASSERT_NE(status, nullptr);
    const char* const texts[] = {
        "Conectando com o computador do Tirn. Aguarde...",
        "Verificando disponibilidade de serviços. Aguarde...",
        "Atualizando arquivo de configuração. Aguarde...",
        "Iniciando a transmissão. Aguarde...",
        "Enviando dados. Aguarde...",
        "Recebendo dados. Aguarde...",
        "Validando o arquivo enviado. Aguarde...",
        "Validando o arquivo recebido. Aguarde...",
        "Protocolando remotamente o envio do arquivo. Aguarde...",
        "Protocolando localmente o envio do arquivo. Aguarde...",
        "Arquivo enviado com sucesso.",
        "Visualizando recibo. Aguarde...",
        "A recepção dos dados foi cancelada.",
        "Erro ao conectar com o computador do Tirn.",
        "Erro ao enviar o arquivo.",
        "Erro ao protocolar remotamente o envio do arquivo.",
        "Erro ao protocolar localmente o envio do arquivo.",
        "O servidor de arquivos não está aceitando conexões no momento.",
        "O computador do Tirn não está recebendo arquivos no momento.",
        "O computador do Tirn não está enviando arquivos no momento.",
        "Erro ao carregar as configurações do servidor de arquivos.",
        "O servidor de arquivos está muito congestionado no momento. Você pode executar esta operação mais tarde.",
        "O formulário Bolsa de Iniciação (1.0) não está sendo recebido. Para maiores informações entre em "
        "contato com o Tirn.",
        "Erro ao verificar a disponibilidade do formulário Bolsa de Iniciação (1.0).",
    };
    for (const char* text : texts) {
        status->SetStatus(QString::fromUtf8(text));
        testsupport::expectSoundLayout(window, "transfer-status");
    }
}

// The receipt's windows as the applicant opens them: the preview at the 688 x 512 it is given
// where the screen holds that, made smaller where it does not; its print window; the "PDF"
// printer's save window over the preview. Each inside the screen's free area.
TEST_F(TfMirrantClientLayout, TheReceiptsWindowsOpenInsideTheScreen)
{
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    client::testing::DefineSampleReceiptData();
    ModalAnswerer answerer;
    answerer.expect(client::testing::ReceiptPreviewWindow(), [](QWidget* preview) {
        testsupport::expectSoundLayout(*preview, "receipt-preview");
        const QSize room = preview->screen()->availableGeometry().size();
        const QSize frame = preview->frameGeometry().size() - preview->size();
        if (room.width() >= 688 + frame.width() && room.height() >= 512 + frame.height()) {
            EXPECT_EQ(preview->size(), QSize(688, 512));
        }
        QTimer::singleShot(0, preview, [preview] { ModalAnswerer::clickChild(preview, "SBPrint"); });
    });
    answerer.expect(client::testing::ReceiptPrintWindow(), [](QWidget* print) {
        testsupport::expectSoundLayout(*print, "receipt-print");
        ModalAnswerer::clickChild(print, "OKBB");
    });
    answerer.expect(client::testing::ReceiptSaveWindow(), [](QWidget* save) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(save, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::screenProblems(*save), QStringList());
        save->grab().save(testsupport::artifactFolder() + "/receipt-save." + testsupport::displayVariant() + ".png");
        static_cast<QDialog*>(save)->reject();
        QTimer::singleShot(0, [] {
            if (QWidget* preview = client::testing::OpenWindow(client::testing::ReceiptPreviewWindow()))
                preview->close();
        });
    });
    client::PrintComReceipt("");
    EXPECT_EQ(answerer.pending(), 0);
}
