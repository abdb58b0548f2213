// What is held can be carried into a fresh state as events, with nothing pressed: how a
// replay starts in the middle of a session.
#include <gtest/gtest.h>

#include "engine/input/input.h"

using namespace engine;

TEST(HeldState, EventsRebuildWhatIsHeldWithoutPressingIt) {
    InputState played;
    played.beginFrame();
    // Sets one of each kind of state: pointer, mouse button, keys, touches, gamepad button, stick
    // and focus.
    for (const InputEvent& e :
         {InputEvent::resize({720, 1280}), InputEvent::mouseMove({10.5f, 20.25f}), InputEvent::mouseDown(1),
          InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::LeftShift),
          InputEvent::touchBegan(0, {100, 200}), InputEvent::touchBegan(1, {300, 400}),
          InputEvent::touchBegan(2, {5, 5}), InputEvent::gamepadConnect(),
          InputEvent::gamepadDown(GamepadButton::South), InputEvent::gamepadDown(GamepadButton::RightTrigger),
          InputEvent::gamepadStick({0.25f, -1}), InputEvent::focusLost()})
        played.apply(e);
    // A new frame turns the presses above into plain holds; the changes after it make the state
    // differ from the first events, so the latest touch position has to be the one carried over.
    played.beginFrame();
    played.apply(InputEvent::touchMoved(1, {310, 390}));
    played.apply(InputEvent::touchEnded(2, {5, 5}));  // lifted: gone next frame
    played.apply(InputEvent::keyUp(Key::LeftShift));

    InputState fresh;
    for (const InputEvent& e : played.heldAsEvents()) fresh.apply(e);
    // The carried events arrive as presses, and this frame change ages them into holds. The played
    // state steps on as well, which drops its lifted touch, so both are compared at the same
    // point.
    fresh.beginFrame();
    played.beginFrame();
    EXPECT_EQ(fresh, played);
    EXPECT_TRUE(fresh.keyHeld(Key::Left));
    EXPECT_FALSE(fresh.keyPressed(Key::Left));
    EXPECT_FALSE(fresh.pointerPressed(0));
    // Three touches began and one was lifted.
    EXPECT_EQ(fresh.touches().size(), 2u);
    EXPECT_TRUE(fresh.gamepadHeld(GamepadButton::RightTrigger));
    EXPECT_FALSE(fresh.stickPressed(StickDirection::Down));
    // Being out of focus lasts and is carried over, whereas focusLost() tells of the moment it
    // happened and must not fire again.
    EXPECT_FALSE(fresh.windowFocused());
    EXPECT_FALSE(fresh.focusLost());
}
