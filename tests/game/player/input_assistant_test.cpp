/*
 * Checks how raw key, touch, mouse and gamepad events become the game's own questions, such as
 * whether the shot button is down or the player wants to pause. Frame builds an input state from
 * two successive frames, which separates what was just pressed from what is still held. The
 * fixture then asks an InputAssistant made from that state and the current key bindings.
 */
#include "game/player/input_assistant.h"

#include <gtest/gtest.h>

namespace {

using engine::GamepadButton;
using engine::InputEvent;
using engine::InputState;
using engine::Key;
using game::InputAssistant;

// A frame in which `events` happened, after a frame in which `before` did.
InputState Frame(std::initializer_list<InputEvent> before, std::initializer_list<InputEvent> events) {
    InputState in;
    in.beginFrame();
    for (const auto& e : before) in.apply(e);
    // The second beginFrame turns the earlier events into held state, so only those applied after
    // it count as new in this frame.
    in.beginFrame();
    for (const auto& e : events) in.apply(e);
    return in;
}

class InputAssistantTest : public ::testing::Test {
protected:
    // Makes a new assistant for each question, so a test can change bindings between two calls and
    // see the effect on the same input.
    InputAssistant ask(const InputState& in) const { return InputAssistant(in, bindings); }
    game::KeyConfig bindings;
};

TEST_F(InputAssistantTest, AxisCountsEachDirectionOnceAndOppositesCancel) {
    using Axis = InputAssistant::Axis;
    struct Case {
        std::initializer_list<InputEvent> keys;
        float horizontal, vertical;
    };
    // W and Up together give 1, not 2, since two keys for one direction count once; W and S cancel
    // to 0.
    for (const Case& c : std::initializer_list<Case>{
             {{InputEvent::keyDown(Key::W), InputEvent::keyDown(Key::S)}, 0, 0},
             {{InputEvent::keyDown(Key::W), InputEvent::keyDown(Key::Up)}, 0, 1},
             {{InputEvent::keyDown(Key::A), InputEvent::keyDown(Key::Down)}, -1, -1},
             {{InputEvent::keyDown(Key::Right)}, 1, 0},
         }) {
        InputState in = Frame({}, c.keys);
        EXPECT_EQ(ask(in).GetAxisRaw(Axis::Horizontal), c.horizontal);
        EXPECT_EQ(ask(in).GetAxisRaw(Axis::Vertical), c.vertical);
        // A value outside the enumeration reads as a centred axis.
        EXPECT_EQ(ask(in).GetAxisRaw(static_cast<Axis>(7)), 0);
    }
}

TEST_F(InputAssistantTest, ShotButtonFollowsTheBindingAtOnce) {
    InputState south = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::South)});
    InputState north = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::North)});
    EXPECT_TRUE(ask(south).IsShotButtonPressed());
    EXPECT_FALSE(ask(north).IsShotButtonPressed());
    // South fires under the fresh bindings. Rebinding moves the shot to North and also takes it
    // away from South.
    bindings.shotButton = static_cast<int32_t>(GamepadButton::North);
    EXPECT_FALSE(ask(south).IsShotButtonPressed());
    EXPECT_TRUE(ask(north).IsShotButtonPressed());
    EXPECT_TRUE(ask(north).WasShotButtonPressedThisFrame());
}

TEST_F(InputAssistantTest, AFingerFiresWhileDownAndStartsOnlyAtItsTouchDown) {
    InputState down = Frame({}, {InputEvent::touchBegan(0, {10, 10})});
    EXPECT_TRUE(ask(down).IsShotButtonPressed());
    EXPECT_TRUE(ask(down).WasShotButtonPressedThisFrame());
    // The finger went down a frame earlier, so it still fires but no longer counts as a new press.
    InputState held = Frame({InputEvent::touchBegan(0, {10, 10})}, {});
    EXPECT_TRUE(ask(held).IsShotButtonPressed());
    EXPECT_FALSE(ask(held).WasShotButtonPressedThisFrame());
}

TEST_F(InputAssistantTest, AnyButtonIsTheGamepadsWhenOneIsConnected) {
    InputState key = Frame({}, {InputEvent::keyDown(Key::Q)});
    // Once a gamepad is connected, a key press no longer answers this question, though the same
    // key does without one.
    InputState keyWithPad = Frame({InputEvent::gamepadConnect()}, {InputEvent::keyDown(Key::Q)});
    InputState trigger =
        Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::RightTrigger)});
    EXPECT_TRUE(ask(key).GetAnyButtonDown());
    EXPECT_FALSE(ask(keyWithPad).GetAnyButtonDown());
    EXPECT_TRUE(ask(trigger).GetAnyButtonDown());
}

TEST_F(InputAssistantTest, EscapeBothPausesAndBacksOutTheGamepadSplitsThem) {
    InputState escape = Frame({}, {InputEvent::keyDown(Key::Escape)});
    EXPECT_TRUE(ask(escape).WasPauseButtonPressedThisFrame());
    EXPECT_TRUE(ask(escape).WasBackButtonPressedThisFrame());
    InputState start = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::Start)});
    EXPECT_TRUE(ask(start).WasPauseButtonPressedThisFrame());
    EXPECT_FALSE(ask(start).WasBackButtonPressedThisFrame());
    InputState east = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::East)});
    EXPECT_TRUE(ask(east).WasBackButtonPressedThisFrame());
    // With the fresh bindings East is also the SP button, so one press answers both questions.
    EXPECT_TRUE(ask(east).WasSPButtonPressedThisFrame());
}

TEST_F(InputAssistantTest, MouseQueriesKnowOnlyThreeButtons) {
    InputState in = Frame({}, {InputEvent::mouseDown(0), InputEvent::mouseDown(2)});
    EXPECT_TRUE(ask(in).GetMouseButtonDown(0));
    EXPECT_TRUE(ask(in).GetMouseButton(2));
    // Numbers outside 0 to 2, negative ones included, read as not pressed.
    EXPECT_FALSE(ask(in).GetMouseButton(3));
    EXPECT_FALSE(ask(in).GetMouseButton(-1));
}

}  // namespace
