#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    std::optional<long> frames;  // stop after this many frames
    std::string dataDir;         // empty: the default data folder
    std::string contentDir;      // empty: found beside the program or in the source tree
    std::string scene;           // empty: the game's first scene
    std::string inputScript;     // --input: scripted input replaces the devices
    std::string recordFile;      // --record: what the devices did, in the script format
    std::string screenshot;      // --screenshot: the last frame as PNG
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool help = false, version = false;
};

struct OptionsResult {
    AppOptions options;
    std::string error;  // one line for the user; empty when the command line is good
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string optionsHelp(const std::string& program);

}  // namespace engine
