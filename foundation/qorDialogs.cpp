// The message functions and the run-time layout of the message window.
#include "foundation/qorDialogs.h"

#include "foundation/FormMensagem.h"
#include "foundation/MessageArt.h"
#include "foundation/qorButton.h"
#include "platform/GdiCanvas.h"
#include "platform/Registry.h"
#include "platform/ScreenPlacement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <bit>
#include <charconv>
#include <memory>
#include <vector>

namespace foundation {

namespace {

// Indexed by TMessageButton, so its order must follow that enum's order; the name also selects the
// glyph in MessageButtonGlyph. Help and both details entries give mrNone as their result.
const MessageButtonInfo kButtons[kMessageButtonCount] = {
    {"btn_Yes", "&Sim", mrYes},
    {"btn_No", "&Não", mrNo},
    {"btn_OK", "OK", mrOk},
    {"btn_Cancel", "Cancelar", mrCancel},
    {"btn_Retry", "&Repetir", mrRetry},
    {"btn_Abort", "&Abortar", mrAbort},
    {"btn_Ignore", "&Ignorar", mrIgnore},
    {"btn_All", "&Todos", mrAll},
    {"btn_NoToAll", "Nã&o para todos", mrNoToAll},
    {"btn_YesToAll", "Sim para &todos", mrYesToAll},
    {"btn_Help", "&Ajuda", mrNone},
    {"btn_Detalhes", "Detalhes", mrNone},
    {"btn_Detalhes2", "Detalhes", mrNone},
};

struct KindInfo {
    const char* title; // null: the application's title
    const char* icon;  // null: no icon
};

// Indexed by TMessageKind in enum order; the mkCustom entry is all null, which gives the
// application's title and no icon.
const KindInfo kKinds[] = {
    {"Aviso", "XICON_WARNING"},
    {"Erro", "XICON_ERROR"},
    {"Informação", "XICON_INFORMATION"},
    {"Confirmação", "XICON_CONFIRMATION"},
    {nullptr, nullptr},
    {"Mensagem", "XICON_MENSAGEM"},
    {"Erro", "XICON_ERRORWINDOWS"},
};

// Shared by every window built in the process: each entry is measured the first time its button is
// needed and is never measured again, even if a later window uses another font.
std::array<int, kMessageButtonCount> buttonWidths{};
// Overwritten by each CreateMessageDialog call, so they describe only the most recently built
// window.
int collapsedHeight = 0;
int expandedHeight = 0;

// Product then quotient, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    // Widened to 64 bits so the product cannot overflow. Example: MulDiv(10, 7, 4) gives 72 / 4 =
    // 18 (17.5 rounded up) and MulDiv(-10, 7, 4) gives -18. The denominator must not be zero.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

// The extent of text laid out by the canvas rules.
platform::GdiRect measure(const QFont& font, const QString& text, platform::GdiRect r, unsigned flags)
{
    // A 1 x 1 scratch image is enough because DT_CALCRECT only computes the extent; the result
    // relies on drawText writing that extent back into r.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    platform::GdiCanvas canvas(painter);
    canvas.setFont(font);
    canvas.drawText(text, r, flags | platform::DT_CALCRECT);
    return r;
}

// Shared by measure and MessageLabel::paintEvent so the label draws exactly the layout it was
// sized for; DT_NOPREFIX keeps "&" as a literal character.
constexpr unsigned kMessageFlags = platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;

// Shows the message as it was measured, with every "&" as written.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The height the text takes when drawn at `width`, so a window's layout is checked against
    // what this label really draws.
    int heightForWidth(int width) const override
    {
        platform::GdiRect r{0, 0, width, 0};
        return measure(font(), text(), r, kMessageFlags).height();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::GdiCanvas canvas(painter);
        canvas.setFont(font());
        canvas.setTextColor(palette().color(QPalette::WindowText));
        // A clear brush draws the text without filling its background, so the window colour shows
        // through.
        canvas.brush().clear = true;
        platform::GdiRect r{0, 0, width(), height()};
        // Alignment follows the widget's direction, so right-to-left text sits against the right
        // edge of the measured box.
        const unsigned align = layoutDirection() == Qt::RightToLeft ? platform::DT_RIGHT : platform::DT_LEFT;
        canvas.drawText(text(), r, kMessageFlags | align);
    }
};

// Pixel sizes in quarters of the average character width (horizontal) and eighths of its height
// (vertical), as computed in metricsFor.
struct Metrics {
    int hMargin, vMargin, hSpacing, vSpacing, buttonWidth, buttonHeight, buttonSpacing;
};

Metrics metricsFor(const QFont& font)
{
    const QSize ave = GetAveCharSize(font);
    const int w = ave.width(), h = ave.height();
    // A round button holds its 30-pixel circle one pixel from the top and its caption one pixel
    // from the bottom; the height derived from the font alone leaves them overlapping where the
    // font's cell is shorter than the one the proportions were made for.
    QLabel caption(QStringLiteral("Sim"));
    caption.setFont(font);
    const int roundButton = 1 + 30 + caption.sizeHint().height() + 1;
    // Example with w = 6 and h = 14: hMargin 12, vMargin 14, hSpacing 15, vSpacing 18 (17.5
    // rounded), buttonWidth max(15, 30) = 30, buttonHeight max(47, roundButton) and buttonSpacing
    // 2 (1.5 rounded).
    return {MulDiv(8, w, 4),  MulDiv(8, h, 8),  MulDiv(10, w, 4), MulDiv(10, h, 8),
            std::max(MulDiv(10, w, 4), 30), std::max(MulDiv(27, h, 8), roundButton), MulDiv(1, w, 4)};
}

// Stores the table index in the dynamic Tag property and sets the radius to the 30-pixel circle
// that metricsFor assumes; placement and the click handler are left to the caller.
TqorButton* makeButton(QWidget* panel, int index, const QImage& glyph)
{
    auto* button = new TqorButton(panel);
    button->setObjectName(kButtons[index].name);
    button->SetText(QString::fromUtf8(kButtons[index].caption));
    button->SetGlyph(glyph);
    button->setProperty("Tag", index);
    button->SetRaioBotao(30);
    return button;
}

// May return null when no screen exists; CreateMessageDialog then falls back to 1024 x 768.
QScreen* screen()
{
    return QGuiApplication::primaryScreen();
}

} // namespace

// Not range checked: index must lie in 0..kMessageButtonCount - 1.
const MessageButtonInfo& MessageButtonTable(int index)
{
    return kButtons[index];
}

const std::array<int, kMessageButtonCount>& ButtonWidths()
{
    return buttonWidths;
}

int CollapsedHeight()
{
    return collapsedHeight;
}

int ExpandedHeight()
{
    return expandedHeight;
}

QSize GetAveCharSize(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Integer division truncates: 52 letters with a total advance of 350 give an average width of
    // 6.
    return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

void SetApplicationTitle(const QString& title)
{
    // On the application object, so the library's windows in the same process share it.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->setProperty("TirnApplicationTitle", title);
}

QString ApplicationTitle()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // An empty or unset property falls back to the desktop application name.
    const QString title = application ? application->property("TirnApplicationTitle").toString() : QString();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

std::string DialogsKey()
{
    // Computed once per process on first use and reused after that.
    static const std::string key = [] {
        const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // A name without "." is used whole, so every program keeps its own answers.
        const QString base = file.section('.', 0, 0);
        // Example: "prog.exe" gives "SOFTWARE\prog\Dialogos", and "a.b.exe" gives
        // "SOFTWARE\a\Dialogos".
        return "SOFTWARE\\" + base.toStdString() + "\\Dialogos";
    }();
    return key;
}

// Each character is kept or becomes a space, and only the ends are trimmed. Example: " Olá,
// mundo!" becomes "Ol   mundo!", with "á", "," and the original space each turned into a space.
std::string SanitizeDSAIdent(const std::string& text, bool allowKeyPathChars)
{
    const QString source = QString::fromStdString(text);
    QString cleaned;
    cleaned.reserve(source.size());
    const QString kept = "!#$%&-@^_~";
    const QString path = ".:\\";
    for (QChar c : source) {
        const bool ascii = c.unicode() < 128;
        // Non-ASCII letters and digits are replaced as well, because the ascii test comes first.
        // The path characters are kept only for key paths.
        const bool keep = ascii && (c.isLetterOrNumber() || kept.contains(c) || (allowKeyPathChars && path.contains(c)));
        cleaned += keep ? c : QChar(' ');
    }
    qsizetype first = 0, last = cleaned.size();
    // After the replacement above, the only characters at or below 32 left in cleaned are spaces.
    auto blankOrControl = [](QChar c) { return c.unicode() <= 32; };
    while (first < last && blankOrControl(cleaned[first]))
        ++first;
    while (last > first && blankOrControl(cleaned[last - 1]))
        --last;
    return cleaned.mid(first, last - first).toStdString();
}

bool DSAIdentsGetState(const std::string& section, const std::string& ident)
{
    const std::string name = SanitizeDSAIdent(ident, false);
    // Path characters are allowed here so the backslashes of DialogsKey and of a caller's section
    // survive.
    const std::string key = SanitizeDSAIdent(section.empty() ? DialogsKey() : section, true);
    // Blank here means empty after cleaning, so an identifier made only of punctuation or accents
    // also throws.
    if (name.empty() || key.empty())
        throw EDialogsError("DSAIdentsGetState gravando especificador em branco");
    const std::optional<std::string> stored = platform::registryRead(key, name);
    // With no stored value the message is shown.
    if (!stored)
        return true;
    int value = 0;
    const char* end = stored->data() + stored->size();
    const auto [at, error] = std::from_chars(stored->data(), end, value);
    if (error != std::errc() || at != end)
        return true; // an unreadable value shows the message
    // "0" hides the message and any other whole integer shows it; from_chars rejects a leading
    // space or "+", so " 1" counts as unreadable.
    return value != 0;
}

void DSAIdentsSetState(const std::string& section, const std::string& ident, bool show)
{
    const std::string name = SanitizeDSAIdent(ident, false);
    const std::string key = SanitizeDSAIdent(section.empty() ? DialogsKey() : section, true);
    if (name.empty() || key.empty())
        throw EDialogsError("DSAIdentsSetState gravando especificador em branco");
    platform::registryWrite(key, name, show ? "1" : "0"); // a store that cannot be written is left as it is
}

TFormMensagem* CreateMessageDialog(const std::string& msg, TMessageKind kind, TMessageButtons buttons,
                                   bool detailsExpanded, bool showDontShowAgain, const std::string& details)
{
    // Held in a unique_ptr so a throw during building deletes the window; ownership passes to the
    // caller only at the final release.
    auto form = std::make_unique<TFormMensagem>();
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    QFont requested("Arial");
    requested.setPointSize(8);
    requested.setKerning(false); // as the canvas draws the message
    form->setFont(requested);
    // Measured in the font as the window resolves it, the one its texts are drawn with.
    const QFont font = form->font();
    const Metrics m = metricsFor(font);
    const bool hasDetails = !details.empty();
    // The details button comes only with a details text; asking for it by its bit would make a
    // second one, or one that does nothing.
    buttons &= static_cast<TMessageButtons>(~(1u << mbDetalhes | 1u << mbDetalhes2));

    int buttonWidth = m.buttonWidth;
    for (int i = 0; i < kMessageButtonCount; ++i) {
        // Measures each requested button plus the details button when there is a details text; the
        // widest caption sets one width shared by every button.
        if (!(buttons & 1u << i) && !(i == mbDetalhes && hasDetails))
            continue;
        if (buttonWidths[i] == 0)
            buttonWidths[i] = measure(font, QString::fromUtf8(kButtons[i].caption), {},
                                      platform::DT_SINGLELINE).width() + 8;
        buttonWidth = std::max(buttonWidth, buttonWidths[i]);
    }
    // Reserves two button widths at the left of the button row for the details button.
    const int detailsWidth = hasDetails ? 2 * buttonWidth : 0;
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const QString text = QString::fromStdString(msg);
    // The text wraps at half the screen width; the box measured here also sizes the label.
    const platform::GdiRect textRect = measure(font, text, {0, 0, screenRect.width() / 2, 0}, kMessageFlags);

    const char* iconName = kKinds[kind].icon;
    int iconTextWidth = textRect.right;
    int iconTextHeight = textRect.bottom;
    if (iconName) {
        iconTextWidth += m.hSpacing + 32;
        iconTextHeight = std::max(iconTextHeight, 32);
    }
    // The details bits were cleared above, so count covers only the buttons on the right-hand
    // group.
    const int count = std::popcount(static_cast<unsigned>(buttons));
    // Example: two buttons 60 wide with spacing 2 and no details give 60 * 2 + 2 = 122.
    const int groupWidth = count == 0 ? 0 : buttonWidth * count + m.buttonSpacing * (count - 1) + detailsWidth;
    int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * m.hMargin;
    if (showDontShowAgain)
        clientWidth = std::max(clientWidth, 2 * m.hMargin + 220);
    const int clientHeight = iconTextHeight + m.buttonHeight + m.vSpacing + 2 * m.vMargin;
    form->setFixedSize(clientWidth, clientHeight);
    // Centred on the screen first; keepOnScreen then adjusts the position when the window does not
    // fit.
    form->move(screenRect.width() / 2 - clientWidth / 2, screenRect.height() / 2 - clientHeight / 2);
    // A message longer than a small screen holds still opens with its title bar and buttons on it.
    platform::keepOnScreen(*form, platform::ScreenPosition::Kept);
    form->setWindowTitle(kKinds[kind].title ? QString::fromUtf8(kKinds[kind].title) : ApplicationTitle());

    if (iconName) {
        auto* image = new QLabel(form.get());
        image->setObjectName("Image");
        image->setGeometry(m.hMargin, m.vMargin, 32, 32);
        image->setPixmap(QPixmap::fromImage(MessageIcon(iconName)));
    }
    auto* message = new MessageLabel(form.get());
    message->setObjectName("Message");
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(text);
    // This equals hMargin, plus hSpacing + 32 when there is an icon. Example: hMargin 12 and
    // hSpacing 15 put the text at 59 to the right of a 32-pixel icon, and the right-to-left branch
    // mirrors it.
    int left = iconTextWidth + m.hMargin - textRect.right;
    if (form->layoutDirection() == Qt::RightToLeft)
        left = clientWidth - left - textRect.width();
    message->setGeometry(left, m.vMargin, textRect.width(), textRect.height());

    collapsedHeight = clientHeight;
    // The details pane adds a fixed 100 pixels to the client height.
    expandedHeight = collapsedHeight + 100;
    if (hasDetails) {
        auto* memo = new QPlainTextEdit(form.get());
        memo->setObjectName("memoDetalhes");
        memo->setPlainText(QString::fromStdString(details));
        memo->setReadOnly(true);
        memo->setBackgroundRole(QPalette::Window);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setFocusPolicy(Qt::ClickFocus);
        // It ends where the button panel begins and shows only while the window is expanded.
        memo->setGeometry(m.hMargin, expandedHeight - 100 - m.buttonHeight, clientWidth - 2 * m.hMargin, 98);
        memo->hide();
    }
    if (showDontShowAgain) {
        auto* check = new QCheckBox(QString::fromUtf8("&Não mostrar esta mensagem outra vez."), form.get());
        check->setObjectName("chkNaoMostrardeNovo");
        // Just above the button panel, not under its edge, and as tall as the style draws it.
        const int height = std::max(17, check->sizeHint().height());
        // The check box is placed above the panel, which is buttonHeight + 2 tall, and spans from
        // hMargin to the window's right edge.
        check->setGeometry(m.hMargin, collapsedHeight - (m.buttonHeight + 2) - height, clientWidth - m.hMargin, height);
    }
    auto* panel = new QFrame(form.get());
    panel->setObjectName("PainelBotoes");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, clientHeight - (m.buttonHeight + 2), clientWidth, m.buttonHeight + 2);

    // OK is preferred, then Yes, then Retry; if none of the three was requested, no button is made
    // default or given focus.
    const TMessageButton defaultButton = (buttons & 1u << mbOK) ? mbOK : (buttons & 1u << mbYes) ? mbYes : mbRetry;
    const int detailsRight = hasDetails ? 4 + buttonWidth : 0;
    // Starts the right-hand group so it ends at the right edge. Example: clientWidth 200,
    // groupWidth 122 and no details give x = 78.
    int x = clientWidth - groupWidth + detailsWidth;
    TFormMensagem* window = form.get();
    std::vector<QWidget*> tabOrder;
    for (int i = 0; i < kMessageButtonCount; ++i) {
        if (!(buttons & 1u << i))
            continue;
        TqorButton* button = makeButton(panel, i, MessageButtonGlyph(kButtons[i].name));
        if (i == defaultButton) {
            button->SetDefault(true);
            button->setFocus();
            // The default button goes first in the tab order; the rest keep table order.
            tabOrder.insert(tabOrder.begin(), button);
        } else {
            tabOrder.push_back(button);
        }
        // A single button fills the whole panel to the right of the details button, which occupies
        // 4 + buttonWidth.
        if (count == 1)
            button->setGeometry(detailsRight, 0, panel->width() - detailsRight, panel->height());
        else
            button->setGeometry(x, 1, buttonWidth, m.buttonHeight);
        x += buttonWidth + m.buttonSpacing;
        if (i == mbHelp)
            button->SetOnClick([window](QObject* sender) { window->HelpButtonClick(sender); });
        else
            button->SetOnClick([window](QObject* sender) { window->ButtonClick(sender); });
    }
    if (hasDetails) {
        // The details button always uses the mbDetalhes index for its name and Tag; only its glyph
        // switches to the Detalhes2 entry when the window opens expanded.
        TqorButton* button = makeButton(panel, mbDetalhes,
                                        MessageButtonGlyph(kButtons[detailsExpanded ? mbDetalhes2 : mbDetalhes].name));
        button->setGeometry(4, 1, buttonWidth, m.buttonHeight);
        button->SetOnClick([window](QObject* sender) { window->DetailsButtonClick(sender); });
        tabOrder.push_back(button);
        if (detailsExpanded)
            form->SetClientHeight(expandedHeight);
    }
    // Chains the buttons in vector order, so Tab moves from the default button through the others
    // and ends at the details button.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    return form.release();
}

int MessageDlgPosHelp(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx, int x, int y,
                      const std::string& details, bool showDontShowAgain, const std::string& helpFileName,
                      bool detailsExpanded)
{
    // The raw message text, once sanitised, is the stored identifier; a suppressed message is not
    // shown and reports mrCancel.
    if (showDontShowAgain && !DSAIdentsGetState({}, msg))
        return mrCancel;
    const std::unique_ptr<TFormMensagem> form(
        CreateMessageDialog(msg, kind, buttons, detailsExpanded, showDontShowAgain, details));
    form->SetHelpContext(helpCtx);
    form->SetHelpFile(helpFileName);
    // A negative x or y keeps the centred position on that axis only.
    if (x >= 0)
        form->move(x, form->y());
    if (y >= 0)
        form->move(form->x(), y);
    const int result = form->exec();
    if (showDontShowAgain)
        if (auto* check = form->findChild<QCheckBox*>("chkNaoMostrardeNovo"))
            DSAIdentsSetState({}, msg, !check->isChecked());
    return result;
}

int MessageDlgPos(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx, int x, int y,
                  const std::string& details, bool showDontShowAgain)
{
    return MessageDlgPosHelp(msg, kind, buttons, helpCtx, x, y, details, showDontShowAgain, {}, false);
}

int MessageDlgDetails(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx,
                      const std::string& details, bool showDontShowAgain)
{
    return MessageDlgPosHelp(msg, kind, buttons, helpCtx, -1, -1, details, showDontShowAgain, {}, false);
}

int MessageDlg(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx)
{
    return MessageDlgDetails(msg, kind, buttons, helpCtx, {}, false);
}

void ShowMessagePos(const std::string& msg, int x, int y, const std::string& details, bool showDontShowAgain)
{
    // Plain notices use the mkMensagem kind with a single OK button and help context 0.
    MessageDlgPos(msg, mkMensagem, MessageButtons({mbOK}), 0, x, y, details, showDontShowAgain);
}

void ShowMessageDetails(const std::string& msg, const std::string& details, bool showDontShowAgain)
{
    ShowMessagePos(msg, -1, -1, details, showDontShowAgain);
}

void ShowMessage(const std::string& msg)
{
    ShowMessageDetails(msg, {}, false);
}

} // namespace foundation
