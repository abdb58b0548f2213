#include "engine/app/app.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "engine/io/app_services.h"

namespace engine {

namespace {
std::atomic<bool> stopSignalled{false};
void onStopSignal(int) {
    stopSignalled = true;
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
    app->stop();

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
    if (options.headless) std::cout << app->summary().dump() << std::endl;
    return divergence.empty() ? 0 : 3;
}

}  // namespace engine
