// The reception-server program: a stand-in reception server for the demo and manual runs.
#include "ReceptionOptions.h"
#include "ReceptionServer.h"

#include <csignal>
#include <iostream>

namespace {

// The handler only sets this flag. main checks it every 100 ms.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

} // namespace

// Exits with 0 after --help or after a stop signal, and with 2 on any exception, option errors
// included.
int main(int argc, char** argv)
{
    try {
        const standins::ReceptionOptions options =
            standins::parseReceptionOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << standins::receptionUsage();
            return 0;
        }
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        standins::ReceptionServer server(options.address, options.port, options.script, options.workFolder);
        // Name and detail are joined by a space only when the detail is not empty, which gives
        // lines such as "GetFile A.LZH".
        server.setLogSink([](const standins::LoggedCall& call) {
            std::cout << call.name << (call.detail.empty() ? "" : " ") << call.detail << std::endl;
        });
        // Tests read the chosen port from this line, which matters when port 0 was asked for.
        std::cout << "Escutando em " << server.address() << ":" << server.port() << std::endl;
        while (!stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.stop();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "reception-server: " << error.what() << std::endl;
        return 2;
    }
}
