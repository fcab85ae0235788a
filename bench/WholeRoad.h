// One submission's whole road on loopback, as the front-end runs it, timed step by step.
#pragma once

#include "ReceptionServer.h"
#include "frontend/MirrantClientDynamicInclude.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bench {

// The road's steps, in order, and how long each took.
struct RoadSteps {
    using Duration = std::chrono::duration<double, std::milli>;
    Duration verification;   // choosing the drive: identification, verification, file code
    Duration packing;        // the send button up to the first remote call: header, archive, checks
    Duration transfer;       // connecting and moving the package, up to the protocol call
    Duration protocolRecord; // the remote protocol and the record added to the package
    Duration copyBack;       // the sent package copied to the diskette, the work folder emptied
    Duration blocks;         // within the transfer: from SendFile to ValidFile, the block loop

    Duration whole() const { return verification + packing + transfer + protocolRecord + copyBack; }
};

// A program folder holding the four libraries, a diskette folder and a reception server:
// either a stand-in of this process (whose calls time the steps) or a server at an address.
class WholeRoad {
public:
    // The libraries are copied from binFolder. Without a server address a stand-in is started on
    // a loopback address of its own at the reception port.
    explicit WholeRoad(const std::filesystem::path& binFolder, std::string serverAddress = {});
    ~WholeRoad();

    // The text of a valid form of random lines, about `bytes` long.
    static std::string formOfSize(std::size_t bytes);
    // Puts a fresh diskette in the drive holding this form file.
    void insertDiskette(const std::string& form);
    // The same with a copy of the form file at that path.
    void insertDisketteCopying(const std::filesystem::path& form);
    // Runs the road once on the diskette; throws std::runtime_error when it stops on the way.
    RoadSteps run();

    bool usable() const { return client_ && client_->usable(); }
    standins::ReceptionServer* server() { return server_.get(); }
    const std::string& serverAddress() const { return serverAddress_; }
    std::filesystem::path formPath() const { return diskette_ / "FORM.TXT"; }
    std::filesystem::path sentPath() const { return diskette_ / "FORM.bvx"; }

    // When the stand-in first saw each call since the last clearCalls().
    std::map<std::string, std::chrono::steady_clock::time_point> callTimes();
    void clearCalls();

private:
    std::filesystem::path root_, diskette_;
    std::string programFolder_, workFolder_;
    std::unique_ptr<frontend::MirrantClientDynamicInclude> client_;
    std::unique_ptr<standins::ReceptionServer> server_;
    std::string serverAddress_;
    std::mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> callTimes_;
};

} // namespace bench
