// Handlers of the report windows: a failure shown in the message window.
#include "WindowFailure.h"

#include "foundation/qorDialogs.h"

namespace report {

void ShowFailure(const std::string& message)
{
    foundation::MessageDlg(message, foundation::mkError, foundation::MessageButtons({foundation::mbOK}), 0);
}

} // namespace report
