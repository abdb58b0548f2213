#include "game/player/input_assistant.h"

#include <gtest/gtest.h>

#include "game/persistence/save_data.h"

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
    in.beginFrame();
    for (const auto& e : events) in.apply(e);
    return in;
}

class InputAssistantTest : public ::testing::Test {
protected:
    void SetUp() override { game::SaveData::activeData = game::SaveData(); }
    void TearDown() override { game::SaveData::activeData = game::SaveData(); }
};

TEST_F(InputAssistantTest, AxisCountsEachDirectionOnceAndOppositesCancel) {
    using Axis = InputAssistant::Axis;
    struct Case {
        std::initializer_list<InputEvent> keys;
        float horizontal, vertical;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{InputEvent::keyDown(Key::W), InputEvent::keyDown(Key::S)}, 0, 0},
             {{InputEvent::keyDown(Key::W), InputEvent::keyDown(Key::Up)}, 0, 1},
             {{InputEvent::keyDown(Key::A), InputEvent::keyDown(Key::Down)}, -1, -1},
             {{InputEvent::keyDown(Key::Right)}, 1, 0},
         }) {
        InputState in = Frame({}, c.keys);
        EXPECT_EQ(InputAssistant::GetAxisRaw(in, Axis::Horizontal), c.horizontal);
        EXPECT_EQ(InputAssistant::GetAxisRaw(in, Axis::Vertical), c.vertical);
        EXPECT_EQ(InputAssistant::GetAxisRaw(in, static_cast<Axis>(7)), 0);
    }
}

TEST_F(InputAssistantTest, ShotButtonFollowsTheBindingAtOnce) {
    InputState south = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::South)});
    InputState north = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::North)});
    EXPECT_TRUE(InputAssistant::IsShotButtonPressed(south));
    EXPECT_FALSE(InputAssistant::IsShotButtonPressed(north));
    game::SaveData::activeData.gameSettings.keyConfig.shotButton = static_cast<int32_t>(GamepadButton::North);
    EXPECT_FALSE(InputAssistant::IsShotButtonPressed(south));
    EXPECT_TRUE(InputAssistant::IsShotButtonPressed(north));
    EXPECT_TRUE(InputAssistant::WasShotButtonPressedThisFrame(north));
}

TEST_F(InputAssistantTest, AFingerFiresWhileDownAndStartsOnlyAtItsTouchDown) {
    InputState down = Frame({}, {InputEvent::touchBegan(0, {10, 10})});
    EXPECT_TRUE(InputAssistant::IsShotButtonPressed(down));
    EXPECT_TRUE(InputAssistant::WasShotButtonPressedThisFrame(down));
    InputState held = Frame({InputEvent::touchBegan(0, {10, 10})}, {});
    EXPECT_TRUE(InputAssistant::IsShotButtonPressed(held));
    EXPECT_FALSE(InputAssistant::WasShotButtonPressedThisFrame(held));
}

TEST_F(InputAssistantTest, AnyButtonIsTheGamepadsWhenOneIsConnected) {
    EXPECT_TRUE(InputAssistant::GetAnyButtonDown(Frame({}, {InputEvent::keyDown(Key::Q)})));
    EXPECT_FALSE(InputAssistant::GetAnyButtonDown(
        Frame({InputEvent::gamepadConnect()}, {InputEvent::keyDown(Key::Q)})));
    EXPECT_TRUE(InputAssistant::GetAnyButtonDown(
        Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::RightTrigger)})));
}

TEST_F(InputAssistantTest, EscapeBothPausesAndBacksOutTheGamepadSplitsThem) {
    InputState escape = Frame({}, {InputEvent::keyDown(Key::Escape)});
    EXPECT_TRUE(InputAssistant::WasPauseButtonPressedThisFrame(escape));
    EXPECT_TRUE(InputAssistant::WasBackButtonPressedThisFrame(escape));
    InputState start = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::Start)});
    EXPECT_TRUE(InputAssistant::WasPauseButtonPressedThisFrame(start));
    EXPECT_FALSE(InputAssistant::WasBackButtonPressedThisFrame(start));
    InputState east = Frame({InputEvent::gamepadConnect()}, {InputEvent::gamepadDown(GamepadButton::East)});
    EXPECT_TRUE(InputAssistant::WasBackButtonPressedThisFrame(east));
    EXPECT_TRUE(InputAssistant::WasSPButtonPressedThisFrame(east));
}

TEST_F(InputAssistantTest, MouseQueriesKnowOnlyThreeButtons) {
    InputState in = Frame({}, {InputEvent::mouseDown(0), InputEvent::mouseDown(2)});
    EXPECT_TRUE(InputAssistant::GetMouseButtonDown(in, 0));
    EXPECT_TRUE(InputAssistant::GetMouseButton(in, 2));
    EXPECT_FALSE(InputAssistant::GetMouseButton(in, 3));
    EXPECT_FALSE(InputAssistant::GetMouseButton(in, -1));
}

}  // namespace
