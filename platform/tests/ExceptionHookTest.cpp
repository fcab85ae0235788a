// Guarded slots, timers and posted events: exceptions reach the hook, never Qt.
#include "platform/Events.h"
#include "platform/ExceptionHook.h"
#include "platform/Shell.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <testsupport/TestWait.h>
#include <vector>

using namespace platform;

namespace {

// The hook records each exception's text. TearDown resets it to an empty function, so no hook
// capturing this fixture stays installed after the fixture is gone.
class ExceptionHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setExceptionHook([this](std::exception_ptr e) { messages.push_back(exceptionMessage(e)); });
    }
    void TearDown() override { setExceptionHook({}); }
    std::vector<std::string> messages;
};

TEST_F(ExceptionHookTest, GuardedSlotsAndTimersReportInsteadOfThrowing)
{
    QObject owner;
    QTimer timer;
    timer.setSingleShot(true);
    int calls = 0;
    // guard wraps the slot so the exception thrown inside goes to the hook instead of unwinding
    // out of the slot into Qt's event loop.
    QObject::connect(&timer, &QTimer::timeout, &owner, guard([&] {
        ++calls;
        throw std::runtime_error("Falha no temporizador");
    }));
    timer.start(0);
    // Even with interval 0 the timeout is delivered only by the event loop, so the test waits for
    // the first message rather than checking at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Falha no temporizador"});

    // The guarded lambda keeps its int parameter. The value 42 thrown is not a std::exception, so
    // the hook's message is "Unknown exception".
    auto withArgument = guard([&](int n) { if (n) throw 42; });
    withArgument(0);
    withArgument(1);
    EXPECT_EQ(messages.back(), "Unknown exception");
    // runGuarded reports true when the function returns normally and false when it threw.
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_FALSE(runGuarded([] { throw std::logic_error("x"); }));
}

// A handler of a signal's value cannot be called without it, so connect() passes the value.
TEST_F(ExceptionHookTest, GuardedHandlersTakeTheValuesTheirFunctionTakes)
{
    using TakesValue = decltype(guard([](bool) {}));
    using TakesNothing = decltype(guard([] {}));
    // A guarded function taking a bool cannot be called without one. A guarded function taking
    // nothing accepts and drops extra arguments, the way a Qt slot may take fewer values than its
    // signal.
    static_assert(std::is_invocable_v<TakesValue&, bool>);
    static_assert(!std::is_invocable_v<TakesValue&>);
    static_assert(std::is_invocable_v<TakesNothing&>);
    static_assert(std::is_invocable_v<TakesNothing&, int, bool>);
    QObject owner;
    QTimer timer;
    std::vector<bool> received;
    // Sender and receiver live in the same thread, so the connection is direct. The handler runs
    // inside setObjectName, and received can be checked right after.
    QObject::connect(&timer, &QTimer::objectNameChanged, &owner,
                     guard([&](const QString& name) { received.push_back(name == "novo"); }));
    timer.setObjectName("novo");
    EXPECT_EQ(received, std::vector<bool>{true});
}

TEST_F(ExceptionHookTest, AThrowingHookIsIgnored)
{
    // Replaces the fixture's hook with one that throws. That throw must not leave runGuarded,
    // which still returns false; TearDown clears this hook as usual.
    setExceptionHook([](std::exception_ptr) { throw std::runtime_error("hook"); });
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("x"); }));
}

class Receiver : public QObject {
public:
    std::vector<int> received;
protected:
    void customEvent(QEvent* event) override
    {
        // The static_cast holds because postUserMessage is the only thing sending custom events to
        // this receiver.
        runGuarded([&] { received.push_back(static_cast<UserMessageEvent*>(event)->message()); });
    }
};

TEST(Events, PostedUserMessagesArriveThroughTheLoop)
{
    Receiver receiver;
    postUserMessage(&receiver, 5000);
    postUserMessage(&receiver, 5001);
    // Posting does not deliver. processPendingEvents then delivers both messages in the order they
    // were posted.
    EXPECT_TRUE(receiver.received.empty());         // posted, not sent
    processPendingEvents();
    EXPECT_EQ(receiver.received, (std::vector<int>{5000, 5001}));
    // A message number maps to an event type offset from QEvent::User, so 6000 gives User + 6000.
    EXPECT_EQ(userMessageType(6000), QEvent::User + 6000);
}

class RecordingShell : public Shell {
public:
    std::vector<std::string> calls;
    bool openUrl(const std::string& url) override { calls.push_back("url " + url); return true; }
    bool showHelp(const std::string& file, const std::string& topic) override
    {
        calls.push_back("help " + file + " " + topic);
        return true;
    }
};

TEST(Shell, ReplacementRecordsCalls)
{
    RecordingShell recorder;
    setShell(&recorder);
    shell().openUrl("http://www.tirn.example/");
    shell().showHelp("/x/Brevane.hlp", "Contents");
    // Passing null brings back the default shell, a different object from the recorder. That
    // default really attempts the start below and fails for the missing program.
    setShell(nullptr);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"url http://www.tirn.example/", "help /x/Brevane.hlp Contents"}));
    EXPECT_NE(&shell(), &recorder);
    EXPECT_FALSE(shell().startProgram("/nonexistent/program", {}));
}

} // namespace
