#pragma once
// The program's command line: the engine's options and those the game adds.
#include <functional>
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
    std::string replay;          // --replay: a recorded run to play back and check
    int windowWidth = 540, windowHeight = 960;
    bool windowSizeGiven = false;  // --window: this run's size, over the remembered one
    bool fullscreen = false;
    std::optional<bool> vsync;  // --vsync on|off; none: the remembered choice
    bool help = false, version = false;
};

// An option the game adds: `--name VALUE`, or a flag when it takes no value.
struct GameOption {
    std::string name;       // "--seed"
    std::string valueName;  // "N" in the help; empty for a flag
    std::string help;       // what it does, for --help (one line)
    // Takes the value (empty for a flag); returns one line for the user when it is bad,
    // quoting the value with engine::quote().
    std::function<std::string(const std::string& value)> apply;
    // What the value is, for "--seed needs a seed" when it is missing.
    std::string valueWhat;
};

struct OptionsResult {
    AppOptions options;
    std::string error;  // one line for the user; empty when the command line is good
};

OptionsResult parseOptions(const std::vector<std::string>& args,
                           const std::vector<GameOption>& gameOptions = {});
std::string optionsHelp(const std::string& program, const std::vector<GameOption>& gameOptions = {});

}  // namespace engine
