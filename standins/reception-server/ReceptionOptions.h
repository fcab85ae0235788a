// Command-line options of the reception-server program, turned into an address and a script.
#pragma once

#include "ReceptionScript.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace standins {

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReceptionOptions {
    std::string address = "127.0.0.1";
    int port = 2001;
    std::string workFolder;
    ReceptionScript script;
    bool help = false; // --help (or -h): print receptionUsage() and serve nothing
};

// What --help prints: every option with what it does.
const char* receptionUsage();

// Options (each may repeat where it makes sense):
//   --listen 127.0.0.x:PORT     where to listen (default 127.0.0.1:2001)
//   --work-folder PATH          where uploads are written and received files kept (default:
//                               a temporary folder, removed at the end)
//   --not-accepting, --busy     AcceptingConnections answers
//   --status OP=CODE            CheckServerStatus answer for an operation (1 send, 0 receive, 5 status)
//   --default-status CODE       answer for the other operations (default 5)
//   --block-size N              packet size handed to the client (default 32768)
//   --fail CALL[=TEXT]          the call fails with that text
//   --protocol K=TEXT           element K (1..14) of the protocol data a send gets back
//   --serve NAME=PATH           GetFile serves the file at PATH under NAME
//   --rename NAME=NEW           GetFile renames NAME to NEW
//   --form-status N             CheckFormStatus answer
//   --replicate PATH            ReplicateClientCfgFile hands out the server list file at PATH
//   --invalid                   ValidFile answers false
//   --drop-after K              close the connection on data packet K + 1
//   --drop-mid-reply            ... after sending half of its reply
//   --delay MS                  wait before every reply
//   --help, -h                  print receptionUsage() and serve nothing
// OptionError for anything else or a value that does not parse.
ReceptionOptions parseReceptionOptions(const std::vector<std::string>& arguments);

} // namespace standins
