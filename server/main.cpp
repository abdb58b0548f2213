// quorvane-server: takes replays of runs over HTTP, verifies each with the game's own program
// and ranks those that play as recorded. See docs/score-server.md.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/io/printable.h"
#include "server/front.h"
#include "server/server_options.h"
#include "server/store.h"
#include "server/verifier.h"
#include "server/worker.h"

namespace {

namespace fs = std::filesystem;

// The game beside this program (both are built into one folder and installed into one).
std::string gameBeside(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return (self.parent_path() / "quorvane").string();
}

std::string hostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace server;
    server::ServerOptionsResult parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "quorvane-server: " << parsed.error << '\n';
        return 2;
    }
    const ServerOptions& options = parsed.options;
    if (options.help) {
        std::cout << serverHelp();
        return 0;
    }
    if (options.version) {
        std::cout << "quorvane-server " << QV_VERSION << '\n';
        return 0;
    }

    // Signals are taken by the main thread alone, in sigwait below; every thread started from
    // here on inherits the mask. A client that goes away must not end the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const std::string game = options.game.empty() ? gameBeside(argv[0]) : options.game;
    std::unique_ptr<Store> store;
    std::string version;
    try {
        version = Verifier::gameVersion(game);
        store = openStore(options.db);
    } catch (const std::exception& e) {
        std::cerr << "quorvane-server: " << engine::printable(e.what(), engine::kMaxLongChars) << '\n';
        return 1;
    }

    Front front({.store = store.get(),
                 .gameVersion = version,
                 .submissionsPerMinute = options.submissionsPerMinute,
                 .tlsCertificate = options.tlsCertificate,
                 .tlsKey = options.tlsKey});
    const int port = front.bind(options.host, options.port);
    if (port == 0) {
        std::cerr << "quorvane-server: cannot listen on " << options.host << ":" << options.port
                  << (options.tlsCertificate.empty() ? "" : " (or read the certificate and its key)") << '\n';
        return 1;
    }
    std::thread serving([&front] { front.serve(); });

    std::vector<std::unique_ptr<Worker>> workers;
    const std::string prefix = hostName() + ":" + std::to_string(getpid()) + ":";
    for (int i = 0; i < options.workers; ++i)
        workers.push_back(
            std::make_unique<Worker>(WorkerDef{.store = store.get(),
                                               .verifier = {.game = game,
                                                            .wallSeconds = options.childSeconds,
                                                            .megabytes = options.childMegabytes},
                                               .name = prefix + std::to_string(i)}));

    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::cout << "quorvane-server " << QV_VERSION << " listens on "
              << (options.tlsCertificate.empty() ? "http" : "https") << "://" << host << ":" << port
              << " (store " << withoutPassword(options.db) << ", game " << version << ", " << options.workers
              << " worker" << (options.workers == 1 ? "" : "s") << ")" << std::endl;

    int signalled = 0;
    sigwait(&stopSignals, &signalled);
    std::cout << "quorvane-server stops" << std::endl;
    for (auto& w : workers) w->stop();
    workers.clear();  // each gives its run back to the queue
    front.stop();
    serving.join();
    return 0;
}
