#pragma once
// The server's command line. A bad option is one line for the user (and exit code 2).
#include <string>
#include <vector>

namespace server {

struct ServerOptions {
    std::string host = "127.0.0.1";  // --listen ADDR:PORT
    int port = 8642;                 // 0: any free port (the line printed at start names it)
    std::string db = "sqlite:quorvane-scores.db";
    std::string game;                    // the game's program; empty: `quorvane` beside the server
    int workers = 1;                     // replays verified at once by this process; 0: none
    int submissionsPerMinute = 30;       // from one address, counted over every process
    int childSeconds = 300;              // wall-clock limit on one verification
    int childMegabytes = 1024;           // address space of one verification
    std::string tlsCertificate, tlsKey;  // both, or neither: then plain HTTP
    bool help = false, version = false;
};

struct ServerOptionsResult {
    ServerOptions options;
    std::string error;  // one line; empty when the command line is good
};

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args);
std::string serverHelp();

}  // namespace server
