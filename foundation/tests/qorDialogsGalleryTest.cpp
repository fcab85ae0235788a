// Shows every message kind, with and without details, saves each window as a picture and checks it.
#include "foundation/qorDialogs.h"

#include "ModalAnswerer.h"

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

// Saves the window as shown (after its first paint), checks what it shows and answers it with `button`:
// the icon is drawn, and a single button fills the button panel.
ModalAnswerer::Action snapshot(const QString& file, const QString& button, bool expand = false)
{
    return [file, button, expand](QWidget* w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (expand)
            ModalAnswerer::clickChild(w, "btn_Detalhes");
        QTest::qWait(50);
        const QImage picture = w->grab().toImage();
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), w->size()) << file.toStdString();
        EXPECT_TRUE(picture.save(artifactFolder() + "/" + file));
        pictures()[file] = picture;
        if (const QWidget* icon = w->findChild<QWidget*>("Image")) {
            EXPECT_EQ(icon->size(), QSize(32, 32));
            EXPECT_TRUE(drawnOn(picture, icon->geometry())) << file.toStdString() << ": no icon";
        }
        const QWidget* panel = w->findChild<QWidget*>("PainelBotoes");
        ASSERT_NE(panel, nullptr);
        const QList<QWidget*> buttons = panel->findChildren<QWidget*>(QRegularExpression("^btn_"), Qt::FindDirectChildrenOnly);
        if (buttons.size() == 1) {
            EXPECT_EQ(buttons[0]->width(), panel->width()) << file.toStdString();
        }
        ModalAnswerer::clickChild(w, button);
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
        const TMessageButtons buttons = kind == mkConfirmation ? MessageButtons({mbYes, mbNo}) : MessageButtons({mbOK});
        const QString button = kind == mkConfirmation ? "btn_Yes" : "btn_OK";
        const QString name = QString("message-%1").arg(kKindNames[kind]);
        const std::string text = "Não foi possível enviar o formulário para o servidor de recepção. "
                                 "Verifique a conexão & tente outra vez.";
        ModalAnswerer answer;
        answer.expect("FormMensagem", snapshot(name + ".png", button));
        MessageDlg(text, static_cast<TMessageKind>(kind), buttons, 0);
        answer.expect("FormMensagem", snapshot(name + "-details.png", button, true));
        MessageDlgDetails(text, static_cast<TMessageKind>(kind), buttons, 0, details, false);
    }
    ModalAnswerer answer;
    answer.expect("FormMensagem", snapshot("message-many-buttons.png", "btn_Cancel"));
    MessageDlgDetails("Escolha o que fazer com os arquivos que já existem.", mkConfirmation,
                      MessageButtons({mbYes, mbNo, mbCancel, mbAll, mbNoToAll, mbYesToAll, mbHelp}), 0, {}, true);
    answer.expect("FormMensagem", snapshot("message-retry.png", "btn_Retry"));
    MessageDlg("O disco está protegido contra gravação.", mkError,
               MessageButtons({mbAbort, mbRetry, mbIgnore}), 0);
    answer.expect("FormMensagem", snapshot("message-long.png", "btn_OK"));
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
