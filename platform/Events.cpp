// Window messages as Qt events: posting WM_USER + n and pumping pending events.
#include "platform/Events.h"

#include <QCoreApplication>

namespace platform {

void postUserMessage(QObject* receiver, int n)
{
    QCoreApplication::postEvent(receiver, new UserMessageEvent(n));
}

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace platform
