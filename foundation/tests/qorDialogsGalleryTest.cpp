// Shows every message kind, with and without details, saves each window as a picture and checks it.
#include "foundation/qorDialogs.h"

#include "ModalAnswerer.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

using namespace foundation;
using testsupport::ModalAnswerer;

namespace {

QString artifactFolder()
{
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts");
    QDir().mkpath(folder);
    return folder;
}

// The pictures taken in this run, by file name.
std::map<QString, QImage>& pictures()
{
    static std::map<QString, QImage> taken;
    return taken;
}

// Whether a part of a picture holds more than one colour, so something is drawn there.
bool drawnOn(const QImage& picture, const QRect& part)
{
    const QImage piece = picture.copy(part).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x)
            if (piece.pixel(x, y) != piece.pixel(0, 0))
                return true;
    return false;
}

// What one window must show, and the button that answers it.
struct Look {
    QString file;
    bool icon;               // every kind but the custom one has an icon
    QStringList chosen;      // the chosen buttons, in index order
    QString answer;
    bool details = false;    // a details pane, so a details button besides the chosen ones
    bool expand = false;     // the pane is opened before the picture
};

// Saves the window as shown, checks what it shows and answers it: the icon is there and drawn
// for the kinds that have one, the panel holds exactly the chosen buttons (and the details
// button), and a single chosen button fills the panel beside the details button.
ModalAnswerer::Action snapshot(const Look& look)
{
    return [look](QWidget* w) {
        const std::string file = look.file.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << file;
        if (look.expand) {
            const int collapsed = w->height();
            ModalAnswerer::clickChild(w, "btn_Detalhes");
            EXPECT_TRUE(testsupport::waitUntil([&] { return w->height() != collapsed; })) << file << ": not expanded";
        }
        QCoreApplication::sendPostedEvents();
        const QImage picture = w->grab().toImage();
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), w->size()) << file;
        EXPECT_TRUE(picture.save(artifactFolder() + "/" + look.file));
        pictures()[look.file] = picture;
        const QWidget* icon = w->findChild<QWidget*>("Image");
        EXPECT_EQ(icon != nullptr, look.icon) << file;
        if (icon) {
            EXPECT_EQ(icon->size(), QSize(32, 32));
            EXPECT_TRUE(drawnOn(picture, icon->geometry())) << file << ": no icon";
        }
        const QWidget* panel = w->findChild<QWidget*>("PainelBotoes");
        ASSERT_NE(panel, nullptr);
        QStringList expected = look.chosen;
        if (look.details)
            expected << "btn_Detalhes";
        QStringList shown;
        for (const QWidget* button : panel->findChildren<QWidget*>(QRegularExpression("^btn_"), Qt::FindDirectChildrenOnly))
            shown << button->objectName();
        EXPECT_EQ(shown, expected) << file;
        if (look.chosen.size() == 1) {
            const QWidget* details = look.details ? panel->findChild<QWidget*>("btn_Detalhes") : nullptr;
            const int left = details ? details->geometry().right() + 1 : 0;
            const QWidget* only = panel->findChild<QWidget*>(look.chosen.front());
            ASSERT_NE(only, nullptr) << file;
            EXPECT_EQ(only->x(), left) << file;
            EXPECT_EQ(only->geometry().right(), panel->width() - 1) << file;
        }
        ModalAnswerer::clickChild(w, look.answer);
    };
}

const char* const kKindNames[] = {"warning", "error", "information", "confirmation", "custom", "mensagem",
                                  "errorwindows"};

} // namespace

TEST(qorDialogsGallery, EveryKindWithAndWithoutDetails)
{
    SetApplicationTitle("Brevane");
    const std::string details = "Arquivo: A:\\FORM.TXT\nLinha 12: campo obrigatório em branco.\n"
                                "Código do erro: 0x80020009\nServidor: 127.0.0.1:211";
    for (int kind = mkWarning; kind <= mkErrorWindows; ++kind) {
        const bool confirmation = kind == mkConfirmation;
        const TMessageButtons buttons = confirmation ? MessageButtons({mbYes, mbNo}) : MessageButtons({mbOK});
        const QStringList chosen = confirmation ? QStringList{"btn_Yes", "btn_No"} : QStringList{"btn_OK"};
        const QString name = QString("message-%1").arg(kKindNames[kind]);
        const std::string text = "Não foi possível enviar o formulário para o servidor de recepção. "
                                 "Verifique a conexão & tente outra vez.";
        ModalAnswerer answer;
        const Look plain{name + ".png", kind != mkCustom, chosen, chosen.front()};
        answer.expect("FormMensagem", snapshot(plain));
        MessageDlg(text, static_cast<TMessageKind>(kind), buttons, 0);
        Look detailed = plain;
        detailed.file = name + "-details.png";
        detailed.details = detailed.expand = true;
        answer.expect("FormMensagem", snapshot(detailed));
        MessageDlgDetails(text, static_cast<TMessageKind>(kind), buttons, 0, details, false);
    }
    ModalAnswerer answer;
    answer.expect("FormMensagem", snapshot({"message-many-buttons.png", true,
                                            {"btn_Yes", "btn_No", "btn_Cancel", "btn_All", "btn_NoToAll",
                                             "btn_YesToAll", "btn_Help"},
                                            "btn_Cancel"}));
    MessageDlgDetails("Escolha o que fazer com os arquivos que já existem.", mkConfirmation,
                      MessageButtons({mbYes, mbNo, mbCancel, mbAll, mbNoToAll, mbYesToAll, mbHelp}), 0, {}, true);
    answer.expect("FormMensagem", snapshot({"message-retry.png", true, {"btn_Retry", "btn_Abort", "btn_Ignore"},
                                            "btn_Retry"}));
    MessageDlg("O disco está protegido contra gravação.", mkError,
               MessageButtons({mbAbort, mbRetry, mbIgnore}), 0);
    answer.expect("FormMensagem", snapshot({"message-long.png", true, {"btn_OK"}, "btn_OK"}));
    MessageDlg("O arquivo de cabeçalho do formulário não pôde ser lido porque a linha de identificação "
               "está em branco ou foi alterada depois da geração do disquete.\n\nGere o disquete outra vez "
               "no programa de preenchimento e repita o envio; se o problema continuar, entre em contato "
               "com o suporte técnico pelo telefone indicado no manual.\tFim.",
               mkWarning, MessageButtons({mbOK}), 0);
    SetApplicationTitle({});
    // The details pane adds 100 pixels below the same message and buttons; nothing else changes height.
    for (const char* kind : kKindNames) {
        const QImage& collapsed = pictures()[QString("message-%1.png").arg(kind)];
        const QImage& expanded = pictures()[QString("message-%1-details.png").arg(kind)];
        ASSERT_FALSE(collapsed.isNull()) << kind;
        ASSERT_FALSE(expanded.isNull()) << kind;
        EXPECT_EQ(expanded.height() / expanded.devicePixelRatio(), collapsed.height() / collapsed.devicePixelRatio() + 100)
            << kind;
    }
}
