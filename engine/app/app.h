#pragma once
// The program: command line, content, the loop with a window or headless, the summary line.
// The game supplies its content types and its part of the summary; the engine runs the rest.
//
//   Application app(definition, options, argv[0]);   // throws StartupError
//   while (app.running()) app.frame();
//   std::cout << app.summary().dump();
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/app/options.h"
#include "engine/content/content.h"
#include "engine/scene/scene.h"

namespace engine {

class Renderer;

struct AppDefinition {
    std::string name = "quorvane";
    std::string firstScene = "Title";
    // Registers the game's component and asset types.
    std::function<void(ContentRegistry&)> registerContent;
    // Called once the world and its services exist, before the first scene loads.
    std::function<void(World&, const AppOptions&)> prepareWorld;
    // Adds the game's members to the summary line of a headless run.
    std::function<void(World&, Json& summary)> summarize;
};

// Why the program could not start: the message for the user and the exit code (2 for bad
// input such as content or a script, 1 for the machine: no display, no font).
struct StartupError : std::runtime_error {
    StartupError(const std::string& message, int exitCode) : std::runtime_error(message), exitCode(exitCode) {}
    int exitCode;
};

class Application {
public:
    // Opens the devices, loads and checks all content, and loads the first scene.
    Application(const AppDefinition& definition, const AppOptions& options, const std::string& programPath);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // One frame: devices, the world's frame, drawing. Headless frames last 1/60 s; windowed
    // ones last the real time since the previous frame, paced to the target rate.
    void frame();
    // False once the frame count is reached or a quit was asked for.
    bool running() const;
    long frames() const;

    World& world();
    Renderer& renderer();
    // The end state: frames, scene, scaled time, and the game's members.
    Json summary();
    // The last frame as PNG; false with the reason in `error`.
    bool screenshot(const std::string& path, std::string* error);

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};

// Runs the program; returns the exit code (2 for a bad command line or bad content).
int runApplication(int argc, char** argv, const AppDefinition& definition);

// Where content lives: the option, else content/ beside the program, else the source tree's.
std::string findContentFolder(const std::string& option, const std::string& programPath);

}  // namespace engine
