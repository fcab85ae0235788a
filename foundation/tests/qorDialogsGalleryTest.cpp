// Shows every message kind, with and without details, and saves each window as a picture.
#include "foundation/qorDialogs.h"

#include "ModalAnswerer.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace foundation;
using testsupport::ModalAnswerer;

namespace {

QString artifactFolder()
{
    const QString folder = qEnvironmentVariable("TIRN_ARTIFACT_DIR", QDir::currentPath() + "/artifacts");
    QDir().mkpath(folder);
    return folder;
}

// Saves the window as shown (after its first paint) and answers it with `button`.
ModalAnswerer::Action snapshot(const QString& file, const QString& button, bool expand = false)
{
    return [file, button, expand](QWidget* w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (expand)
            ModalAnswerer::clickChild(w, "btn_Detalhes");
        QTest::qWait(50);
        const QImage picture = w->grab().toImage();
        EXPECT_TRUE(picture.save(artifactFolder() + "/" + file));
        ModalAnswerer::clickChild(w, button);
    };
}

const char* const kKindNames[] = {"warning", "error", "information", "confirmation", "custom", "mensagem",
                                  "errorwindows"};

} // namespace

TEST(qorDialogsGallery, EveryKindWithAndWithoutDetails)
{
    QGuiApplication::setApplicationDisplayName("Brevane");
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
    QGuiApplication::setApplicationDisplayName({});
    for (const char* kind : kKindNames) {
        EXPECT_TRUE(QFileInfo::exists(artifactFolder() + "/message-" + kind + ".png"));
        EXPECT_TRUE(QFileInfo::exists(artifactFolder() + "/message-" + kind + "-details.png"));
    }
}
