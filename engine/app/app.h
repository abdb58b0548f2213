#pragma once
// The program: command line, content, the loop with a window or headless, the summary line.
// The game supplies its content types and its part of the summary; the engine runs the rest.
#include <functional>
#include <string>

#include "engine/app/options.h"
#include "engine/content/content.h"
#include "engine/scene/scene.h"

namespace engine {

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

// Runs the program; returns the exit code (2 for a bad command line or bad content).
int runApplication(int argc, char** argv, const AppDefinition& definition);

// Where content lives: the option, else content/ beside the program, else the source tree's.
std::string findContentFolder(const std::string& option, const std::string& programPath);

}  // namespace engine
