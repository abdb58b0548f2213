// Scripted input reaches the state in the frames the script names, with the right edges.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"

using namespace engine;

namespace {

// The lines are not in frame order: Space's release in frame 2 stands above A's tap in frame 1, so
// events have to be delivered by their frame number, not by their place in the text. Within one
// frame the order does count, as A must go down before it goes up.
const char* kScript = R"(
# keys: Space held over frames 0-1, A tapped inside frame 1
0 key_down Space
2 key_up Space
1 key_down A
1 key_up A
# first finger drags and lifts; a second finger comes and goes
0 touch_began 0 100 200
1 touch_moved 0 110 190
1 touch_moved 0 112 185   # two moves in one frame add up
3 touch_ended 0 112 185
2 touch_began 1 300 300
3 touch_canceled 1
# gamepad
3 pad_connect
4 pad_down A               # alias of South
5 pad_up South
4 pad_stick -0.8 0.1
4 pad_down LeftTrigger
6 pad_disconnect
# mouse and text
7 mouse_move 40 50
7 mouse_down 0
8 mouse_up 0
7 text "h\"i"
7 key_down LeftAlt
8 key_down Enter
)";

// What one control shows in one frame. A tap that starts and ends inside a frame is {false, true,
// true}: both edges, with nothing held at the end.
struct Edges {
    bool held, pressed, released;
    bool operator==(const Edges&) const = default;
};
using Probe = std::function<Edges(const InputState&)>;

Probe key(Key k) {
    return [k](const InputState& s) { return Edges{s.keyHeld(k), s.keyPressed(k), s.keyReleased(k)}; };
}
Probe pad(GamepadButton b) {
    return [b](const InputState& s) {
        return Edges{s.gamepadHeld(b), s.gamepadPressed(b), s.gamepadReleased(b)};
    };
}
Probe pointer(int button) {
    return [button](const InputState& s) {
        return Edges{s.pointerHeld(button), s.pointerPressed(button), s.pointerReleased(button)};
    };
}
// Released is fixed at false here, so a row using this probe can only check held and pressed.
Probe stickLeft() {
    return [](const InputState& s) {
        return Edges{s.stickHeld(StickDirection::Left), s.stickPressed(StickDirection::Left), false};
    };
}

// `frame` indexes the vector that play() returns, so it must stay below the number of frames
// played.
struct Row {
    int frame;
    const char* what;
    Probe probe;
    Edges expected;
};

// Runs one update per frame and keeps a copy of the state after each, so states[n] is what a
// program would see in frame n and a test may look at frames in whatever order it likes.
std::vector<InputState> play(const char* script, int frames) {
    InputDevices devices;
    devices.addBackend(std::make_unique<ScriptedInput>(parseInputScript(script, "test")));
    std::vector<InputState> states;
    for (int i = 0; i < frames; ++i) {
        devices.update();
        states.push_back(devices.state());
    }
    return states;
}

}  // namespace

// Some rows pin down rules rather than plain presses. In frame 2 a second finger lands, yet
// pointer 0 stays held with no new press, because the first finger owns it. In frame 6 the
// disconnect takes the held trigger away without a released edge.
TEST(ScriptedInput, HeldPressedAndReleasedInTheirFrames) {
    const Row rows[] = {
        {0, "Space down", key(Key::Space), {true, true, false}},
        {1, "Space still held", key(Key::Space), {true, false, false}},
        {2, "Space up", key(Key::Space), {false, false, true}},
        {3, "Space idle", key(Key::Space), {false, false, false}},
        {1, "A tapped within one frame", key(Key::A), {false, true, true}},
        {2, "A idle after the tap", key(Key::A), {false, false, false}},
        {0, "first finger is pointer 0", pointer(0), {true, true, false}},
        {2, "finger resting", pointer(0), {true, false, false}},
        {3, "finger lifted", pointer(0), {false, false, true}},
        {4, "nothing after the lift", pointer(0), {false, false, false}},
        {2, "second finger is not the pointer", pointer(0), {true, false, false}},
        {2, "fingers are not pointer 1", pointer(1), {false, false, false}},
        {3, "pad connected, nothing held", pad(GamepadButton::South), {false, false, false}},
        {4, "South down", pad(GamepadButton::South), {true, true, false}},
        {5, "South up", pad(GamepadButton::South), {false, false, true}},
        {4, "trigger as button 32", pad(GamepadButton::LeftTrigger), {true, true, false}},
        {5, "trigger held", pad(GamepadButton::LeftTrigger), {true, false, false}},
        {6, "disconnect clears the pad", pad(GamepadButton::LeftTrigger), {false, false, false}},
        {4, "stick leans left", stickLeft(), {true, true, false}},
        {5, "stick still left", stickLeft(), {true, false, false}},
        {6, "no stick without a pad", stickLeft(), {false, false, false}},
        {7, "mouse left is pointer 0", pointer(0), {true, true, false}},
        {8, "mouse left up", pointer(0), {false, false, true}},
    };
    // Nine frames cover the script's last lines, which are for frame 8.
    auto states = play(kScript, 9);
    for (const Row& row : rows)
        EXPECT_EQ(row.probe(states[row.frame]), row.expected) << "frame " << row.frame << ": " << row.what;
}

// The deltas are per frame, not per event. In frame 1 the finger goes from (100, 200) to (110,
// 190) and on to (112, 185), so the steps (10, -10) and (2, -5) add up to (12, -15). A finger that
// does not move in a frame turns Stationary with a zero delta.
TEST(ScriptedInput, TouchPhasesPositionsAndDeltas) {
    auto states = play(kScript, 5);
    struct Expect {
        int frame;
        // Empty when the finger must be absent from that frame.
        std::optional<TouchPhase> phase;
        Vec2 position, delta;
    };
    const Expect first[] = {
        {0, TouchPhase::Began, {100, 200}, {0, 0}},
        {1, TouchPhase::Moved, {112, 185}, {12, -15}},
        {2, TouchPhase::Stationary, {112, 185}, {0, 0}},
        {3, TouchPhase::Ended, {112, 185}, {0, 0}},
        {4, std::nullopt, {}, {}},
    };
    for (const Expect& e : first) {
        const Touch* t = states[e.frame].touch(0);
        // Presence is settled first, so the phase is read only when both sides have one.
        ASSERT_EQ(t != nullptr, e.phase.has_value()) << "frame " << e.frame;
        if (!t) continue;
        EXPECT_EQ(t->phase, *e.phase) << "frame " << e.frame;
        EXPECT_EQ(t->position, e.position) << "frame " << e.frame;
        EXPECT_EQ(t->delta, e.delta) << "frame " << e.frame;
    }
    // A finger that ends or is canceled is still listed in that frame with its last phase, and is
    // gone in the next.
    EXPECT_EQ(states[2].touches().size(), 2u);
    EXPECT_EQ(states[3].touch(1)->phase, TouchPhase::Canceled);
    EXPECT_EQ(states[4].touches().size(), 0u);
    EXPECT_EQ(states[1].pointerPosition(), (Vec2{112, 185}));
}

TEST(ScriptedInput, GamepadStickMouseTextAndFullscreenKeys) {
    auto states = play(kScript, 9);
    EXPECT_FALSE(states[2].gamepadConnected());
    EXPECT_TRUE(states[3].gamepadConnected());
    // The stick comes through exactly as scripted, the small 0.1 included.
    EXPECT_EQ(states[4].leftStick(), (Vec2{-0.8f, 0.1f}));
    EXPECT_FALSE(states[6].gamepadConnected());
    EXPECT_EQ(states[6].leftStick(), (Vec2{}));
    EXPECT_EQ(states[7].pointerPosition(), (Vec2{40, 50}));
    // The script is a raw string, so the parser itself receives the backslash and has to turn it
    // into a plain quote.
    EXPECT_EQ(states[7].text(), "h\"i");
    // Text belongs to the frame it was typed in and does not carry over.
    EXPECT_EQ(states[8].text(), "");
    EXPECT_FALSE(states[7].fullscreenToggled());
    EXPECT_TRUE(states[8].fullscreenToggled());  // Enter while Alt is held
}

TEST(ScriptedInput, WindowFocusAndTheGamepadInUseGoingAway) {
    auto states = play(R"(
0 pad_connect
1 focus_lost
2 focus_lost          # already away: no second edge
2 pad_disconnect
3 pad_disconnect      # no pad left to lose
4 focus_gained
)",
                       5);
    // focusLost and gamepadLost are edges, true in a single frame, while windowFocused is a level
    // that stays false from frame 1 until focus returns in frame 4. It is already true in frame 0,
    // before the script says anything about focus.
    const bool lost[] = {false, true, false, false, false}, focused[] = {true, false, false, false, true},
               padLost[] = {false, false, true, false, false};
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(states[f].focusLost(), lost[f]) << f;
        EXPECT_EQ(states[f].windowFocused(), focused[f]) << f;
        EXPECT_EQ(states[f].gamepadLost(), padLost[f]) << f;
    }
}
