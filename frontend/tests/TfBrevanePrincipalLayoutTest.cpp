// The main window as the applicant sees it: at start, with a form chosen, with every status text;
// nothing overlapping, texts whole, a picture on every button and disabled buttons drawn disabled.
#include "frontend/TfBrevanePrincipal.h"

#include "AwaitingWindow.h"
#include "DriveFixture.h"
#include "FormFileFixture.h"
#include "LayoutCheck.h"
#include "TestWait.h"
#include "foundation/qorButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace frontend;

namespace {

class TfBrevanePrincipalLayout : public frontend::testing::DriveFixture, public ::testing::Test {
protected:
    // The window runs its start-up checks as it is made and shown; none of these cases answers the
    // message of a check that fails, so such a message holds the case here.
    std::unique_ptr<TfBrevanePrincipal> open()
    {
        const testsupport::AwaitingWindow awaiting("the main window fBrevanePrincipal to open");
        auto window = std::make_unique<TfBrevanePrincipal>(BrevaneFolders{programFolder, workFolder}, *client);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
};

} // namespace

TEST_F(TfBrevanePrincipalLayout, AtStartEveryButtonShowsWhatItDoesAndTheDisabledOnesLookIt)
{
    auto window = open();
    testsupport::expectSoundLayout(*window, "principal-start");
    for (const char* name : {"btnEnviar", "btnRecibo", "btnSair", "btnAjuda"}) {
        auto* button = window->findChild<foundation::TqorButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->Glyph().isNull()) << name << " has no picture";
        testsupport::expectPictureLooks(*button->InnerButton(), button->Enabled(), QString::fromLatin1(name));
    }
    // The logo is drawn at the screen's device pixels, as sharp as the text beside it.
    const auto* logo = window->findChild<QLabel*>("imgLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().devicePixelRatio(), window->devicePixelRatioF());
    EXPECT_EQ(logo->pixmap().size(), logo->size() * window->devicePixelRatioF());
}

TEST_F(TfBrevanePrincipalLayout, WithAFormChosen)
{
    identify_test::FormHeader header;
    header.applicantName = "Maria Aparecida da Concei\xE7\xE3o Albuquerque"; // Windows-1252, as forms are
    header.projectTitle = "Estudo das bacias hidrogr\xE1\x66icas do Brevane";
    putOnDiskette("FORMULARIO.TXT", identify_test::validForm(header).bytes());
    auto window = open();
    auto* drives = window->findChild<QComboBox*>("cbxDrive");
    ASSERT_NE(drives, nullptr);
    {
        const testsupport::AwaitingWindow awaiting("the main window fBrevanePrincipal to take the form on drive A:");
        drives->setCurrentIndex(1);
        emit drives->activated(1);
    }
    ASSERT_TRUE(window->findChild<foundation::TqorButton*>("btnEnviar")->Enabled());
    testsupport::expectSoundLayout(*window, "principal-form-chosen");
}

TEST_F(TfBrevanePrincipalLayout, EveryStatusTextFitsTheStatusLine)
{
    auto window = open();
    const char* const texts[] = {
        "Verificando disquete. Aguarde...",
        "Verificando arquivo. Aguarde...",
        "Validando arquivo. Aguarde...",
        "Abrindo a página do Sistema de Currículos. Aguarde...",
        "Conectando com o computador do Tirn. Aguarde...",
        // Wider than the window itself: shown up to "…", the whole text as the tooltip.
        "Abrindo a página dos Formulários Eletrônicos de Solicitação/Indicação de Doutorado/Mestrado. Aguarde...",
        "Recebendo atualização do suporte de rede (1048576/1048576). Aguarde...",
        "Atualizando o suporte de rede. Aguarde...",
        "Atualizando disquete. Aguarde...",
        "Visualizando recibo. Aguarde...",
    };
    for (const char* text : texts) {
        window->setStatus(text);
        testsupport::expectSoundLayout(*window, "principal-status");
    }
}

TEST_F(TfBrevanePrincipalLayout, DriveListItemsAreOwnerDrawnFourteenPixelsHigh)
{
    auto window = open();
    auto* drives = window->findChild<QComboBox*>("cbxDrive");
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->count(), 3); // the empty item, A: and B:
    EXPECT_EQ(drives->itemText(0), QString());
    drives->showPopup();
    QAbstractItemView* list = drives->view();
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->isVisible(); }, std::chrono::seconds(5)));
    for (int row = 0; row < drives->count(); ++row)
        EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).height(), 14) << "item " << row;
    const QRect a = list->visualRect(list->model()->index(1, 0));
    const QImage items = list->viewport()->grab().toImage();
    items.save(testsupport::artifactFolder() + "/principal-drive-list." + testsupport::displayVariant() + ".png");
    // "A: " is written two pixels in from the item's left edge, within the item.
    const qreal scale = items.devicePixelRatio();
    int left = -1, top = items.height(), bottom = -1;
    const QRgb ground = items.pixel(int((a.right() - 1) * scale), int((a.top() + 1) * scale));
    for (int y = int(a.top() * scale); y < int((a.bottom() + 1) * scale); ++y)
        for (int x = int(a.left() * scale); x < int((a.right() + 1) * scale); ++x)
            if (items.pixel(x, y) != ground) {
                left = left < 0 ? x : std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(left, 0) << "the item shows no text";
    EXPECT_NEAR(left / scale - a.left(), 2.5, 1.6);
    EXPECT_GE(top / scale, a.top());
    EXPECT_LE(bottom / scale, a.bottom());
    drives->hidePopup();
}
