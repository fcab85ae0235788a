// Window messages as Qt events: posting WM_USER + n and pumping pending events.
#pragma once

#include <QEvent>

class QObject;

namespace platform {

// The event type standing for the window message WM_USER + n.
constexpr QEvent::Type userMessageType(int n)
{
    return static_cast<QEvent::Type>(QEvent::User + n);
}

// A posted window message; the receiver's event() or customEvent() sees it.
class UserMessageEvent : public QEvent {
public:
    explicit UserMessageEvent(int n) : QEvent(userMessageType(n)) {}
    int message() const { return type() - QEvent::User; }
};

// PostMessage(WM_USER + n): queued for the receiver, delivered by the event loop.
void postUserMessage(QObject* receiver, int n);

// ProcessMessages: handles the events pending now; nothing without an application object.
void processPendingEvents();

} // namespace platform
