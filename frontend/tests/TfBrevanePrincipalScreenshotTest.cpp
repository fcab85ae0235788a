// A picture of the main window on a real X server, kept with the build's artifacts.
#include "frontend/TfBrevanePrincipal.h"

#include "DriveFixture.h"
#include "TestWait.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace frontend;

class TfBrevanePrincipalScreenshot : public frontend::testing::DriveFixture, public ::testing::Test {};

TEST_F(TfBrevanePrincipalScreenshot, MainWindowWithAnApplicant)
{
    const QString artifacts = qEnvironmentVariable("TIRN_ARTIFACT_DIR");
    ASSERT_FALSE(artifacts.isEmpty());
    TfBrevanePrincipal window(BrevaneFolders{programFolder, workFolder}, *client);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
    window.findChild<QLabel*>("sttNomeSolicitante")->setText("José Araújo da Silva");
    window.findChild<QLabel*>("sttIDSolicitante")->setText("12345678901");
    window.findChild<QLabel*>("sttFormulario")->setText("Solicitação de Bolsa de Doutorado (101)");
    window.setStatus("Verificando disquete. Aguarde...");
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(300));

    QDir().mkpath(artifacts);
    const QPixmap picture = window.grab();
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(366, 305));
    EXPECT_TRUE(picture.save(artifacts + "/brevane-principal.png"));
}
