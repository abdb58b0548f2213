#pragma once
// Plays a submitted replay with the game's own program, headless, in a child process the
// server names everything for: the replay is written to a file in a folder of its own, and the
// program is started with execve, a fixed argument list and a fixed environment, never
// through a shell. The child's address space, CPU time and file sizes are limited
// (setrlimit) and it is killed when it runs past the wall-clock limit, so a hostile replay can
// crash or hang only its child.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/store.h"

namespace server {

struct VerifierDef {
    std::string game;                 // the game's program
    std::string workFolder = "/tmp";  // each verification makes and removes a folder here
    int wallSeconds = 300;
    int megabytes = 1024;
    const std::atomic<bool>* stop = nullptr;  // when it turns true the child is killed
};

struct Verdict {
    enum class Kind {
        Accepted,  // plays as recorded, ranks, and ends with the score claimed
        Rejected,  // the replay is at fault: `reason` says how
        Retry,     // the verification could not run (the game would not start, the server stops)
    };
    Kind kind = Kind::Retry;
    std::string reason;
    Verified run;  // when accepted
};

class Verifier {
public:
    explicit Verifier(VerifierDef def);
    // The version the game reports (`quorvane --version`); throws std::runtime_error when the
    // program cannot be run.
    static std::string gameVersion(const std::string& game);

    Verdict verify(std::string_view replay, int64_t claimedScore) const;

private:
    VerifierDef def_;
};

// The verdict on what the child did: its exit status (as waitpid gives it), the last line of
// its output and of its errors.
Verdict judge(int status, bool timedOut, const std::string& summaryLine, const std::string& errorLine,
              int64_t claimedScore, int wallSeconds);

// The board of a verified run: "normal", "hard", "endless", or "daily-YYYYMMDD" for a daily run.
std::string boardOf(const std::string& mode, const std::string& daily);

}  // namespace server
