// The message window as the user sees it: every kind, with and without details, collapsed and
// expanded, and the system's own long messages; whole texts, nothing overlapping, the visible
// buttons clickable.
#include "foundation/qorButton.h"
#include "foundation/qorDialogs.h"

#include "LayoutCheck.h"
#include "ModalAnswerer.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace foundation;
using testsupport::ModalAnswerer;

namespace {

// Indexed directly by the kind's value in the loop below, so the order must follow the message
// kinds from mkWarning to mkErrorWindows; each entry only names the layout being checked.
const char* const kKindNames[] = {"warning", "error", "information", "confirmation", "custom", "mensagem",
                                  "errorwindows"};

// The buttons end flush with the window's right edge, a single one fills the whole button panel,
// and the don't-show-again box reaches across to the right edge: the message window's own look.
const testsupport::LayoutCheckOptions kMessageLook{.atEdge = {"PainelBotoes", "chkNaoMostrardeNovo"}};

// The widget a click at the centre of a round button reaches is that round button.
void expectClickable(QWidget* window, const QString& button)
{
    // The caption widget is looked up by object name; if it is missing, ASSERT_NE returns from
    // this helper only, and the caller goes on with its other checks.
    auto* caption = window->findChild<TqorButton*>(button);
    ASSERT_NE(caption, nullptr) << button.toStdString();
    // The round part inside the button is what takes the click, so that part, not the caption
    // widget, is what has to be on top.
    QWidget* round = caption->InnerButton();
    // The centre is mapped into the window's coordinates because childAt expects a point in the
    // window's own space.
    const QPoint centre = round->mapTo(window, round->rect().center());
    // childAt returns the topmost child under the point, so a details pane, check box or other
    // button lying over the round one makes this fail.
    EXPECT_EQ(window->childAt(centre), round) << button.toStdString() << " is covered at its centre";
}

// Checks the window, collapsed and (with details) expanded and collapsed again, then answers it.
ModalAnswerer::Action check(const QString& name, const QString& answer, bool details)
{
    // The checks run later, when the modal window opens inside the message call and after check
    // has returned, so everything is captured by value.
    return [name, answer, details](QWidget* w) {
        testsupport::expectSoundLayout(*w, name, kMessageLook);
        expectClickable(w, answer);
        // Toggling twice checks the expanded layout, and checks that collapsing brings back the
        // first layout under the same name.
        if (details) {
            expectClickable(w, "btn_Detalhes");
            // The first click expands the details pane.
            ModalAnswerer::clickChild(w, "btn_Detalhes");
            testsupport::expectSoundLayout(*w, name + "-expanded", kMessageLook);
            expectClickable(w, answer);
            // The second click collapses it again.
            ModalAnswerer::clickChild(w, "btn_Detalhes");
            testsupport::expectSoundLayout(*w, name, kMessageLook);
            expectClickable(w, answer);
        }
        // Answering closes the modal window, which lets the blocked message call return.
        ModalAnswerer::clickChild(w, answer);
    };
}

} // namespace

TEST(qorDialogsLayout, EveryKindWithAndWithoutDetails)
{
    // The custom kind's title is the application title, so one is set for the whole loop and
    // cleared at the end so later tests see none.
    SetApplicationTitle("Brevane 4.0");
    const std::string text = "O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?";
    const std::string details = "Este problema pode estar sendo causado por uma das seguintes razões: \r\n"
                                "a) o servidor de arquivos está em manutenção;\r\nb) o computador do Tirn está em "
                                "manutenção.\r\nSe você desejar, pode tentar executar esta operação mais tarde.";
    for (int kind = mkWarning; kind <= mkErrorWindows; ++kind) {
        // Only the confirmation gets Yes and No and is answered with No; every other kind gets OK.
        const bool question = kind == mkConfirmation;
        const TMessageButtons buttons = question ? MessageButtons({mbYes, mbNo}) : MessageButtons({mbOK});
        const QString answer = question ? "btn_No" : "btn_OK";
        const QString name = QString("message-%1").arg(kKindNames[kind]);
        // A fresh answerer per kind; its expectations are registered before each blocking call,
        // one for each of the two windows shown in turn.
        ModalAnswerer answerer;
        answerer.expect("FormMensagem", check(name, answer, false));
        // Blocks until the answerer's check clicks the answer.
        MessageDlg(text, static_cast<TMessageKind>(kind), buttons, 0);
        answerer.expect("FormMensagem", check(name + "-details", answer, true));
        // The same message again, now with a details pane and without the don't-show-again box.
        MessageDlgDetails(text, static_cast<TMessageKind>(kind), buttons, 0, details, false);
    }
    SetApplicationTitle({});
}

TEST(qorDialogsLayout, TheSystemsLongMessagesReadWhole)
{
    struct Message {
        const char* name;
        const char* text;
        const char* details;
    };
    // The last entry holds a blank line and a tab, so paragraph breaks and tabs are laid out too.
    const Message messages[] = {
        {"message-connection-failed", "Ocorreu um erro no estabelecimento da conexão com o computador do Tirn.",
         "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
         "congestionada e a conexão com o computador do Tirn não pôde ser realizada;\r\nb) o computador do Tirn "
         "não está aceitando conexões ou está congestionado neste momento;\r\nc) por questões de configuração da "
         "rede na qual seu computador está conectado, não será possível conectar diretamente com o computador do "
         "Tirn;\r\nd) seu computador não está conectado na Internet.\r\nNos casos 'a' e 'b' você pode tentar "
         "executar esta operação mais tarde. No caso 'c', consulte o pessoal do suporte de sua rede."},
        {"message-many-files",
         "Existe mais do que um arquivo no disquete. Não será possível utilizá-lo para enviar o formulário.", ""},
        {"message-write-protected",
         "O disquete está protegido contra gravação. Desproteja o disquete e repita esta operação novamente.", ""},
        {"message-network-support",
         "Você deve instalar o suporte de rede adequado (Winsock2) para utilizar o módulo de envio/recepção de "
         "formulários.",
         "O módulo de envio/recepção de formulários necessita do suporte de rede adequado (Winsock2) para "
         "trabalhar corretamente. Para obter a atualização do suporte de rede ou em caso de dúvida na sua "
         "instalação, entre em contato com o Tirn."},
        {"message-invalid-file", "O arquivo contido no disquete não é válido para ser enviado através do Brevane.",
         "Este problema é devido a um dos seguintes motivos: \r\na) o arquivo não possui um formato reconhecido "
         "pelo Brevane;\r\nb) o conteúdo do arquivo foi alterado; ou\r\nb) o disquete original foi retirado do "
         "drive e substituído por outro."},
        {"message-paragraphs",
         "O arquivo de cabeçalho do formulário não pôde ser lido porque a linha de identificação está em branco "
         "ou foi alterada depois da geração do disquete.\n\nGere o disquete outra vez no programa de "
         "preenchimento e repita o envio.\tFim.",
         ""},
    };
    for (const Message& m : messages) {
        // An empty details text, tested by its first character, means no details button, so check
        // skips the expand and collapse round.
        const bool details = *m.details != 0;
        ModalAnswerer answerer;
        answerer.expect("FormMensagem", check(m.name, "btn_OK", details));
        MessageDlgDetails(m.text, mkError, MessageButtons({mbOK}), 0, m.details, false);
    }
}

TEST(qorDialogsLayout, EveryButtonAndTheDontShowAgainBox)
{
    ModalAnswerer answerer;
    // The busiest window: every button, a details pane and the don't-show-again box at once,
    // answered with Cancel.
    answerer.expect("FormMensagem", check("message-every-button", "btn_Cancel", true));
    // The final true asks for the don't-show-again box.
    MessageDlgDetails("Escolha o que fazer com os arquivos que já existem.", mkConfirmation,
                      MessageButtons({mbYes, mbNo, mbOK, mbCancel, mbRetry, mbAbort, mbIgnore, mbAll, mbNoToAll,
                                      mbYesToAll, mbHelp}),
                      0, "Arquivos: FORMULARIO.TXT, FORMULARIO.bvx", true);
}

// The round buttons' glyphs are drawn for the screen's pixels: as sharp as the text, at their size.
TEST(qorDialogsLayout, ButtonGlyphsAreAsSharpAsTheScreen)
{
    ModalAnswerer answerer;
    answerer.expect("FormMensagem", [](QWidget* w) {
        // Covers the details and help buttons as well as OK.
        for (const TqorButton* button : w->findChildren<TqorButton*>()) {
            const QImage& glyph = button->Glyph();
            // A glyph drawn at the window's pixel ratio is not scaled up on a high-density screen,
            // which keeps it as sharp as the text.
            EXPECT_EQ(glyph.devicePixelRatio(), w->devicePixelRatio()) << button->objectName().toStdString();
            // Its logical size stays 18 by 18 whatever the ratio, so the layout does not grow with
            // the screen's density.
            EXPECT_EQ(glyph.deviceIndependentSize(), QSizeF(18, 18)) << button->objectName().toStdString();
        }
        // Answered with OK so the call below returns.
        ModalAnswerer::clickChild(w, "btn_OK");
    });
    MessageDlgDetails("Formulário enviado.", mkInformation, MessageButtons({mbOK, mbHelp}), 0, "Detalhes.", false);
}
