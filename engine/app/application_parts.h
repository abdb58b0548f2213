#pragma once
// What the program is made of, shared by its parts (application.cpp runs the program,
// watching.cpp plays replays in it). Private to the program.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/app.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/notices.h"
#include "engine/app/replay_viewer.h"
#include "engine/app/window_settings.h"
#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render.h"
#include "engine/render/sprites.h"
#include "engine/render/text.h"

namespace engine {

// Start-up's phases and their times (steady clock), for the log: one line once the first
// scene is loaded, one after the first frame.
class StartupPhases {
public:
    using Clock = std::chrono::steady_clock;
    void done(std::string_view phase) {
        const Clock::time_point now = Clock::now();
        text_ += (text_.empty() ? "" : ", ") + std::string(phase) + seconds(now - last_);
        last_ = now;
    }
    // The phases so far and the time since the start; starts the next line.
    std::string line() {
        std::string out = text_ + "; " + seconds(Clock::now() - start_).substr(1) + " since the start";
        text_.clear();
        return out;
    }

private:
    static std::string seconds(Clock::duration d) {
        char text[32];
        std::snprintf(text, sizeof text, " %.3f s", std::chrono::duration<double>(d).count());
        return text;
    }
    Clock::time_point start_ = Clock::now(), last_ = start_;
    std::string text_;
};

// Declared in the order they are made; destroyed in reverse, so the world (and every entity
// in it) goes before the devices, sounds and sprites its components use.
struct Application::Parts {
    StartupPhases startup;  // first, so that it times everything below
    // The program's log, handed to everything below that writes to it; it outlives them all.
    Log log;
    AppDefinition definition;
    AppOptions options;
    AppServices services{&log};
    DataFolder data;
    std::optional<DataFolderLock> lock;   // held while the program runs
    std::unique_ptr<InputDevices> input;  // the devices, or --replay's viewer controls
    // A replay's input while one plays, offered to the world in place of the devices; before
    // the world, which reads it to the end.
    std::unique_ptr<InputDevices> playbackInput;
    bool extraInputOpen = true;  // the game's extra input (a pilot) is asked; not while a replay plays
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<AudioDevice> sound;
    AudioLibrary clips;
    Atlas atlas;
    Assets assets;
    ContentRegistry registry;
    Notices notices;      // a world service: components may show or clear notices as they go
    ReplayViewer viewer;  // a world service: the game asks to watch a replay
    World world{log};
    std::unique_ptr<Content> content;
    ReplayRecorder recorder;
    WindowSettings windowSettings;  // as read at start; headless runs neither read nor write them
    FramePacer pacer;

    // A replay that plays (--replay, or one the game watches): its frames, where it has got
    // to, the viewer's choices and, watched from the game, what goes back to it at the end.
    struct Playback {
        std::string path;  // as the command line or the game gave it
        Replay replay;
        std::string divergence;                // the first mismatch; empty while it matches
        long frame = 0;                        // frames played
        double seconds = 0, totalSeconds = 0;  // recorded time played, and in all
        int speed = 1;                         // frames played per frame shown
        bool paused = false;
        std::optional<long> jumpTo;  // the next chapter's first frame, while making for it
        float endHeld = 0;           // real seconds the last frame has been shown
        bool inGame = false;         // watched from the game, which gets the world back
        std::string returnScene;
        World::FrameState live;       // the program's clock and generator before it began
        std::string liveReadOnly;     // the data folder's read-only reason before it began
        bool recorderEnabled = true;  // the recorder's state before it began
    };
    std::optional<Playback> playback;
    // A watch that ended, told to the game once the replay's scene is gone.
    std::optional<WatchResult> returning;

    long frames = 0;
    bool showColliders = false;  // F3: every collider's outline, for content authors
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    Parts(const AppDefinition& d, const AppOptions& o)
        : definition(d),
          options(o),
          data(o.dataDir.empty() ? defaultDataFolder(d.name) : o.dataDir),
          recorder(&data, services.version(), log) {}
};

// A replay of hours of play is tens of MB; a longer file is not one.
inline constexpr size_t kMaxReplayBytes = size_t(256) << 20;

class PhysicsWorld;
// Outlines above everything else, coloured by layer so the sides read apart (F3).
void drawColliderOutlines(const PhysicsWorld& physics, DrawList& list);

// A replay's own input: its recorded events, with what was held when its scene was built.
std::unique_ptr<InputDevices> replayInput(const Replay& replay);
// The recorded seconds of all its frames.
double recordedSeconds(const Replay& replay);
// The summary line's "watch": how the last watch went and, while one plays, where it is.
Json watchSummary(const WatchResult& result, const std::optional<Application::Parts::Playback>& playback);

// Another backend's events while `open` says so (the game's pilot, kept out of a replay).
class GatedInput : public InputBackend {
public:
    GatedInput(std::unique_ptr<InputBackend> inner, const bool* open)
        : inner_(std::move(inner)), open_(open) {}
    void collect(int frame, std::vector<InputEvent>& events) override {
        if (*open_) inner_->collect(frame, events);
    }

private:
    std::unique_ptr<InputBackend> inner_;
    const bool* open_;
};

}  // namespace engine
