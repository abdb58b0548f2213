/*
 * Launches real programs for the server tests and takes them down again: the score server, a
 * throwaway PostgreSQL cluster, and the game run headless to record replays. A typical test starts
 * a cluster, asks it for a fresh database URL, hands that URL to a server process, then submits a
 * recorded replay and polls until a verdict comes. Long-lived children get a death signal, so they
 * end with the thread that forked them. Failures come back as values: a null cluster with a
 * reason, port 0 for a server that did not start, status 0 for a request without an answer.
 */
#include "tests/server/server_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/play/run_game.h"

namespace servertest {

namespace fs = std::filesystem;

namespace {

// Runs a program (no shell) and waits; its exit code, -1 when it could not run.
int runProgram(const std::vector<std::string>& args, const std::string& log) {
    // A failed exec ends the child with 127, which comes back like any other exit code; -1 stands
    // for a failed fork or wait, or a death by signal.
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, so the test's
        // pending output is not written twice.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int freePort() {
    // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket
    // closes before the return, so another process can take the port meanwhile;
    // PostgresCluster::start tries several candidates for that reason. The result is 0 when
    // binding fails.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t size = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

namespace {

constexpr const char* kDatabaseUser = "quorvane-db";  // made by scripts/setup

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(QV_BINARY_DIR) + "/quorvane-server");
    // Port 0 leaves the choice to the server itself, so no port can be lost between choosing and
    // binding; the real one is read from its start line below.
    if (std::find(args.begin(), args.end(), "--listen") == args.end())
        args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    int out[2];
    // Returning here leaves pid_ at -1 and port_ at 0, so running() is false and stop() does
    // nothing.
    if (pipe(out) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test that is killed leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If it died earlier, this
        // child already has another parent, and the comparison catches that.
        if (getppid() != parent) _exit(0);
        // Only stdout goes to the pipe; stderr stays the test's own, so the server's complaints
        // show up in the test output.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies gives end of file at once
    // instead of holding the loop until its deadline.
    close(out[1]);
    // The start line names the port; a server that cannot start says why on stderr and ends.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd p{out[0], POLLIN, 0};
    char c;
    // Reading one byte at a time stops exactly at the first newline, and the 100 ms poll lets the
    // deadline be checked even when the server stays silent.
    while (std::chrono::steady_clock::now() < deadline && text.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) <= 0) continue;
        if (read(out[0], &c, 1) != 1) break;
        text += c;
    }
    // Whatever it writes later goes nowhere; it writes one more line when it stops.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    startLine_ = text;
    for (const std::string listens : {"listens on http://127.0.0.1:", "listens on https://127.0.0.1:"})
        if (const size_t at = text.find(listens); at != std::string::npos)
            port_ = std::atoi(text.c_str() + at + listens.size());
}

ServerProcess::~ServerProcess() {
    stop();
}

httplib::Client ServerProcess::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30);
    return c;
}

int ServerProcess::stop() {
    // Makes a second stop harmless, such as the destructor's after an explicit one. It also keeps
    // -1 away from kill, where it would mean every process this user may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Shared by start, which names its folders with it, and removeLeftClusters, which deletes by it;
// the two must agree.
constexpr const char* kClusterPrefix = "quorvane-pg-";

bool processAlive(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user, as the postmaster may.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

pid_t pidInFile(const fs::path& file) {
    std::ifstream in(file);
    long pid = 0;
    // A missing, empty or non-numeric file gives 0, which processAlive counts as dead.
    return in >> pid ? static_cast<pid_t>(pid) : 0;
}

// A postmaster still running in `folder`: the pid its data folder names, only when that
// process's command line names the folder (the pid may have gone to another program since).
pid_t postmasterIn(const fs::path& folder) {
    const pid_t pid = pidInFile(folder / "data" / "postmaster.pid");
    if (!processAlive(pid)) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return line.find(folder.string()) != std::string::npos ? pid : 0;
}

// Clusters of test processes that were killed before they could stop theirs (a timeout, a
// session stopped): their postmasters go down and their folders go. A folder whose owner is
// alive is left alone, and one with no owner yet only once it is old (one being made now has
// none for a moment).
void removeLeftClusters() {
    // The error code makes an unreadable temporary folder an empty loop instead of an exception.
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const fs::path folder = entry.path();
        if (folder.filename().string().rfind(kClusterPrefix, 0) != 0) continue;
        const fs::path owner = folder / "owner";
        std::error_code missing;
        if (fs::exists(owner, missing)) {
            if (processAlive(pidInFile(owner))) continue;
        } else {
            const auto written = fs::last_write_time(folder, missing);
            // A folder without an owner file written 2 minutes ago stays, one written 15 minutes
            // ago goes. One whose time cannot be read, perhaps because another test just removed
            // it, is passed over.
            if (missing || now - written < std::chrono::minutes(10)) continue;
        }
        if (const pid_t postmaster = postmasterIn(folder)) {
            kill(postmaster, SIGQUIT);
            // This postmaster is not our child, so waitpid cannot be used; its pid is polled for
            // at most 100 times 50 ms, about 5 seconds, before the folder is deleted.
            for (int i = 0; i < 100 && processAlive(postmaster); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fs::remove_all(folder, missing);
    }
}

// Is the cluster on `port` taking connections?
bool accepting(const std::string& bin, int port) {
    return runProgram({bin + "/pg_isready", "-q", "-h", "127.0.0.1", "-p", std::to_string(port)},
                      "/dev/null") == 0;
}

}  // namespace

// Clears old clusters, finds the binaries, makes and marks the folder, runs initdb, then starts
// the postmaster. Once folder_ is set, an early return destroys the half-made cluster and its
// destructor removes the folder.
std::unique_ptr<PostgresCluster> PostgresCluster::start(std::string* whyNot) {
    removeLeftClusters();
    glob_t found{};
    // glob sorts its matches as text and the last one is taken: with versions 14 and 16 installed,
    // 16 is used.
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
        *whyNot = "no PostgreSQL under /usr/lib/postgresql (scripts/setup installs it)";
        globfree(&found);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
    cluster->bin_ = fs::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);
    std::string folder = (fs::temp_directory_path() / (std::string(kClusterPrefix) + "XXXXXX")).string();
    // mkdtemp fills in the X characters in place, so `folder` holds the real name afterwards, and
    // makes the folder open to its owner alone.
    if (!mkdtemp(folder.data())) {
        *whyNot = "cannot make a folder for the cluster";
        return nullptr;
    }
    cluster->folder_ = folder;
    // Written before the slow steps, so that another test process running removeLeftClusters sees
    // a living owner. The temporary stream closes at the end of this statement, which puts the pid
    // in the file.
    std::ofstream(folder + "/owner") << getpid() << "\n";
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kDatabaseUser);
        if (!user) {
            *whyNot = std::string("initdb refuses root, and there is no user ") + kDatabaseUser +
                      " to run it as (scripts/setup makes it)";
            return nullptr;
        }
        uid = user->pw_uid;
        gid = user->pw_gid;
        // The folder was made by root for root alone; without this the database user could not
        // create the data folder in it.
        if (chown(folder.c_str(), uid, gid) != 0) {
            *whyNot = "cannot give the cluster's folder to " + std::string(kDatabaseUser);
            return nullptr;
        }
        cluster->asOtherUser_ = true;
    }
    const std::string data = folder + "/data";
    if (runProgram(cluster->asOwner({cluster->bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "postgres",
                                     "-E", "UTF8", "--locale=C", "--no-sync"}),
                   "/dev/null") != 0) {
        *whyNot = "initdb failed";
        return nullptr;
    }
    // The postmaster is this process's own child, told to quit when this process ends however
    // it ends, so a test that is killed leaves no cluster running.
    const std::string program = cluster->bin_ + "/postgres";
    const std::string log = folder + "/server.log";
    const pid_t parent = getpid();
    // Up to five ports are tried, since a candidate from freePort may be taken before the
    // postmaster binds it.
    for (int attempt = 0; attempt < 5 && cluster->port_ == 0; ++attempt) {
        const int candidate = freePort();
        // The Unix socket goes into the cluster's own folder, so clusters do not meet in a shared
        // one, and fsync is off because the data need not survive a crash.
        const std::vector<std::string> args = {program,
                                               "-D",
                                               data,
                                               "-p",
                                               std::to_string(candidate),
                                               "-k",
                                               folder,
                                               "-c",
                                               "listen_addresses=127.0.0.1",
                                               "-c",
                                               "fsync=off",
                                               "-c",
                                               "max_connections=200"};
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const bool otherUser = cluster->asOtherUser_;
        const pid_t pid = fork();
        if (pid == 0) {
            // Groups must go before the user: after setuid the process no longer has the right to
            // change them.
            if (otherUser && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
            // Set after the change of user, which would clear it.
            prctl(PR_SET_PDEATHSIG, SIGQUIT);
            if (getppid() != parent) _exit(0);
            // Opened after the change of user, so the log belongs to the account that writes it.
            // Appending keeps the output of earlier attempts.
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0) break;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // the port was taken meanwhile
            if (accepting(cluster->bin_, candidate)) {
                cluster->postmaster_ = pid;
                cluster->port_ = candidate;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A postmaster that ended by itself was reaped in the loop, so this waitpid returns -1 and
        // nothing is signalled. It returns 0 only for one still running at the deadline, which is
        // stopped before the next attempt.
        if (cluster->port_ == 0 && waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGQUIT);
            waitpid(pid, &status, 0);
        }
    }
    if (cluster->port_ == 0) {
        *whyNot = "the cluster did not start (see " + log + ")";
        cluster->folder_.clear();  // kept for a look, until the next test clears what is left
        return nullptr;
    }
    cluster->url_ = "postgresql://postgres@127.0.0.1:" + std::to_string(cluster->port_) + "/postgres";
    return cluster;
}

std::string PostgresCluster::freshDatabase() {
    // The counter belongs to the cluster, so its databases are runs1, runs2 and so on, without
    // clashes.
    const std::string name = "runs" + std::to_string(++databases_);
    runProgram({bin_ + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "postgres", name},
               "/dev/null");
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::vector<std::string> PostgresCluster::asOwner(std::vector<std::string> command) const {
    // The "--" ends runuser's own options, so that "-D" in "initdb -D data" reaches initdb.
    if (asOtherUser_) command.insert(command.begin(), {"runuser", "-u", kDatabaseUser, "--"});
    return command;
}

PostgresCluster::~PostgresCluster() {
    if (postmaster_ > 0) {
        // Its data goes with it: the quickest stop will do.
        kill(postmaster_, SIGQUIT);
        int status = 0;
        // Waiting here means the postmaster is gone before its files are removed.
        waitpid(postmaster_, &status, 0);
    }
    // Empty when start gave up before making a folder, or cleared the name to keep the log.
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

RecordedRun recordRun(const std::vector<std::string>& args) {
    const std::string data = freshDataDir();
    std::vector<std::string> all = {"--headless", "--scene", "Main", "--data-dir", data};
    all.insert(all.end(), args.begin(), args.end());
    GameRun game = runGame(all);
    RecordedRun run;
    run.summary = game.summary;
    run.output = game.output;
    std::error_code missing;
    // The data folder is new, so what lies here comes from this run. Without a replays folder the
    // loop is empty and run.replay stays empty; with several files the last one listed is kept.
    for (const auto& entry : fs::directory_iterator(data + "/replays", missing)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        run.replay = text.str();
    }
    // value() throws on anything but an object, so a run without a usable summary keeps score 0.
    if (run.summary.is_object()) run.score = run.summary.value("score", int64_t(0));
    std::error_code ec;
    fs::remove_all(data, ec);
    return run;
}

namespace {

// The ship sitting still and firing, with `args` after the script.
RecordedRun sitting(std::vector<std::string> args) {
    static std::atomic<int> count{0};  // recordings may run side by side
    const std::string name = "quorvane-sit-" + std::to_string(getpid()) + "-" + std::to_string(count++);
    const std::string script = (fs::temp_directory_path() / name).string();
    {
        // The inner block closes the file, and so flushes it, before the game opens it.
        std::ofstream out(script);
        // The second press is never released, so the ship keeps firing. The two-process test
        // searches the replay for "40 key_down Space" to alter it, so this text has to change
        // together with that test.
        out << "30 key_down Space\n31 key_up Space\n40 key_down Space\n";
    }
    args.insert(args.begin(), {"--input", script});
    RecordedRun run = recordRun(args);
    fs::remove(script);
    return run;
}

}  // namespace

RecordedRun sittingRun(int seed, const std::string& mode) {
    return sitting(
        {"--mode", mode, "--seed", std::to_string(seed), "--frames", mode == "Endless" ? "6000" : "12000"});
}

RecordedRun dailyRun() {
    return sitting({"--mode", "Daily", "--frames", "12000"});
}

RecordedRun botRun() {
    if (kSlowBuild) return sittingRun(3, "Hard");
    // Its end is near 95,000 frames (26 minutes): room for longer stages.
    return recordRun({"--bot", "--mode", "Hard", "--seed", "3", "--frames", "130000"});
}

RecordedRun unendedBotRun(int frames) {
    return recordRun({"--bot", "--mode", "Endless", "--seed", "3", "--frames", std::to_string(frames)});
}

Answer submit(httplib::Client& client, const std::string& replay, const std::string& name, int64_t score) {
    httplib::Params params{{"name", name}, {"score", std::to_string(score)}};
    const std::string path = httplib::append_query_params("/v1/runs", params);
    Answer a;
    if (auto res = client.Post(path.c_str(), replay, "application/octet-stream")) {
        a.status = res->status;
        // With exceptions turned off, a body that is not JSON becomes a discarded value instead of
        // ending the test.
        a.body = nlohmann::json::parse(res->body, nullptr, false);
    }
    return a;
}

Answer get(httplib::Client& client, const std::string& path) {
    Answer a;
    if (auto res = client.Get(path.c_str())) {
        a.status = res->status;
        a.body = nlohmann::json::parse(res->body, nullptr, false);
    }
    return a;
}

nlohmann::json waitForVerdict(httplib::Client& client, const std::string& id, int seconds) {
    nlohmann::json last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Answer a = get(client, "/v1/runs/" + id);
        last = a.body;
        // The status is checked first because value() would throw on the null body of a failed
        // request. Errors are retried like a pending run; when time runs out the caller gets the
        // last body seen, which may be null or still pending.
        if (a.status == 200 && last.value("status", "") != "pending") return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
}

}  // namespace servertest
