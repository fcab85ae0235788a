// The message window and message functions: results, keys, details pane, layout and the store.
#include "foundation/FormMensagem.h"
#include "foundation/MessageArt.h"
#include "foundation/qorButton.h"
#include "foundation/qorDialogs.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include "ModalAnswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace foundation;
using testsupport::ModalAnswerer;

namespace {

// The object name by which the answerer recognises the message window when it opens.
const QString kWindow = "FormMensagem";

// Makes the window without running it, so its layout can be read directly, and the unique_ptr
// deletes it. CreateMessageDialog takes expanded before dsa and takes the details last, unlike
// this helper's order.
std::unique_ptr<TFormMensagem> build(const std::string& msg, TMessageKind kind, TMessageButtons buttons,
                                     const std::string& details = {}, bool dsa = false, bool expanded = false)
{
    return std::unique_ptr<TFormMensagem>(CreateMessageDialog(msg, kind, buttons, expanded, dsa, details));
}

void pressKey(QWidget* window, Qt::Key key)
{
    // Keys go to the focused widget, as a user's would, and go to the window only when nothing has
    // focus.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Takes the platform shell's place to record each help request instead of opening help, and
// reports success.
struct RecordingShell : platform::Shell {
    std::vector<std::pair<std::string, std::string>> help;
    bool showHelp(const std::string& file, const std::string& topic) override
    {
        help.emplace_back(file, topic);
        return true;
    }
};

} // namespace

TEST(qorDialogs, EveryButtonGivesItsResultByClick)
{
    // 0x3FF sets the ten low bits, one for each of the buttons that has a result.
    const TMessageButtons all = 0x3FF; // indexes 0 to 9, the ones with a result
    for (int i = 0; i <= mbYesToAll; ++i) {
        ModalAnswerer answer;
        // The click uses the table's own object name, so the name and the result are checked
        // together.
        answer.click(kWindow, MessageButtonTable(i).name);
        EXPECT_EQ(MessageDlg("Escolha", mkConfirmation, all, 0), MessageButtonTable(i).result)
            << MessageButtonTable(i).name;
    }
    // Pins each result to a fixed number in table order, so reordering the table or renumbering a
    // result fails here.
    const int expected[] = {6, 7, 1, 2, 4, 3, 5, 8, 9, 10};
    for (int i = 0; i <= mbYesToAll; ++i)
        EXPECT_EQ(MessageButtonTable(i).result, expected[i]);
}

TEST(qorDialogs, EnterPressesTheDefaultButton)
{
    struct Case {
        TMessageButtons buttons;
        int result;
    };
    // Yes wins over No, OK over Cancel, OK over Yes even when Yes is listed first, and Retry among
    // Abort, Retry and Ignore.
    const Case cases[] = {
        {MessageButtons({mbYes, mbNo}), mrYes},
        {MessageButtons({mbOK, mbCancel}), mrOk},
        {MessageButtons({mbYes, mbOK, mbNo}), mrOk},
        {MessageButtons({mbAbort, mbRetry, mbIgnore}), mrRetry},
    };
    for (const Case& c : cases) {
        ModalAnswerer answer;
        answer.expect(kWindow, [](QWidget* w) {
            // Without a focused widget, Return would go to the window itself and would test
            // nothing of the default button.
            ASSERT_NE(w->focusWidget(), nullptr);
            pressKey(w, Qt::Key_Return);
        });
        EXPECT_EQ(MessageDlg("Continuar?", mkConfirmation, c.buttons, 0), c.result);
    }
}

TEST(qorDialogs, EscapeDoesNothingAndClosingCancels)
{
    ModalAnswerer answer;
    answer.expect(kWindow, [](QWidget* w) {
        // Escape is sent once to the focused widget and once to the window itself; neither closes
        // it.
        pressKey(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        // Only a button answers it.
        ModalAnswerer::clickChild(w, "btn_No");
    });
    EXPECT_EQ(MessageDlg("Apagar?", mkConfirmation, MessageButtons({mbYes, mbNo}), 0), mrNo);

    // Closing the window from outside gives mrCancel, though no Cancel button was shown.
    answer.expect(kWindow, [](QWidget* w) { w->close(); });
    EXPECT_EQ(MessageDlg("Apagar?", mkConfirmation, MessageButtons({mbYes, mbNo}), 0), mrCancel);
}

TEST(qorDialogs, DetailsPaneToggles)
{
    ModalAnswerer answer;
    answer.expect(kWindow, [](QWidget* w) {
        // The expanded height is exactly 100 pixels more than the collapsed one.
        const int collapsed = CollapsedHeight();
        EXPECT_EQ(w->height(), collapsed);
        EXPECT_EQ(ExpandedHeight(), collapsed + 100);
        auto* details = w->findChild<TqorButton*>("btn_Detalhes");
        ASSERT_NE(details, nullptr);
        // The details button sits at (4, 1) inside its parent, one pixel down like the other
        // buttons in the panel.
        EXPECT_EQ(details->geometry().topLeft(), QPoint(4, 1));
        auto* memo = w->findChild<QPlainTextEdit*>("memoDetalhes");
        ASSERT_NE(memo, nullptr);
        // The line break in the details text survives into the pane.
        EXPECT_EQ(memo->toPlainText(), "linha 1\nlinha 2");
        EXPECT_TRUE(memo->isReadOnly());
        // Collapsed height minus the button's height minus 2 is where the panel starts, since the
        // panel is two pixels taller than the buttons; a window 100 high with 40-high buttons puts
        // the panel top at 58.
        EXPECT_GE(memo->y(), collapsed - details->height() - 2); // below the panel's top
        EXPECT_FALSE(memo->isVisibleTo(w)) << "a collapsed pane must not show over the buttons";
        EXPECT_EQ(details->Glyph(), MessageButtonGlyph("btn_Detalhes"));

        // The round inner button is clicked directly, the same part a user clicks.
        details->InnerButton()->click();
        EXPECT_EQ(w->height(), collapsed + 100);
        EXPECT_EQ(details->Glyph(), MessageButtonGlyph("btn_Detalhes2"));
        auto* panel = w->findChild<QWidget*>("PainelBotoes");
        // bottom() is y + height - 1, so after the resize the panel must touch the window's lower
        // edge.
        EXPECT_EQ(panel->geometry().bottom(), w->height() - 1);
        EXPECT_LE(memo->geometry().bottom(), panel->geometry().bottom());
        // Together with the next check, the pane must end within the ten pixels just above the
        // panel, not under it.
        EXPECT_GT(memo->geometry().bottom(), panel->y() - 10);
        EXPECT_LT(memo->geometry().bottom(), panel->y()) << "the pane ends where the panel begins";
        EXPECT_TRUE(memo->isVisibleTo(w));

        details->InnerButton()->click();
        EXPECT_EQ(w->height(), collapsed);
        EXPECT_EQ(details->Glyph(), MessageButtonGlyph("btn_Detalhes"));
        EXPECT_FALSE(memo->isVisibleTo(w));
        ModalAnswerer::clickChild(w, "btn_OK");
    });
    EXPECT_EQ(MessageDlgDetails("Falhou", mkError, MessageButtons({mbOK}), 0, "linha 1\nlinha 2", false), mrOk);

    // A window built expanded starts at the expanded height and shows the collapse glyph.
    auto expanded = build("Falhou", mkError, MessageButtons({mbOK}), "detalhe", false, true);
    EXPECT_EQ(expanded->height(), ExpandedHeight());
    EXPECT_EQ(expanded->findChild<TqorButton*>("btn_Detalhes")->Glyph(), MessageButtonGlyph("btn_Detalhes2"));
}

TEST(qorDialogs, DetailsButtonsAskedForByBitAreNeverMadeTwice)
{
    // Details buttons asked for by bit are set aside: only the details text decides whether a
    // details button exists.
    const TMessageButtons withDetailBits = MessageButtons({mbOK, mbDetalhes, mbDetalhes2});
    auto withText = build("Texto", mkError, withDetailBits, "detalhe");
    // Exactly one details button is made, and the second glyph never becomes a button of its own.
    EXPECT_EQ(withText->findChildren<TqorButton*>("btn_Detalhes").size(), 1);
    EXPECT_EQ(withText->findChild<TqorButton*>("btn_Detalhes2"), nullptr);
    auto single = withText->findChild<TqorButton*>("btn_OK");
    // OK, the only answer button, still ends flush with the panel's right edge while the details
    // button is there.
    EXPECT_EQ(single->x() + single->width(), withText->findChild<QWidget*>("PainelBotoes")->width());

    // With no details text the bits make nothing, and only OK remains.
    auto withoutText = build("Texto", mkError, withDetailBits);
    EXPECT_EQ(withoutText->findChild<TqorButton*>("btn_Detalhes"), nullptr);
    EXPECT_EQ(withoutText->findChild<TqorButton*>("btn_Detalhes2"), nullptr);
    EXPECT_EQ(withoutText->findChildren<TqorButton*>().size(), 1);
}

TEST(qorDialogs, LayoutFollowsTheFontMetrics)
{
    QFont font("Arial");
    font.setPointSize(8);
    const QFontMetrics fm(font);
    // The average character width is the advance of the 52 letters divided by 52, truncated.
    const int w = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    const int h = fm.height();
    EXPECT_EQ(GetAveCharSize(font), QSize(w, h));
    // Rounds a*b/c to the nearest whole number: mulDiv(8, 6, 4) = (48 + 2) / 4 = 12. Horizontal
    // sizes are in quarters of w and vertical ones in eighths of h.
    auto mulDiv = [](int a, int b, int c) { return (a * b + c / 2) / c; };
    const int hMargin = mulDiv(8, w, 4), vMargin = mulDiv(8, h, 8), hSpacing = mulDiv(10, w, 4);
    // A round button is tall enough for its circle and its caption, one pixel from either edge.
    QLabel caption("OK");
    caption.setFont(font);
    // 1 + 30 + caption + 1: with a 14-pixel caption that is 46.
    const int roundButtonHeight = 1 + 30 + caption.sizeHint().height() + 1;
    // The button takes the taller of the dialog-unit height and the height the round button needs.
    const int vSpacing = mulDiv(10, h, 8), buttonHeight = std::max(mulDiv(27, h, 8), roundButtonHeight);
    const int buttonSpacing = mulDiv(1, w, 4);
    // All buttons share one width, the widest of the minimums and of each caption plus 8, so OK is
    // as wide as the Cancelar caption needs.
    const int buttonWidth = std::max({30, mulDiv(10, w, 4), fm.horizontalAdvance("OK") + 8,
                                      fm.horizontalAdvance("Cancelar") + 8});
    const QString text = "Mensagem curta";
    const int textWidth = fm.horizontalAdvance(text);

    auto form = build(text.toStdString(), mkInformation, MessageButtons({mbOK, mbCancel}));
    // The per-button widths are kept as measured: Cancel's is its own caption plus 8, not the
    // shared width.
    EXPECT_EQ(ButtonWidths()[mbCancel], fm.horizontalAdvance("Cancelar") + 8);
    const int groupWidth = 2 * buttonWidth + buttonSpacing;
    const int iconTextWidth = textWidth + hSpacing + 32;
    // The wider of icon-plus-text and the button group, with a margin on each side; the height
    // likewise takes the taller of the text and the 32-pixel icon.
    const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * hMargin;
    const int clientHeight = std::max(h, 32) + buttonHeight + vSpacing + 2 * vMargin;
    EXPECT_EQ(form->size(), QSize(clientWidth, clientHeight));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Informação"));
    EXPECT_EQ(form->findChild<QLabel*>("Image")->geometry(), QRect(hMargin, vMargin, 32, 32));
    const QLabel* message = form->findChild<QLabel*>("Message");
    EXPECT_EQ(message->geometry(), QRect(hMargin + hSpacing + 32, vMargin, textWidth, h));
    const QWidget* panel = form->findChild<QWidget*>("PainelBotoes");
    // The panel spans the whole width at the bottom and is two pixels taller than the buttons.
    EXPECT_EQ(panel->geometry(), QRect(0, clientHeight - buttonHeight - 2, clientWidth, buttonHeight + 2));
    const QWidget* ok = form->findChild<QWidget*>("btn_OK");
    const QWidget* cancel = form->findChild<QWidget*>("btn_Cancel");
    // The group is right-aligned: OK starts one group width from the right edge, and Cancel ends
    // at that edge.
    EXPECT_EQ(ok->geometry(), QRect(clientWidth - groupWidth, 1, buttonWidth, buttonHeight));
    EXPECT_EQ(cancel->geometry(), QRect(clientWidth - buttonWidth, 1, buttonWidth, buttonHeight));
    EXPECT_TRUE(form->findChild<TqorButton*>("btn_OK")->Default());
    EXPECT_FALSE(form->findChild<TqorButton*>("btn_Cancel")->Default());
    EXPECT_EQ(form->findChild<TqorButton*>("btn_OK")->RaioBotao(), 30);
    // Each button carries its own button value in the Tag property.
    EXPECT_EQ(form->findChild<TqorButton*>("btn_Cancel")->property("Tag").toInt(), int(mbCancel));
    // The default button comes first in the tab order even when it is not the first made.
    auto yesNo = build("Continuar?", mkConfirmation, MessageButtons({mbNo, mbRetry, mbYes}));
    // Walks the focus chain, passing over widgets that take no Tab focus.
    auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // The buttons were made in the order No, Retry, Yes, yet the tab chain runs Yes, No, Retry.
    QWidget* yes = yesNo->findChild<QWidget*>("btn_Yes");
    EXPECT_EQ(nextTabStop(yes), yesNo->findChild<QWidget*>("btn_No"));
    EXPECT_EQ(nextTabStop(nextTabStop(yes)), yesNo->findChild<QWidget*>("btn_Retry"));
    EXPECT_TRUE(yesNo->findChild<TqorButton*>("btn_Yes")->Default());
    EXPECT_FALSE(yesNo->findChild<TqorButton*>("btn_Retry")->Default());

    // A second window reuses the measured widths.
    const auto widths = ButtonWidths();
    // A second window with other text and another kind leaves the measured widths as they were.
    auto again = build("Outra", mkWarning, MessageButtons({mbOK, mbCancel}));
    EXPECT_EQ(ButtonWidths(), widths);
}

TEST(qorDialogs, KindsTitlesIconsAndLiteralAmpersand)
{
    // Indexed by kind; nullptr marks the custom kind, whose title is the application title.
    const char* titles[] = {"Aviso", "Erro", "Informação", "Confirmação", nullptr, "Mensagem", "Erro"};
    SetApplicationTitle("Brevane");
    for (int kind = mkWarning; kind <= mkErrorWindows; ++kind) {
        auto form = build("Texto", static_cast<TMessageKind>(kind), MessageButtons({mbOK}));
        EXPECT_EQ(form->windowTitle(), titles[kind] ? QString::fromUtf8(titles[kind]) : QString("Brevane"));
        // Every kind but the custom one has an icon label.
        EXPECT_EQ(form->findChild<QLabel*>("Image") != nullptr, kind != mkCustom) << kind;
    }
    SetApplicationTitle({});

    // The ampersand is shown as typed, not taken as a shortcut marker, and it counts in the
    // measured width.
    auto form = build("Salvar & sair", mkMensagem, MessageButtons({mbOK}));
    const QLabel* message = form->findChild<QLabel*>("Message");
    EXPECT_EQ(message->text(), "Salvar & sair");
    QFont font("Arial");
    font.setPointSize(8);
    EXPECT_EQ(message->width(), QFontMetrics(font).horizontalAdvance("Salvar & sair"));
    // The single button fills the panel.
    const QWidget* panel = form->findChild<QWidget*>("PainelBotoes");
    // A lone button takes the panel's whole area.
    EXPECT_EQ(form->findChild<QWidget*>("btn_OK")->geometry(), QRect(QPoint(0, 0), panel->size()));
}

TEST(qorDialogs, ShowMessageAndHelp)
{
    ModalAnswerer answer;
    answer.expect(kWindow, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Mensagem");
        ModalAnswerer::clickChild(w, "btn_OK");
    });
    ShowMessage("Olá");
    // The answerer records the window's texts: here the message and the button caption, joined by
    // a line break.
    EXPECT_EQ(answer.texts().value(0), QString::fromUtf8("Olá\nOK"));

    RecordingShell shell;
    // Help requests go to the recording shell until it is removed below, before shell goes out of
    // scope.
    platform::setShell(&shell);
    answer.expect(kWindow, [](QWidget* w) {
        // Help leaves the window open; only OK closes it.
        ModalAnswerer::clickChild(w, "btn_Help");
        EXPECT_TRUE(w->isVisible());
        ModalAnswerer::clickChild(w, "btn_OK");
    });
    // 12 is the help context and 10, 20 the position; the help file is passed by name.
    EXPECT_EQ(MessageDlgPosHelp("Ajuda?", mkInformation, MessageButtons({mbOK, mbHelp}), 12, 10, 20, {}, false,
                                "ajuda.hlp", false),
              mrOk);
    platform::setShell(nullptr);
    ASSERT_EQ(shell.help.size(), 1u);
    // The topic handed to the shell is the help context written as decimal text.
    EXPECT_EQ(shell.help[0], (std::pair<std::string, std::string>{"ajuda.hlp", "12"}));
}

TEST(qorDialogs, DontShowAgainIsRemembered)
{
    // The store's key carries the test program's own name, so the test writes under a key of its
    // own.
    EXPECT_EQ(DialogsKey(), "SOFTWARE\\foundation_qordialogs_test\\Dialogos");
    const std::string msg = "Aviso que pode ser calado";
    ModalAnswerer answer;
    answer.expect(kWindow, [](QWidget* w) {
        auto* check = w->findChild<QCheckBox*>("chkNaoMostrardeNovo");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), QString::fromUtf8("&Não mostrar esta mensagem outra vez."));
        // A window with the box is at least 220 pixels wide, even for a short message.
        EXPECT_GE(w->width(), 220);
        check->setChecked(true);
        ModalAnswerer::clickChild(w, "btn_OK");
    });
    // Checking the box and answering OK stores the choice.
    EXPECT_EQ(MessageDlgDetails(msg, mkWarning, MessageButtons({mbOK}), 0, {}, true), mrOk);
    // A false state means the message is not to be shown again; the store holds this as 0.
    EXPECT_FALSE(DSAIdentsGetState({}, msg));
    EXPECT_EQ(platform::registryRead(DialogsKey(), SanitizeDSAIdent(msg, false)), "0");
    // No window now, whatever the buttons.
    EXPECT_EQ(MessageDlgDetails(msg, mkConfirmation, MessageButtons({mbYes, mbNo}), 0, {}, true), mrCancel);
    // Without the option the message still shows.
    answer.click(kWindow, "btn_OK");
    // MessageDlg takes no don't-show-again option, so the stored choice does not silence it.
    EXPECT_EQ(MessageDlg(msg, mkWarning, MessageButtons({mbOK}), 0), mrOk);

    DSAIdentsSetState({}, msg, true);
    EXPECT_TRUE(DSAIdentsGetState({}, msg));
    // Any stored value other than 0 reads as showing the message.
    platform::registryWrite(DialogsKey(), SanitizeDSAIdent(msg, false), "talvez");
    EXPECT_TRUE(DSAIdentsGetState({}, msg));
    // A section with nothing stored reads as showing the message.
    EXPECT_TRUE(DSAIdentsGetState("SOFTWARE\\Outro\\Dialogos", msg));
}

TEST(qorDialogs, IdentifiersAreCleaned)
{
    // Characters outside the kept set turn into spaces and the ends are trimmed. Backslashes are
    // kept only when the text is a path, and the tab, newline and parentheses of the last case
    // vanish in the trim.
    const struct {
        const char* text;
        bool path;
        const char* clean;
    } cases[] = {
        {"  Olá, mundo!  ", false, "Ol   mundo!"},
        {"SOFTWARE\\Brevane\\Dialogos", true, "SOFTWARE\\Brevane\\Dialogos"},
        {"SOFTWARE\\Brevane\\Dialogos", false, "SOFTWARE Brevane Dialogos"},
        {"a.b:c", false, "a b c"},
        {"#$%&-@^_~9", false, "#$%&-@^_~9"},
        {"\t(x)\n", false, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeDSAIdent(c.text, c.path), c.clean) << c.text;
    // An identifier that cleans down to nothing is refused with EDialogsError, whose message names
    // the function.
    try {
        DSAIdentsGetState({}, " ?? ");
        ADD_FAILURE() << "a blank identifier was accepted";
    } catch (const EDialogsError& e) {
        EXPECT_STREQ(e.what(), "DSAIdentsGetState gravando especificador em branco");
    }
    try {
        // The section is cleaned too, and a blank one is refused the same way.
        DSAIdentsSetState("()", "x", false);
        ADD_FAILURE() << "a blank section was accepted";
    } catch (const EDialogsError& e) {
        EXPECT_STREQ(e.what(), "DSAIdentsSetState gravando especificador em branco");
    }
}
