#pragma once
// The program: command line, content, the loop with a window or headless, the summary line.
// The game supplies its content types and its part of the summary; the engine runs the rest.
//
//   Application app(definition, options, argv[0]);   // throws StartupError
//   while (app.running()) app.frame();
//   app.stop();                                       // writes a replay being recorded
//   std::cout << app.summary().dump();
//
// Every run the game reports (ReplayRecorder, a world service) is recorded as a replay;
// with --replay the program plays one back instead of the devices and checks its hashes.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/options.h"
#include "engine/app/replay.h"
#include "engine/app/replay_viewer.h"
#include "engine/content/content.h"
#include "engine/scene/scene.h"
#include "engine/scene/state_hash.h"

namespace engine {

class InputBackend;
class Renderer;

struct AppDefinition {
    std::string name = "quorvane";
    std::string firstScene = "Title";
    // Every scene the game loads by name (the first one included): each is checked at start,
    // and one the content lacks is a content error.
    std::vector<std::string> scenes;
    // The files the game writes in the data folder, as fnmatch(3) patterns of their names
    // inside it ("Save Data.json"); the start-up removes the temporaries their interrupted
    // writes left, and nothing else (DataFolder::removeStaleTemporaries).
    std::vector<std::string> dataFiles;
    // Registers the game's component and asset types.
    std::function<void(ContentRegistry&)> registerContent;
    // Called once the world and its services exist, before the first scene loads.
    std::function<void(World&, const AppOptions&)> prepareWorld;
    // Adds the game's members to the summary line of a headless run.
    std::function<void(World&, Json& summary)> summarize;
    // Options the game adds to the command line, listed in --help after the engine's.
    std::vector<GameOption> options;
    // Adds what the game keeps outside the world's entities (its session) to the state hash.
    std::function<void(const World&, StateHash&)> hashState;
    // A source of input the game adds after the devices (a pilot that flies the ship), asked
    // at the start of every frame like them, so what it does is recorded as theirs is; none
    // when it returns null. Not asked while a replay plays: the replay holds what it did.
    std::function<std::unique_ptr<InputBackend>(World&)> extraInput;
    // The program is closed before its end (the window closed, a quit asked for, Ctrl+C or
    // SIGTERM), not by the frame count or the end of a replay: called once, while the world
    // still stands, before a replay being recorded is written. Not while a replay plays.
    std::function<void(World&)> closedMidway;
    // Puts a replay's game header into effect, before its scene is built; throws
    // std::exception for a header it cannot use.
    std::function<void(World&, const Json& game)> startReplay;
    // The scene a program started without --scene (nor --replay) opens; empty: firstScene.
    std::function<std::string(const AppOptions&)> startScene;

    // ---- Watching a replay inside the program (replay_viewer.h) ----
    // A replay the game asked for is about to play: called before startReplay puts its
    // header into effect, so the game can keep what it had.
    std::function<void(World&)> watchBegins;
    // A watch is over. When it played (result.played), called once the replay's scene is
    // gone and the program's clock, generator, devices and data folder are back, just before
    // the scene the game asked to return to is built; else at once, in the game's own scene.
    std::function<void(World&, const WatchResult&)> watchEnded;
    // The viewer's bar in the game's words (called every frame a replay plays).
    std::function<WatchTexts(const World&)> watchTexts;
};

// Why the program could not start: the message for the user and the exit code (2 for bad
// input such as content or a script, 1 for the machine: no display, no font).
struct StartupError : std::runtime_error {
    StartupError(const std::string& message, int exitCode)
        : std::runtime_error(message), exitCode(exitCode) {}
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
    // ones last the real time since the previous frame (FramePacer), paced by vsync or else
    // to the target rate; a replay's last as long as they did when recorded.
    void frame();
    // A frame that lasted `seconds` (a test standing in for a window's uneven frames).
    void frame(float seconds);
    // False once the frame count is reached, a quit was asked for, or a replay has ended or
    // stopped matching.
    bool running() const;
    long frames() const;
    // The program stops: a run still being recorded is written as it stands, and a window's
    // place, size and mode are kept for the next run (window_settings.h). `signalled`: Ctrl+C
    // or SIGTERM ended it (the game hears of it as of a closed window).
    void stop(bool signalled = false);

    // The hash of everything that decides how play goes on (StateHash).
    uint64_t stateHash();
    ReplayRecorder& replays();
    // While a replay plays: "replay FILE diverges at frame F (expected HASH, got HASH)" once
    // it stopped matching (FILE as printable() shows it); empty while it matches.
    const std::string& replayDivergence() const;

    World& world();
    Renderer& renderer();
    // What the program writes as it goes (also to last-run.log in the data folder).
    Log& log();
    // The end state: frames, scene, scaled time, the state hash, the notices on screen, the
    // replay played, the interface's visible texts in draw order, and the game's members;
    // every text valid UTF-8 (summary_line.h).
    Json summary();
    // The last frame as PNG (a headless run draws it now); false with the reason in `error`.
    bool screenshot(const std::string& path, std::string* error);

    struct Parts;

private:
    // Locks the data folder for this program, or makes it read-only when it cannot.
    void takeDataFolder();
    void checkReplayHash();
    // ---- Replays that play (watching.cpp) ----
    // A frame while a replay plays: the viewer's controls, the replay's frames the speed
    // asks for, the bar; `realSeconds` is the time since the previous frame.
    void watchFrame(float realSeconds);
    void playReplayFrame();
    // How long a window waits before the next frame of a replay, in seconds.
    float watchWait() const;
    // The game asked for a replay (ReplayViewer): it plays from the next frame, or the game is
    // told at once that it is missing or damaged.
    void startWatching();
    // Gives the world back to the game: the replay's scene goes, and the game's is built.
    void endWatching(WatchOutcome outcome, std::string problem);
    void drawWatching();
    // F12: the frame as drawn into screenshots/ of the data folder, and a notice saying so.
    void takeScreenshot();
    std::unique_ptr<Parts> parts_;
};

// Runs the program; returns the exit code (2 for a bad command line, bad content or a damaged
// replay; 3 for a replay that does not play as recorded).
int runApplication(int argc, char** argv, const AppDefinition& definition);

// Where content lives: the option, else content/ beside the program, else where an install
// puts it (share/<app>/content beside the program's bin/), else the source tree's.
std::string findContentFolder(const std::string& option, const std::string& programPath,
                              const std::string& app = "quorvane");

}  // namespace engine
