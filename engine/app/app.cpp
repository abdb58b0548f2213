#include "engine/app/app.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "engine/app/summary_line.h"
#include "engine/io/app_services.h"
#include "engine/io/printable.h"

namespace engine {

namespace {
// A global, unlike all else the program keeps: a signal handler is given nothing but the
// signal's number, so the flag it sets must be reachable without an object (and lock-free, to
// be safe to set in a handler).
std::atomic<bool> stopSignalled{false};
void onStopSignal(int) {
    stopSignalled = true;
}

// A file the run writes at its end (a screenshot, a recording): refused before the run
// starts, so a long run is not lost to a typing error.
std::string outputPathProblem(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code the checks below return false instead of throwing when a path cannot be
    // examined.
    std::error_code ec;
    fs::path file(path);
    if (fs::is_directory(file, ec)) return option + " " + quote(path) + " is a folder, not a file";
    fs::path folder = file.parent_path();
    // A bare name such as shot.png has no parent path and means the current folder, so it passes.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return option + " " + quote(path) + ": the folder " + quote(folder.string()) + " does not exist";
    return {};
}
}  // namespace

int runApplication(int argc, char** argv, const AppDefinition& definition) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args, definition.options);
    if (!parsed.error.empty()) {
        std::cerr << definition.name << ": " << parsed.error << '\n';
        return 2;
    }
    const AppOptions& options = parsed.options;
    if (options.help) {
        std::cout << optionsHelp(definition.name, definition.options);
        return 0;
    }
    if (options.version) {
        std::cout << definition.name << ' ' << AppServices().version() << '\n';
        return 0;
    }

    for (auto [option, path] :
         {std::pair{"--screenshot", &options.screenshot}, {"--record", &options.recordFile}})
        if (!path->empty())
            if (std::string problem = outputPathProblem(option, *path); !problem.empty()) {
                std::cerr << definition.name << ": " << problem << '\n';
                return 2;
            }

    std::unique_ptr<Application> app;
    try {
        app = std::make_unique<Application>(definition, options, argv[0]);
    } catch (const StartupError& e) {
        std::cerr << definition.name << ": " << e.what() << '\n';
        return e.exitCode;
    }
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    while (!stopSignalled && app->running()) app->frame();
    app->stop(stopSignalled);

    if (!options.screenshot.empty()) {
        std::string error;
        if (!app->screenshot(options.screenshot, &error)) {
            std::cerr << definition.name << ": cannot write the screenshot: " << error << '\n';
            return 1;
        }
    }
    // The summary stays the last line.
    const std::string& divergence = app->replayDivergence();
    if (!divergence.empty()) std::cerr << definition.name << ": " << divergence << std::endl;
    if (options.headless) std::cout << summaryLine(app->summary()) << std::endl;
    return divergence.empty() ? 0 : 3;
}

}  // namespace engine
