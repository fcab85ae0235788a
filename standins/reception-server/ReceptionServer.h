// A stand-in reception server on 127.0.0.x: the twelve remote calls, scriptable, with a call log.
#pragma once

#include "ReceptionScript.h"
#include "platform/Socket.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standins {

struct LoggedCall {
    std::string name;    // the method, or "CreateObject", "FreeObject", "ListServers"
    std::string detail;  // its arguments in short
};

// Serves each connection on its own thread; stop() (or the destructor) ends them all. Uploads
// go straight to files in the work folder, so a large one costs no memory.
class ReceptionServer {
public:
    // The call log keeps this many of the latest calls.
    static constexpr std::size_t LogLimit = 4096;

    // Binds at once; std::invalid_argument for an address outside 127.0.0.0/8, std::runtime_error
    // when the work folder cannot be made. Without a work folder the server makes a temporary
    // one and removes it when destroyed; a given one keeps the files received.
    ReceptionServer(const std::string& address, int port, ReceptionScript script = {}, std::string workFolder = {});
    ~ReceptionServer();
    ReceptionServer(const ReceptionServer&) = delete;
    ReceptionServer& operator=(const ReceptionServer&) = delete;

    const std::string& address() const { return address_; }
    int port() const { return listener_.port(); }
    void stop();

    void setScript(const ReceptionScript& script);
    // The script as it is now; a later setScript does not change the copy handed out.
    std::shared_ptr<const ReceptionScript> script() const;

    const std::string& workFolder() const { return workFolder_; }

    // The latest calls, at most LogLimit of them, oldest first.
    std::vector<LoggedCall> calls() const;
    // Names of the calls in the log, in order.
    std::vector<std::string> callNames() const;
    void clearLog();
    // Files whose upload passed ValidFile, by name, read back from the work folder.
    std::map<std::string, std::vector<std::uint8_t>> receivedFiles() const;
    // Called for every logged call (the program prints them), on the connection's thread.
    void setLogSink(std::function<void(const LoggedCall&)> sink);

private:
    friend class ReceptionSession;

    void acceptLoop();
    void serve(std::shared_ptr<platform::TcpSocket> socket);
    void log(const std::string& name, const std::string& detail);
    // A new file name in the work folder for one connection's uploads.
    std::string newUploadPath();
    // Takes over a complete upload as the file received under that name.
    void keepReceived(const std::string& name, const std::string& uploadPath);
    // Where the file received under that name is kept; empty when none is.
    std::string receivedPath(const std::string& name) const;
    // Sleeps, unless the server stops first; false when it stopped.
    bool pause(std::chrono::milliseconds delay);
    bool stopping() const { return stopping_; }

    std::string address_;
    std::string workFolder_;
    bool ownsWorkFolder_ = false;
    platform::TcpListener listener_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::shared_ptr<const ReceptionScript> script_;
    std::deque<LoggedCall> log_;
    std::map<std::string, std::string> received_;  // name -> file in the work folder
    int files_ = 0;
    std::function<void(const LoggedCall&)> sink_;
    std::vector<std::shared_ptr<platform::TcpSocket>> live_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Joins the threads whose connection ended; the caller holds the mutex.
    void reapWorkers();

    std::vector<Worker> workers_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
};

} // namespace standins
