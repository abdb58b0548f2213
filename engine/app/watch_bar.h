#pragma once
// The viewer's bar over a replay that plays: the time played and the whole, a line of
// progress, and buttons for pause, the three speeds, the next chapter and back; and the
// viewer's controls read from the devices (replay_viewer.h lists them). Private to the program.
#include <optional>

#include "engine/app/replay_viewer.h"
#include "engine/input/input.h"
#include "engine/scene/math.h"

namespace engine {

class DrawList;
class TextRenderer;

inline constexpr int kWatchSpeeds[] = {1, 2, 4};

struct WatchBarState {
    double seconds = 0, totalSeconds = 0;  // recorded seconds played, and in the replay
    int speed = 1;
    bool paused = false;
    bool ended = false;    // held on its last frame
    bool hasNext = false;  // a chapter begins later
};

enum class WatchButton { None, Pause, Speed1, Speed2, Speed4, Next, Back };

// The button under `point` (interface units, (0, 0) the bottom-left) of a bar drawn across
// `size`; None outside every button.
WatchButton watchButtonAt(Vec2 point, Vec2 size);
void drawWatchBar(DrawList& list, TextRenderer& text, Vec2 size, const WatchBarState& state,
                  const WatchTexts& texts);
// "m:ss", or "h:mm:ss" from an hour on.
std::string watchClock(double seconds);

// What the viewer is asked this frame.
struct WatchCommands {
    bool back = false;
    bool togglePause = false;
    bool next = false;
    int speed = 0;  // the speed asked for; 0: as it is
};
// From the devices and a button the pointer pressed (None for none); `speed` is the present one.
WatchCommands readWatchControls(const InputState& in, WatchButton pressed, int speed);

}  // namespace engine
