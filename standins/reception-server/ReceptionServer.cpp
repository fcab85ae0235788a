// A stand-in reception server on 127.0.0.x: the twelve remote calls, scriptable, with a call log.
#include "ReceptionServer.h"

#include "ReceptionSession.h"

#include <stdexcept>

namespace standins {

ReceptionServer::ReceptionServer(const std::string& address, int port, ReceptionScript script)
    : address_(address), script_(std::make_shared<const ReceptionScript>(std::move(script)))
{
    if (!platform::isLoopbackIPv4(address))
        throw std::invalid_argument("O servidor de recepção só escuta em 127.0.0.x: " + address);
    listener_ = platform::TcpListener::listenOn(address, port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ReceptionServer::~ReceptionServer()
{
    stop();
}

void ReceptionServer::stop()
{
    if (stopping_.exchange(true))
        return;
    stopped_.notify_all();
    acceptor_.join();
    listener_.close();
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& socket : live_)
            socket->shutdown();
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

void ReceptionServer::acceptLoop()
{
    while (!stopping_) {
        std::optional<platform::TcpSocket> accepted = listener_.accept(std::chrono::milliseconds(50));
        if (!accepted)
            continue;
        auto socket = std::make_shared<platform::TcpSocket>(std::move(*accepted));
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        reapWorkers();
        live_.push_back(socket);
        workers_.push_back({std::thread([this, socket, done] {
                                serve(socket);
                                *done = true;
                            }),
                            done});
    }
}

void ReceptionServer::reapWorkers()
{
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.done)
            return false;
        worker.thread.join();
        return true;
    });
}

void ReceptionServer::serve(std::shared_ptr<platform::TcpSocket> socket)
{
    ReceptionSession(*this, *socket).run();
    std::lock_guard lock(mutex_);
    std::erase(live_, socket);
    socket->close();
}

bool ReceptionServer::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, delay, [this] { return stopping_.load(); });
    return !stopping_;
}

void ReceptionServer::setScript(const ReceptionScript& script)
{
    auto fresh = std::make_shared<const ReceptionScript>(script);
    std::lock_guard lock(mutex_);
    script_ = std::move(fresh);
}

std::shared_ptr<const ReceptionScript> ReceptionServer::script() const
{
    std::lock_guard lock(mutex_);
    return script_;
}

void ReceptionServer::setLogSink(std::function<void(const LoggedCall&)> sink)
{
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void ReceptionServer::log(const std::string& name, const std::string& detail)
{
    std::lock_guard lock(mutex_);
    log_.push_back({name, detail});
    if (sink_)
        sink_(log_.back());
}

std::vector<LoggedCall> ReceptionServer::calls() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> ReceptionServer::callNames() const
{
    std::vector<std::string> names;
    for (const LoggedCall& call : calls())
        names.push_back(call.name);
    return names;
}

void ReceptionServer::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void ReceptionServer::keepReceived(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    received_[name] = bytes;
}

std::map<std::string, std::vector<std::uint8_t>> ReceptionServer::receivedFiles() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

} // namespace standins
