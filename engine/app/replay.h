#pragma once
// Replays: a run recorded from the load of its scene to its end (every frame's time step,
// window geometry and input, and the state hash every 300 frames), and the recorder the
// program offers the game as a world service.
//
// The file is text, one item a line; '#' starts a comment line:
//   qvr 1                        the format
//   program 0.1.0                the program that recorded it
//   header {...}                 JSON: "scene", "start" (the world's frame state before the
//                                scene was built), "game" (what the game needs to begin
//                                the run the same way), and, written at the run's end,
//                                "outcome" (the game's account of how it went) and "length"
//                                ("frames", and "seconds" of recorded time)
//   held key_down Left           what was held when the scene loaded, in the script verbs
//   F step 0.016666668           frame F's time step in seconds, and every later frame's
//                                until the next step line
//   F screen WW WH DW DH         the window and drawable size in pixels from frame F on
//   F key_down Space             an input event of frame F, as in an input script
//   F hash 0123456789abcdef      the state hash after F frames
//   F mark                       a chapter (a stage) begins with frame F, for a viewer's jump
//   end N 0123456789abcdef       N frames in all and the hash after the last; a file without
//                                it was cut short
// Frames count from 0, the first frame after the scene was built; lines come in frame order.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>  // a replay carries the game's part of its header as JSON
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {

class DataFolder;

inline constexpr int kReplayFormat = 1;
inline constexpr long kReplayHashInterval = 300;  // frames between two stored hashes

struct ReplayFrame {
    float step = 0;  // seconds of real time the frame lasted
    ScreenGeometry screen;
    std::vector<InputEvent> events;
};

struct Replay {
    std::string program;  // version of the program that recorded it
    std::string scene;
    Json game;                     // the game's part of the header
    World::FrameState start;       // before the scene was built
    std::vector<InputEvent> held;  // applied before the first frame begins
    std::vector<ReplayFrame> frames;
    std::map<long, uint64_t> hashes;  // state hash after that many frames
    uint64_t finalHash = 0;           // after the last frame
    std::vector<long> marks;          // frames that begin a chapter, ascending
    Json outcome;                     // the game's, at the run's end; null when it gave none
};

// What a replay's first lines say, without reading its frames: enough to list it.
struct ReplayInfo {
    std::string program;
    std::string scene;
    Json game;
    Json outcome;        // null when the game gave none
    long frames = 0;     // 0 when the file does not say (written before it did)
    double seconds = 0;  // of recorded time
};

// A replay that cannot be read: what() is "SOURCE:LINE: problem", or "SOURCE: problem".
class ReplayError : public std::runtime_error {
public:
    ReplayError(const std::string& source, int line, const std::string& problem);
    explicit ReplayError(const std::string& message);
};

std::string formatReplay(const Replay& replay);
// Throws ReplayError for a damaged, truncated or unknown file.
Replay parseReplay(std::string_view text, const std::string& source);
// Reads the lines up to the header (the start of a file is enough); throws ReplayError when
// they are not a replay's. A file cut short after its header reads here, not in parseReplay.
ReplayInfo parseReplayInfo(std::string_view text, const std::string& source);
// The header is within this many bytes of a file's start.
inline constexpr size_t kReplayInfoBytes = 64 * 1024;

// Records runs as replays into "replays/" of the data folder. The program tells it of scene
// builds and frames; the game tells it where runs begin and end. A run begins in the first
// frames of a scene (its set-up): the replay starts from the scene's build, so it plays back
// from a fresh program. Written whole, atomically, at the run's end or when the program stops.
class ReplayRecorder {
public:
    // `log` takes what it writes and what it drops; it outlives the recorder.
    ReplayRecorder(const DataFolder* folder, std::string program, Log& log);

    // ---- For the game ----
    // A run begins in this frame. `name` names the file in replays/ (".qvr" is added, and
    // "-2", "-3"... when taken); `game` is the game's part of the header. The game ends a
    // run before it begins another; one still being recorded is dropped. Returns the name
    // the replay will have in replays/ ("NAME.qvr"), or empty when nothing is recorded.
    std::string beginRun(std::string name, Json game);
    // A chapter (a stage) begins with this frame.
    void mark();
    // The run ends with this frame; its replay is written once the frame is over, with
    // `outcome` (the game's account of the run: its score, how it ended) in its header.
    void endRun(Json outcome = nullptr);
    bool recording() const { return current_.has_value(); }
    // Off while a replay plays: begin and end do nothing.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // ---- For the program ----
    // A scene is about to be built (the old one is gone); `input` is what will be held at the
    // start of the next frame.
    void sceneBuilding(const World& world, const std::string& scene, const InputState& input);
    void frameBegins(float step, const ScreenGeometry& screen, const std::vector<InputEvent>& events);
    // After the frame's world step; `hash` computes the state hash when one is due.
    template <class HashFn>
    void frameEnded(HashFn&& hash);
    // The program stops: a run still being recorded is written as it stands.
    template <class HashFn>
    void finish(HashFn&& hash);
    // The path of the last replay written, for tests and the log.
    const std::string& lastWritten() const { return lastWritten_; }

private:
    struct Start {
        std::string scene;
        World::FrameState frame;
        std::vector<InputEvent> held;
        std::vector<ReplayFrame> frames;  // since the build, before a run began
    };
    struct Current {
        std::string path;  // in the data folder: "replays/NAME.qvr"
        Replay replay;
        bool ending = false;
    };
    void appendFrame(std::vector<ReplayFrame>& frames);
    void write(Current& current, uint64_t finalHash);

    const DataFolder* folder_;
    std::string program_;
    Log& log_;
    bool enabled_ = true;
    std::optional<Start> start_;
    std::optional<Current> current_;
    ReplayFrame frame_;  // the frame under way
    bool builtThisFrame_ = false;
    std::string lastWritten_;
};

template <class HashFn>
void ReplayRecorder::frameEnded(HashFn&& hash) {
    if (current_) {
        appendFrame(current_->replay.frames);
        long n = static_cast<long>(current_->replay.frames.size());
        if (n % kReplayHashInterval == 0) current_->replay.hashes[n] = hash();
        if (current_->ending) {
            write(*current_, hash());
            current_.reset();
        }
    } else if (start_ && !builtThisFrame_) {
        appendFrame(start_->frames);
    }
}

template <class HashFn>
void ReplayRecorder::finish(HashFn&& hash) {
    if (!current_) return;
    write(*current_, hash());
    current_.reset();
}

}  // namespace engine
