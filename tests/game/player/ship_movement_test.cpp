#include "tests/game/player/ship_fixture.h"

namespace {

using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;
using engine::Vec2;

constexpr float kStep = 12 * ShipTest::kFrame;  // world units per step at full speed

TEST_F(ShipTest, GamepadHasADeadZoneAFullSpeedDpadAndNormalisedDiagonals) {
    struct Case {
        const char* name;
        Vec2 stick;
        GamepadButton button;  // held besides the stick; Select holds nothing that matters
        Vec2 expected;         // world units after one step
    };
    const float slow = kStep * 0.333f;
    for (const Case& c : std::initializer_list<Case>{
             {"stick at 5%", {0.05f, 0}, GamepadButton::Select, {0, 0}},
             {"d-pad right", {0, 0}, GamepadButton::DpadRight, {kStep, 0}},
             {"full diagonal", {1, 1}, GamepadButton::Select, {kStep * 0.70710678f, kStep * 0.70710678f}},
             {"half stick", {0, 0.5f}, GamepadButton::Select, {0, kStep * 0.5f}},
             {"slow button", {0, -1}, GamepadButton::West, {0, -slow}},
         }) {
        SCOPED_TRACE(c.name);
        // Slow movement is sampled by the frame update, before the next physics step; the
        // stick and the d-pad are read by the step itself.
        Frame({InputEvent::gamepadConnect(), InputEvent::gamepadDown(c.button)});
        Place({0, 0});
        Frame({InputEvent::gamepadStick(c.stick)});
        EXPECT_NEAR(Position().x, c.expected.x, 1e-4);
        EXPECT_NEAR(Position().y, c.expected.y, 1e-4);
        EXPECT_NEAR(ship->GetMoveVector().length(), c.expected.length() / kFrame, 1e-2);
        Frame({InputEvent::gamepadUp(c.button), InputEvent::gamepadStick({0, 0})});
    }
}

TEST_F(ShipTest, MoveSensivityScalesTheStick) {
    session.activeData.gameSettings.moveSensivity = 0.5f;
    Frame({InputEvent::gamepadConnect(), InputEvent::gamepadStick({1, 0})});
    EXPECT_NEAR(Position().x, kStep * 0.5f, 1e-4);
}

TEST_F(ShipTest, KeyboardMovesNormalisedAndYieldsToAMovingStick) {
    Frame({InputEvent::keyDown(Key::W), InputEvent::keyDown(Key::D)});
    EXPECT_NEAR(Position().x, kStep * 0.70710678f, 1e-4);
    EXPECT_NEAR(Position().y, kStep * 0.70710678f, 1e-4);
    Frame({InputEvent::keyDown(Key::LeftShift)});
    Vec2 before = Position();
    Frame();
    EXPECT_NEAR((Position() - before).length(), kStep * 0.333f, 1e-4);

    // A stick pushed left wins over the keys.
    Frame({InputEvent::keyUp(Key::LeftShift)});
    before = Position();
    Frame({InputEvent::gamepadConnect(), InputEvent::gamepadStick({-1, 0})});
    EXPECT_NEAR(Position().x - before.x, -kStep, 1e-4);
    EXPECT_NEAR(Position().y, before.y, 1e-4);
}

TEST_F(ShipTest, AFingerDragsTheShipRelativelyAndStaysInsideTheRectangle) {
    Place({0, 0});
    Frame({InputEvent::touchBegan(0, Pixels({1, 1}))});
    Frame({InputEvent::touchMoved(0, Pixels({2, 1.5f}))});
    Frame();
    // 92 % of the way at a 0.02 s step.
    EXPECT_NEAR(Position().x, 0.92f, 1e-4);
    EXPECT_NEAR(Position().y, 0.46f, 1e-4);
    EXPECT_TRUE(ship->IsMouseUsed);

    // Far past the right edge: the ship stops short of it, and comes back at once.
    Frame({InputEvent::touchMoved(0, Pixels({30, 1.5f}))});
    Frame();
    EXPECT_NEAR(Position().x, 4 + (0.92f - 4) * 0.08f, 1e-3);
    Frames(3);
    EXPECT_LE(Position().x, 4);
    Frame({InputEvent::touchMoved(0, Pixels({29, 1.5f}))});
    Frame();
    EXPECT_LT(Position().x, 3.2f);

    Frame({InputEvent::touchEnded(0, Pixels({29, 1.5f}))});
    Frame();
    EXPECT_FALSE(ship->IsMouseUsed);
    EXPECT_EQ(ship->GetMoveVector(), Vec2{});
}

TEST_F(ShipTest, ASecondFingerNeitherMovesTheShipNorDisturbsTheFirst) {
    Place({0, 0});
    Frame({InputEvent::touchBegan(0, Pixels({0, 0})), InputEvent::keyDown(Key::LeftShift)});
    Frame({InputEvent::touchBegan(1, Pixels({3, 3}))});
    Frame({InputEvent::touchMoved(1, Pixels({-3, -3}))});
    Frame();
    EXPECT_NEAR(Position().x, 0, 1e-5);
    EXPECT_NEAR(Position().y, 0, 1e-5);
    // Shift is held, but there is no slow movement under touch.
    Frame({InputEvent::touchMoved(0, Pixels({1, 0}))});
    Frame();
    EXPECT_NEAR(Position().x, 0.92f, 1e-4);
}

TEST_F(ShipTest, TheLeftMouseButtonDragsLikeAFinger) {
    Place({0, 0});
    Frame({InputEvent::mouseMove(Pixels({1, 1})), InputEvent::mouseDown(0)});
    Frame({InputEvent::mouseMove(Pixels({1, 2}))});
    Frame();
    EXPECT_NEAR(Position().y, 0.92f, 1e-4);
    EXPECT_TRUE(ship->IsMouseUsed);
    Frame({InputEvent::mouseUp(0)});
    EXPECT_FALSE(ship->IsMouseUsed);
}

}  // namespace
