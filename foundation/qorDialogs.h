// The message functions: one modal message window for every error, warning, question and notice.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace foundation {

class TFormMensagem;

enum TMessageKind : std::uint8_t {
    mkWarning,
    mkError,
    mkInformation,
    mkConfirmation,
    mkCustom,
    mkMensagem,
    mkErrorWindows,
};

enum TMessageButton {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbRetry,
    mbAbort,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbDetalhes,
    mbDetalhes2,
};
constexpr int kMessageButtonCount = 13;

// Bit i stands for button i.
using TMessageButtons = std::uint16_t;
constexpr TMessageButtons MessageButtons(std::initializer_list<TMessageButton> buttons)
{
    TMessageButtons set = 0;
    for (TMessageButton b : buttons)
        set = static_cast<TMessageButtons>(set | 1u << b);
    return set;
}

// Modal results of the message window.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// A blank identifier given to the don't-show-again store.
class EDialogsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MessageButtonInfo {
    const char* name; // component and glyph name
    const char* caption;
    int result;
};
const MessageButtonInfo& MessageButtonTable(int index);

int MessageDlg(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx);
int MessageDlgDetails(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx,
                      const std::string& details, bool showDontShowAgain);
int MessageDlgPos(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx, int x, int y,
                  const std::string& details, bool showDontShowAgain);
int MessageDlgPosHelp(const std::string& msg, TMessageKind kind, TMessageButtons buttons, int helpCtx, int x, int y,
                      const std::string& details, bool showDontShowAgain, const std::string& helpFileName,
                      bool detailsExpanded);
void ShowMessage(const std::string& msg);
void ShowMessageDetails(const std::string& msg, const std::string& details, bool showDontShowAgain);
void ShowMessagePos(const std::string& msg, int x, int y, const std::string& details, bool showDontShowAgain);

// Builds the window without showing it; the caller owns it.
TFormMensagem* CreateMessageDialog(const std::string& msg, TMessageKind kind, TMessageButtons buttons,
                                   bool detailsExpanded, bool showDontShowAgain, const std::string& details);

// True when the message is to be shown. An empty section is the program's own key.
bool DSAIdentsGetState(const std::string& section, const std::string& ident);
void DSAIdentsSetState(const std::string& section, const std::string& ident, bool show);
std::string SanitizeDSAIdent(const std::string& text, bool allowKeyPathChars);

// Average character width (over "A".."Z" and "a".."z") and the character height of a font.
QSize GetAveCharSize(const QFont& font);

// The application's title, the title of mkCustom windows, set by the program at start. It is kept
// apart from the desktop's application name, which the window system appends to every title.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The don't-show-again key: "SOFTWARE\<program name up to its first '.'>\Dialogos".
std::string DialogsKey();
// Client heights of the most recently built window without and with its details pane.
int CollapsedHeight();
int ExpandedHeight();
// Caption widths (plus 8) measured once per process; 0 until button i is first needed.
const std::array<int, kMessageButtonCount>& ButtonWidths();

} // namespace foundation
