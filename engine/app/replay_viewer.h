#pragma once
// Watching a replay inside the program, for the game's lists of runs. The game asks for one
// (ReplayViewer, a world service); at the end of that frame the program plays it in place of
// the devices: the world gets the replay's input and frames, while the devices drive the
// viewer, whose bar is drawn over the game. When the replay ends, the player goes back, or it
// is missing, damaged or does not play as recorded, the program gives the world back as it
// was (its clock and generator, the devices, the data folder, the recorder) and tells the game
// (AppDefinition::watchEnded) before it builds the scene the game returns to.
//
// While a replay plays nothing is written in the data folder and no replay is recorded.
//
// The viewer's controls (also those of --replay in a window):
//   Escape, Backspace, the gamepad's east button   back (--replay: the program ends)
//   Space, P, the gamepad's Start                  pause and go on
//   1, 2, 4                                        speed 1x, 2x, 4x
//   Left, Right, the shoulder buttons              a speed down, up
//   N, Page Down, the gamepad's north button       jump to the next chapter (stage)
// and the bar's buttons take the pointer (a click or a touch).
#include <optional>
#include <string>

namespace engine {

enum class WatchOutcome {
    Watching,  // still playing
    Ended,     // played to its last frame
    Stopped,   // the player went back
    Missing,   // no such file
    Damaged,   // a file that is not a whole replay, or whose header the game cannot use
    Diverged,  // it stopped playing as it was recorded
};

struct WatchResult {
    std::string file;  // as the game named it
    WatchOutcome outcome = WatchOutcome::Watching;
    std::string problem;  // what is damaged, or where it diverged; outside text made printable
    long frame = 0;       // frames played
    long frames = 0;      // frames in the replay (0 when it could not be read)
    double seconds = 0;   // recorded seconds played
    bool played = false;  // the world was handed to the replay, and its scene left
};

// What the bar says, in the game's language; the program's own words until the game gives its.
struct WatchTexts {
    std::string pause = "Pause";
    std::string play = "Play";
    std::string next = "Next stage";
    std::string back = "Back";
    std::string end = "The end";
};

class ReplayViewer {
public:
    // Watches `file` (a name in the data folder, "replays/NAME.qvr") from the end of this
    // frame; the game's scene `returnScene` is built when it ends. A second call in the same
    // frame replaces the first; none is taken while a replay plays.
    void watch(std::string file, std::string returnScene) {
        if (!watching_) request_ = Request{std::move(file), std::move(returnScene)};
    }
    // A replay plays now (also one of --replay).
    bool watching() const { return watching_; }
    // How the last watch went (Watching while it plays); none before the first.
    const std::optional<WatchResult>& last() const { return last_; }

private:
    friend class Application;
    struct Request {
        std::string file;
        std::string returnScene;
    };
    std::optional<Request> request_;
    bool watching_ = false;
    std::optional<WatchResult> last_;
};

}  // namespace engine
