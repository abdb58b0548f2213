/*
 * Verifies a replay by having the game play it in a child process and judging what the game
 * reports. Verifier::verify writes the replay into a folder of its own, runChild starts the game
 * there under limits and gathers its exit status and output, and judge turns these into a Verdict.
 * Rejected is a decision about the run, while Retry means that the attempt decided nothing and the
 * run may be tried again. The last line of standard output carries the JSON summary and the last
 * line of standard error the game's complaint.
 */
#include "server/verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/io/printable.h"
#include "server/submission.h"

namespace server {

namespace fs = std::filesystem;

namespace {

// Output kept from a child: its end, where the summary line is.
constexpr size_t kMaxOutputBytes = size_t(2) << 20;

// A folder of its own for one verification, removed with everything in it.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& parent) {
        // mkdtemp writes the final name over the X's, so it needs a string it may change.
        std::string pattern = (fs::path(parent) / "quorvane-verify-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + parent);
        path_ = pattern;
    }
    ~WorkFolder() {
        // The error code keeps remove_all from reporting a failure by throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A killed child looks like one that crashed, so timedOut and stopped record that this server
// ended it. The status is the raw one from waitpid, to be read with the W macros.
struct ChildResult {
    int status = 0;
    bool timedOut = false, stopped = false;
    std::string out, err;
};

void keepTail(std::string& text, const char* data, size_t size) {
    text.append(data, size);
    // Cuts from the front: the last line decides the verdict, and a game that prints without end
    // cannot fill the server's memory.
    if (text.size() > kMaxOutputBytes) text.erase(0, text.size() - kMaxOutputBytes);
}

// Soft and hard limit are set alike, so the child cannot raise the soft one again.
void limit(int resource, rlim_t value) {
    rlimit r{value, value};
    setrlimit(resource, &r);
}

// Runs `argv` with `env` in `folder`; everything the child needs is made before the fork, so
// the child calls nothing but what is safe between fork and exec.
ChildResult runChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                     const std::string& folder, const VerifierDef& def) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    // A failure is not handled here: the child sees the negative number and exits with 126.
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Megabytes to bytes: 1024 becomes 1073741824.
    const rlim_t bytes = static_cast<rlim_t>(def.megabytes) << 20;
    const rlim_t cpu = static_cast<rlim_t>(def.wallSeconds);

    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // its own group, so a kill reaches whatever it starts
#if !defined(__SANITIZE_ADDRESS__)
        // A build with AddressSanitizer (the game is built the same way) reserves terabytes of
        // address space for its shadow memory: no address-space limit can hold it.
        limit(RLIMIT_AS, bytes);
#else
        (void)bytes;
#endif
        // Counts processor time over all threads, so a game busy on several can reach it before
        // the wall clock deadline. It then ends by a signal, not as timed out.
        limit(RLIMIT_CPU, cpu);
        limit(RLIMIT_FSIZE, rlim_t(16) << 20);
        limit(RLIMIT_CORE, 0);
        limit(RLIMIT_NOFILE, 256);
        if (chdir(folder.c_str()) != 0) _exit(126);
        // Copies made by dup2 do not carry O_CLOEXEC, so 0, 1 and 2 stay open in the game while
        // the pipe ends they came from do not.
        if (devnull < 0 || dup2(devnull, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) _exit(126);
        close_range(3, ~0U, 0);
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and buffered output copied from
        // the server; judge answers 126 and 127 with Retry.
        _exit(127);
    }
    // The server must give up its write ends: while it held them, the pipes would never report
    // their end and the loop below would run to the deadline.
    close(out[1]);
    close(err[1]);
    if (devnull >= 0) close(devnull);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("cannot start a process");
    }
    // Done on both sides of the fork because either may run first; the group must exist before a
    // kill is sent to it.
    setpgid(pid, pid);

    ChildResult result;
    using Clock = std::chrono::steady_clock;
    // A steady clock, so setting the system time does not move the deadline.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(def.wallSeconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[65536];
    // Both pipes are read in one loop. Emptying one before the other could leave the game blocked
    // on a full pipe that nobody reads.
    while (open > 0) {
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
        if (def.stop && *def.stop) {
            result.stopped = true;
            break;
        }
        // Waits at most 100 ms, so a stop or the deadline is noticed soon even when the game
        // prints nothing.
        if (poll(fds, 2, 100) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writers are gone may report POLLHUP alone; the read then returns 0 and
            // the pipe is closed below.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                keepTail(i == 0 ? result.out : result.err, buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores a negative descriptor, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The negative number addresses the whole group, including processes the game started.
    if (result.timedOut || result.stopped) kill(-pid, SIGKILL);
    // Still open when the loop was left early.
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    // The child closed its output; it may still be on its way out, or stuck: the deadline holds.
    while (true) {
        int status = 0;
        // Does not block, so the deadline and the stop flag are still looked at between tries.
        // This also reaps the child, which would otherwise stay as a zombie.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.status = status;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        // Kills once: after either flag is set, the loop just waits for the child to be collected.
        if (!result.timedOut && !result.stopped && (Clock::now() >= deadline || (def.stop && *def.stop))) {
            (Clock::now() >= deadline ? result.timedOut : result.stopped) = true;
            kill(-pid, SIGKILL);
        }
        usleep(5000);
    }
    return result;
}

std::string lastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    // Goes on behind the inserted text, so a replacement that contains the searched text is not
    // replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

Verdict rejected(std::string reason) {
    return {Verdict::Kind::Rejected, std::move(reason), {}};
}

}  // namespace

Verifier::Verifier(VerifierDef def) : def_(std::move(def)) {}

// Asks the program itself. checkReplay compares this text exactly with the version a replay names,
// so the two must be written alike. Throws when there is no clean answer within 30 seconds.
std::string Verifier::gameVersion(const std::string& game) {
    VerifierDef def;
    def.game = game;
    def.wallSeconds = 30;
    WorkFolder folder(def.workFolder);
    ChildResult r = runChild({game, "--version"}, {"PATH=/usr/bin:/bin"}, folder.path(), def);
    std::string line = lastLine(r.out);
    // "quorvane 0.1.0"
    const size_t space = line.rfind(' ');
    if (r.timedOut || !WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0 || space == std::string::npos)
        throw std::runtime_error("cannot run the game " + engine::quote(game, engine::kMaxLongChars) +
                                 " (give its program with --game)");
    // The part after the last space, here "0.1.0".
    return line.substr(space + 1);
}

// The day wins over the mode: "Normal" with "20250314" gives "daily-20250314", and "Hard" without
// a day gives "hard". The results must stay names that isBoardName accepts.
std::string boardOf(const std::string& mode, const std::string& daily) {
    if (!daily.empty()) return "daily-" + daily;
    std::string board = mode;
    for (char& c : board) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return board;
}

// The order matters: how the process ended comes first, then its exit code, and the summary is
// read after a clean exit with 0. Within the summary the claimed score is compared after the
// replay is known to match and rank.
Verdict judge(int status, bool timedOut, const std::string& summaryLine, const std::string& errorLine,
              int64_t claimedScore, int wallSeconds) {
    // Comes before the signal test, since a run over time was killed and would otherwise be
    // reported as a crash with signal 9.
    if (timedOut) return rejected("its verification took longer than " + std::to_string(wallSeconds) + " s");
    if (WIFSIGNALED(status))
        return rejected("the game stopped on it (signal " + std::to_string(WTERMSIG(status)) + ")");
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // "quorvane: replay FILE diverges at frame 300 (...)": the game's own words, less its name.
    std::string words =
        errorLine.substr(errorLine.find(": ") == std::string::npos ? 0 : errorLine.find(": ") + 2);
    // An error line without ": " is used whole. The text ends up in a reason people read, so it
    // goes through printable with a length limit.
    words = engine::printable(words, engine::kMaxLongChars);
    if (code == 3) return rejected("it does not play as recorded: " + words);
    if (code == 2) return rejected("the game refused it: " + words);
    // Other codes, such as 126 and 127 from runChild, tell nothing about the run, so it is not
    // rejected for them.
    if (code != 0)
        return {Verdict::Kind::Retry,
                "the game could not verify (exit code " + std::to_string(code) + "): " + words,
                {}};

    // No output at all also gives a discarded value here, not an exception.
    nlohmann::json summary = nlohmann::json::parse(summaryLine, nullptr, false);
    if (summary.is_discarded() || !summary.is_object() || !summary.contains("replay"))
        return rejected("the game's account of it cannot be read");
    const nlohmann::json& replay = summary["replay"];
    if (!replay.value("sameProgram", false))
        return rejected("recorded by another version of the game (" +
                        engine::quote(replay.value("recordedBy", std::string()), 40) + ")");
    if (!replay.value("matched", false)) return rejected("it does not play as recorded");
    if (!summary.value("ranked", false))
        return rejected("the run it holds does not rank: it was given up, had not ended or was not counted");
    const auto score = summary.find("score");
    if (score == summary.end() || !score->is_number_integer())
        return rejected("the game's account of it has no score");
    // Must be equal, not merely close: a claim of 12000 for a run ending at 11990 is rejected. As
    // the claim is part of the run's id, the same file can be submitted again with the right
    // score.
    if (score->get<int64_t>() != claimedScore)
        return rejected("it ends with the score " + std::to_string(score->get<int64_t>()) + ", not the " +
                        std::to_string(claimedScore) + " claimed");
    Verdict v{Verdict::Kind::Accepted, {}, {}};
    v.run.score = score->get<int64_t>();
    v.run.mode = summary.value("mode", std::string());
    std::string daily;
    if (auto d = summary.find("daily"); d != summary.end() && !d->is_null()) {
        if (!d->is_string() || !isDay(d->get<std::string>()))
            return rejected("the game's account of it names a day that is not a date");
        daily = d->get<std::string>();
        // The day's run is the same for everyone: Normal, on the day's seed.
        if (v.run.mode != "Normal")
            return rejected("a daily run is played in Normal, not " + engine::quote(v.run.mode, 16));
    }
    // Made from the game's account, never from the file's header.
    v.run.board = boardOf(v.run.mode, daily);
    v.run.ship = summary.value("playerType", 0);
    v.run.seed = summary.value("seed", int64_t(0));
    // For example "5400:9f3a" for 5400 frames. It comes from the play, so a file that differs only
    // in a comment line has another content hash but the same key.
    v.run.playKey = std::to_string(summary.value("frames", 0L)) + ":" + summary.value("hash", std::string());
    return v;
}

// Each call has its own folder and only reads def_, so two verifications do not meet in the same
// files. The folder goes when the call returns.
Verdict Verifier::verify(std::string_view replay, int64_t claimedScore) const {
    WorkFolder folder(def_.workFolder);
    const std::string file = folder.path() + "/run.qvr";
    {
        // The block ends the stream before the game starts, so buffered bytes are written out by
        // then.
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
        if (!out) return {Verdict::Kind::Retry, "cannot write the replay for the game", {}};
    }
    // Inside the work folder, so what the game saves there is removed with it and does not reach
    // the next run.
    fs::create_directory(folder.path() + "/data");
    const std::vector<std::string> args = {def_.game, "--headless", "--replay",
                                           file,      "--data-dir", folder.path() + "/data"};
    // No sound device, offscreen drawing on one thread (a threaded software renderer takes
    // more address space than the limit leaves).
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                            "HOME=" + folder.path(),
                                            "XDG_RUNTIME_DIR=" + folder.path(),
                                            "XDG_DATA_HOME=" + folder.path() + "/data",
                                            "SDL_VIDEODRIVER=offscreen",
                                            "SDL_AUDIODRIVER=dummy",
                                            "LP_NUM_THREADS=0",
                                            "LANG=C.UTF-8"};
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build's game reads its settings as the server's own were given.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
#endif
    ChildResult r;
    try {
        // Throws when a pipe or process cannot be made; that is the server's trouble, hence Retry.
        r = runChild(args, environment, folder.path(), def_);
    } catch (const std::exception& e) {
        return {Verdict::Kind::Retry, e.what(), {}};
    }
    // Must come before judge: a stopped game was killed by a signal, and judge would reject the
    // run for it.
    if (r.stopped) return {Verdict::Kind::Retry, "the server stops", {}};
    // The temporary path differs at each attempt and means nothing to the player, so the reason
    // says "the replay" instead.
    std::string errorLine = replaceAll(lastLine(r.err), file, "the replay");
    return judge(r.status, r.timedOut, lastLine(r.out), errorLine, claimedScore, def_.wallSeconds);
}

}  // namespace server
