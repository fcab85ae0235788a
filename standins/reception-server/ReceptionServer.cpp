// A stand-in reception server on 127.0.0.x: the twelve remote calls, scriptable, with a call log.
#include "ReceptionServer.h"

#include "ReceptionSession.h"
#include "platform/Files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace standins {

// The steps run in a fixed order: validate the address, prepare the folder, bind, and only then
// start the accept thread, so acceptLoop never runs without a bound listener.
ReceptionServer::ReceptionServer(const std::string& address, int port, ReceptionScript script, std::string workFolder)
    : address_(address), workFolder_(std::move(workFolder)),
      script_(std::make_shared<const ReceptionScript>(std::move(script)))
{
    if (!platform::isLoopbackIPv4(address))
        throw std::invalid_argument("O servidor de recepção só escuta em 127.0.0.x: " + address);
    // An empty result from createTemporaryFolder leaves ownsWorkFolder_ false and fails the check
    // below.
    if (workFolder_.empty()) {
        workFolder_ = platform::createTemporaryFolder("reception-server-");
        ownsWorkFolder_ = !workFolder_.empty();
    } else {
        // Errors are ignored here; the is_directory check below decides whether the folder is
        // usable.
        std::error_code ignored;
        std::filesystem::create_directories(workFolder_, ignored);
    }
    if (workFolder_.empty() || !std::filesystem::is_directory(workFolder_))
        throw std::runtime_error("Pasta de trabalho indisponível: " + workFolder_);
    listener_ = platform::TcpListener::listenOn(address, port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// Stops first, so no session is still writing an upload when the folder is removed.
ReceptionServer::~ReceptionServer()
{
    stop();
    if (ownsWorkFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(workFolder_, ignored);
    }
}

void ReceptionServer::stop()
{
    // The exchange makes stop run once only; a later call, or the destructor after an explicit
    // stop, returns at once.
    if (stopping_.exchange(true))
        return;
    stopped_.notify_all();
    // Joining the acceptor first guarantees no new worker is added after workers_ is swapped out.
    acceptor_.join();
    listener_.close();
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        // Shutting down the live sockets unblocks sessions waiting on reads so their threads can
        // end.
        for (const auto& socket : live_)
            socket->shutdown();
        workers.swap(workers_);
    }
    // The joins happen outside the lock, because each worker's serve() locks mutex_ to remove its
    // socket, and joining while holding the lock would deadlock.
    for (Worker& worker : workers)
        worker.thread.join();
}

void ReceptionServer::acceptLoop()
{
    while (!stopping_) {
        // The 50 ms timeout lets the loop notice stopping_ within about that long.
        std::optional<platform::TcpSocket> accepted = listener_.accept(std::chrono::milliseconds(50));
        if (!accepted)
            continue;
        auto socket = std::make_shared<platform::TcpSocket>(std::move(*accepted));
        // Set as the thread's last step, after serve() has removed its socket from live_, so
        // reapWorkers joins only threads that have finished.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        // Reaping on every accept keeps workers_ from growing with connections that have already
        // ended.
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
    // The session runs on this worker thread. The shared_ptr keeps the socket alive while stop()
    // may still be shutting it down.
    ReceptionSession(*this, *socket).run();
    std::lock_guard lock(mutex_);
    std::erase(live_, socket);
    socket->close();
}

bool ReceptionServer::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(mutex_);
    // wait_for releases mutex_ while waiting, and it returns early once stopping_ is set.
    stopped_.wait_for(lock, delay, [this] { return stopping_.load(); });
    return !stopping_;
}

void ReceptionServer::setScript(const ReceptionScript& script)
{
    // The copy is built before locking. Sessions that already hold the old pointer keep answering
    // from the old script.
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
    // The log is bounded: at LogLimit entries the oldest is dropped. The sink runs while mutex_ is
    // held, so it must not call calls(), clearLog() or any other locking member.
    if (log_.size() == LogLimit)
        log_.pop_front();
    log_.push_back({name, detail});
    if (sink_)
        sink_(log_.back());
}

std::vector<LoggedCall> ReceptionServer::calls() const
{
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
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

std::string ReceptionServer::newUploadPath()
{
    std::lock_guard lock(mutex_);
    // files_ is shared with keepReceived, so upload and received names never reuse a number: for
    // example, upload-1 is kept as received-2.
    return (std::filesystem::path(workFolder_) / ("upload-" + std::to_string(++files_))).string();
}

void ReceptionServer::keepReceived(const std::string& name, const std::string& uploadPath)
{
    std::lock_guard lock(mutex_);
    const std::string kept = (std::filesystem::path(workFolder_) / ("received-" + std::to_string(++files_))).string();
    std::error_code error;
    // If the rename fails, the upload file stays where it is and any earlier file under that name
    // remains the one recorded.
    std::filesystem::rename(uploadPath, kept, error);
    if (error)
        return;
    // A new upload under the same name replaces the earlier file and deletes it.
    if (const auto earlier = received_.find(name); earlier != received_.end())
        std::filesystem::remove(earlier->second, error);
    received_[name] = kept;
}

std::string ReceptionServer::receivedPath(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto kept = received_.find(name);
    return kept == received_.end() ? std::string() : kept->second;
}

std::map<std::string, std::vector<std::uint8_t>> ReceptionServer::receivedFiles() const
{
    std::lock_guard lock(mutex_);
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& [name, path] : received_) {
        // A file that cannot be opened yields an empty vector. The reads happen while mutex_ is
        // held.
        std::ifstream file(path, std::ios::binary);
        files[name].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

} // namespace standins
