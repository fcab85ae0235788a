// A picture of the main window on a real X server, kept with the build's artifacts.
#include "frontend/TfBrevanePrincipal.h"

#include "AwaitingWindow.h"
#include "DriveFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace frontend;

class TfBrevanePrincipalScreenshot : public frontend::testing::DriveFixture, public ::testing::Test {};

TEST_F(TfBrevanePrincipalScreenshot, MainWindowWithAnApplicant)
{
    const QString artifacts = qEnvironmentVariable("TIRN_ARTIFACT_DIR");
    ASSERT_FALSE(artifacts.isEmpty());
    // A start-up check that fails shows a message, which no one answers here.
    const testsupport::AwaitingWindow awaiting("the main window fBrevanePrincipal to open and be pictured");
    TfBrevanePrincipal window(BrevaneFolders{programFolder, workFolder}, *client);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::map<QString, QString> texts = {{"sttNomeSolicitante", "José Araújo da Silva"},
                                              {"sttIDSolicitante", "12345678901"},
                                              {"sttFormulario", "Solicitação de Bolsa de Doutorado (101)"}};
    for (const auto& [name, text] : texts)
        window.findChild<QLabel*>(name)->setText(text);
    window.setStatus("Verificando disquete. Aguarde...");
    QCoreApplication::sendPostedEvents();

    QDir().mkpath(artifacts);
    const QPixmap picture = window.grab();
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(366, 305));
    EXPECT_TRUE(picture.save(artifacts + "/brevane-principal.png"));
    // Each applicant text shows whole, inside the window, with the font it is drawn in.
    for (const auto& [name, text] : texts) {
        const QLabel* label = window.findChild<QLabel*>(name);
        EXPECT_TRUE(label->isVisible()) << name.toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width()) << name.toStdString();
        EXPECT_TRUE(window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())))
            << name.toStdString();
    }
}
