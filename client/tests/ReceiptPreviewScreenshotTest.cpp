// The receipt's preview on a real X server, its picture kept with the build's artifacts.
#include "client/MirrantClientLibrary.h"
#include "client/MirrantClientState.h"

#include "ModalAnswerer.h"
#include "ReceiptWindows.h"
#include "TestWait.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <utility>

TEST(ReceiptPreviewScreenshot, TheReceiptAsTheApplicantSeesIt)
{
    // Without TIRN_ARTIFACT_DIR the picture goes under artifacts/receipt in the working folder;
    // mkpath creates any missing folders.
    const QString artifacts = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts") + "/receipt";
    QDir().mkpath(artifacts);
    report::ResetReportDevice(std::make_unique<report::PdfPrinter>());
    client::InitializeLibraryState(client::libraryState());
    // Eight elements indexed 1 to 8 to match the array's bounds, hence values[element - 1] below.
    platform::Variant data = platform::Variant::array(1, 8, platform::varVariant);
    const char* const values[] = {"FORMULARIO.bvx", "127.0.0.1", "2026/004711-3", "12/12/2026 19:30:37",
                                  "Solicitação de Bolsa de Doutorado", "101", "123.456.789-09",
                                  "José Araújo da Silva"};
    for (int element = 1; element <= 8; ++element)
        data.put(element, platform::Variant(values[element - 1]));
    client::DefineComProtocolData(data);

    testsupport::ModalAnswerer answerer;
    QImage picture;
    bool taken = false;
    answerer.always(client::testing::ReceiptPreviewWindow(), [&](QWidget* preview) {
        // The preview may be answered more than once; std::exchange lets only the first answer arm
        // the timer, so the picture is grabbed once.
        if (std::exchange(taken, true))
            return;
        // Once the page has been painted on the screen.
        QTimer::singleShot(500, preview, [&picture, preview] {
            // The grab must come before close; grab captures the widget as it is painted at that
            // moment.
            picture = preview->grab().toImage();
            preview->close();
        });
    });
    // The picture is checked only after this call returns, so the grab and close must have
    // happened during the call.
    client::PrintComReceipt("");
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(artifacts + "/receipt-preview.png"));
}
