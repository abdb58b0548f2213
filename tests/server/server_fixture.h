#pragma once
// What the score server's tests share: the server as a real process on a free loopback port,
// a PostgreSQL cluster of their own in a temporary folder, and runs recorded by the game.
#include <sys/types.h>

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace servertest {

// A build with AddressSanitizer plays the game many times slower: the tests play less of it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSlowBuild = true;
#else
inline constexpr bool kSlowBuild = false;
#endif

// A loopback port free now.
int freePort();

// quorvane-server started with `args` (and --listen 127.0.0.1:0 unless they listen); stopped with SIGTERM
// when it goes.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& startLine() const { return startLine_; }
    httplib::Client client() const;
    // SIGTERM and wait; the exit code (-1 when killed by a signal).
    int stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string startLine_;
};

// A cluster made with initdb in a temporary folder, its postmaster a child of this process on a
// free loopback port, as the user scripts/setup makes when the tests run as root (initdb
// refuses root). Stopped and removed when it goes; the postmaster also quits when this process
// dies (more exactly, when the thread that made it ends: make it on the thread that uses it), and
// the next cluster made removes the folders that killed processes left.
class PostgresCluster {
public:
    // Empty, with `whyNot`, when no cluster can be made here.
    static std::unique_ptr<PostgresCluster> start(std::string* whyNot);
    ~PostgresCluster();
    const std::string& url() const { return url_; }
    // The URL of a new, empty database in the cluster.
    std::string freshDatabase();

private:
    PostgresCluster() = default;
    std::string bin_, folder_, url_;
    int port_ = 0, databases_ = 0;
    pid_t postmaster_ = -1;
    bool asOtherUser_ = false;
    std::vector<std::string> asOwner(std::vector<std::string> command) const;
};

struct RecordedRun {
    std::string replay;      // the file's text
    nlohmann::json summary;  // the recording program's last line
    int64_t score = 0;
    std::string output;  // what the game printed, for a failure's message
};

// A run recorded by the game: `args` after quorvane --headless --scene Main.
RecordedRun recordRun(const std::vector<std::string>& args);
// A short run that ends in a game over: the ship sits still, firing, in Endless (one ship).
RecordedRun sittingRun(int seed, const std::string& mode = "Endless");
// Today's daily run (Normal, the day's seed), the ship sitting still and firing to its game over.
RecordedRun dailyRun();
// A whole run the bot flies to its end (Hard, seed 3). In a build with AddressSanitizer, whose
// game plays many times slower, a short run in Hard that ends in a game over instead.
RecordedRun botRun();
// The bot flying Endless for `frames` frames: a long run that has not ended (it does not rank).
RecordedRun unendedBotRun(int frames);

// POSTs a replay; the answer's status and JSON body.
struct Answer {
    int status = 0;
    nlohmann::json body;
};
Answer submit(httplib::Client& client, const std::string& replay, const std::string& name, int64_t score);
Answer get(httplib::Client& client, const std::string& path);
// Waits (up to `seconds`) until the run is no longer pending; its last state.
nlohmann::json waitForVerdict(httplib::Client& client, const std::string& id, int seconds = 120);

}  // namespace servertest
