// One whole send session checked both ways against bytes written by hand.
#include "PlainLoopback.h"
#include "ReceptionServer.h"
#include "SessionTranscript.h"
#include "client/MirrantClient.h"
#include "client/errors/Exceptions.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"

#include "ModalAnswerer.h"
#include "TestFolder.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using platform::Variant;
using transcript::Bytes;
using transcript::Message;

// The stand-in server links the client's own wire code, so a fault both ends share passes every
// test between them; only bytes from outside the code catch it.
namespace {

const std::filesystem::path Assets = TRANSCRIPT_ASSETS;
constexpr auto Patience = std::chrono::seconds(30);

transcript::Deadline deadline()
{
    return std::chrono::steady_clock::now() + Patience;
}

std::vector<Message> sendSession()
{
    return transcript::ReadTranscript(Assets / "send-session.transcript");
}

Bytes packageBytes()
{
    const std::string text = testsupport::readFile(Assets / "send-session.bvx");
    return {text.begin(), text.end()};
}

// Plays the server's half on 127.0.0.1 for one client: each client block is compared with the
// transcript, each server block sent as written. The first difference ends the session.
class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<Message> session)
        : session_(std::move(session)), thread_([this] { play(); })
    {
    }
    ~ScriptedServer() { finish(); }

    int port() const { return listener_.port(); }
    // Waits for the session's end; what differed or went wrong, in order.
    const std::vector<std::string>& finish()
    {
        if (thread_.joinable())
            thread_.join();
        return faults_;
    }

private:
    void play()
    {
        try {
            transcript::PlainSocket client = listener_.accept(deadline());
            for (const Message& message : session_) {
                at_ = &message;
                if (message.side == 'S') {
                    client.sendAll(message.bytes());
                    continue;
                }
                const std::string difference = transcript::CompareBlock(message, client.receiveBlock(deadline()));
                if (!difference.empty()) {
                    faults_.push_back(difference);
                    return;
                }
            }
            at_ = nullptr;
            if (!client.endsWithoutMore(deadline()))
                faults_.push_back("the client sent more after the last message");
        } catch (const transcript::LoopbackFault& fault) {
            faults_.push_back((at_ ? "at message \"" + at_->name + "\": " : std::string()) + fault.what());
        }
    }

    std::vector<Message> session_;
    transcript::PlainListener listener_;
    const Message* at_ = nullptr;
    std::vector<std::string> faults_;
    std::thread thread_;
};

// Closes the transfer window once control is back in its event loop.
void closeTransferWindowSoon()
{
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("fMirrantClient") && widget->isVisible())
                widget->close();
    });
}

class SendSessionTranscriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client::InitializeLibraryState(client::libraryState());
        // The block size a process's first send starts from; an earlier send would leave its own.
        client::BlockSize = Variant();
    }
    void TearDown() override { client::InitializeLibraryState(client::libraryState()); }

    testsupport::TestFolder folder_;
};

TEST_F(SendSessionTranscriptTest, TheClientSendsTheClientsHalf)
{
    const std::filesystem::path package = folder_.write("abc.bvx", testsupport::readFile(Assets / "send-session.bvx"));
    ScriptedServer server(sendSession());
    client::DefineComServer("127.0.0.1", server.port(), true);
    testsupport::ModalAnswerer answerer;
    answerer.always(QStringLiteral("fMirrantClient"), [](QWidget*) {});
    std::vector<std::string> messages;
    answerer.always(QStringLiteral("FormMensagem"), [&messages](QWidget* window) {
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("Message")))
            messages.push_back(label->text().toStdString());
        testsupport::ModalAnswerer::clickChild(window, QStringLiteral("btn_OK"));
        closeTransferWindowSoon();
    });

    const std::uint8_t result = client::SendFile(package.string(), true);

    for (const std::string& fault : server.finish())
        ADD_FAILURE() << fault;
    EXPECT_EQ(result, MIRRANT_OK);
    EXPECT_EQ(messages, std::vector<std::string>{});
    // What the client made of the server's bytes.
    const Variant& protocol = client::libraryState().protocolData;
    ASSERT_TRUE(protocol.isArray());
    EXPECT_EQ(protocol.get(3).toText(), "2026/000123");
    EXPECT_EQ(protocol.get(5).toText(), "Bolsa de Iniciação");
    EXPECT_EQ(protocol.get(8).toText(), "José da Conceição");
    EXPECT_EQ(protocol.get(14).type(), platform::varEmpty);
}

TEST_F(SendSessionTranscriptTest, TheStandInAnswersTheServersHalf)
{
    standins::ReceptionScript script;
    script.blockSize = 512;
    const char* const protocol[] = {"abc.bvx", "127.0.0.1", "2026/000123", "05/03/2026 10:20:30",
                                    "Bolsa de Iniciação", "1.0", "12345678901", "José da Conceição", "533",
                                    "05/03/1999 14:07:31", "05/03/2026 10:19:58", "BOL", "9999999999999999"};
    Variant data = Variant::array(1, 14, platform::varVariant);
    for (int i = 1; i <= 13; ++i)
        data.put(i, Variant(std::string(protocol[i - 1])));
    script.protocolData = data;
    standins::ReceptionServer server("127.0.0.1", 0, script, (folder_ / "servidor").string());
    transcript::PlainSocket client = transcript::PlainSocket::connectTo(server.port());

    for (const Message& message : sendSession()) {
        if (message.side == 'C') {
            client.sendAll(message.bytes());
            continue;
        }
        const std::string difference = transcript::CompareBlock(message, client.receiveBlock(deadline()));
        ASSERT_EQ(difference, "");
    }
    client.shutdownWrite();
    EXPECT_TRUE(client.endsWithoutMore(deadline())) << "the server answered the free-object request";
    EXPECT_EQ(server.receivedFiles().at("abc.bvx"), packageBytes());
}

} // namespace
