// Focus moved by arrows, d-pad and stick; clicks by Enter, Space and the gamepad's south button.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

class FocusTest : public UiTest {
protected:
    FocusTest() {
        // A column of three, and one to the right of the middle one.
        top = &button("top", {540, 1400});
        middle = &button("middle", {540, 1000});
        bottom = &button("bottom", {540, 600});
        side = &button("side", {1000, 1000});
        for (ui::Button* b : {top, middle, bottom, side}) b->onClick = [this, b] { clicks.push_back(b); };
        frame();
    }
    ui::Button *top, *middle, *bottom, *side;
    std::vector<ui::Button*> clicks;
};

TEST_F(FocusTest, AutomaticNeighboursByPosition) {
    EXPECT_EQ(events->selected(), nullptr);
    key(Key::Down);  // nothing focused: nothing to move from
    EXPECT_EQ(events->selected(), nullptr);

    events->setSelected(*top);
    key(Key::Down);
    EXPECT_EQ(events->selected(), middle);
    key(Key::Right);
    EXPECT_EQ(events->selected(), side);
    key(Key::Left);
    EXPECT_EQ(events->selected(), middle);
    frame({InputEvent::gamepadConnect(), InputEvent::gamepadDown(GamepadButton::DpadDown)});
    EXPECT_EQ(events->selected(), bottom);
    frame({InputEvent::gamepadUp(GamepadButton::DpadDown)});
    key(Key::Down);  // nothing further down
    EXPECT_EQ(events->selected(), bottom);
    frame({InputEvent::gamepadStick({0, 0.9f})});
    EXPECT_EQ(events->selected(), middle);
    frame({InputEvent::gamepadStick({0, 0})});

    // Hidden and non-interactable widgets are passed over.
    events->setSelected(bottom);
    middle->entity().setActive(false);
    key(Key::Up);
    EXPECT_EQ(events->selected(), top);
    middle->entity().setActive(true);
    middle->interactable = false;
    key(Key::Down);
    EXPECT_EQ(events->selected(), bottom);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, VerticalOrHorizontalNavigationKeepsTheOtherAxisToTheWidget) {
    middle->navigation.mode = ui::NavigationMode::Vertical;
    events->setSelected(middle);
    key(Key::Right);  // a widget lies there, but a vertical one leaves Right alone
    EXPECT_EQ(events->selected(), middle);
    key(Key::Up);
    EXPECT_EQ(events->selected(), top);
    middle->navigation.mode = ui::NavigationMode::Horizontal;
    events->setSelected(middle);
    key(Key::Down);
    EXPECT_EQ(events->selected(), middle);
    key(Key::Right);
    EXPECT_EQ(events->selected(), side);
}

TEST_F(FocusTest, ExplicitNeighboursAndHeldMovesRepeat) {
    middle->navigation.mode = ui::NavigationMode::Explicit;
    middle->navigation.down = top;  // wraps round
    events->setSelected(middle);
    key(Key::Right);  // no explicit right: stays, though a widget lies there
    EXPECT_EQ(events->selected(), middle);
    key(Key::Down);
    EXPECT_EQ(events->selected(), top);

    // Held Down: one move at the press, the next after the repeat delay (0.5 s unscaled).
    events->setSelected(top);
    frame({InputEvent::keyDown(Key::Down)});
    EXPECT_EQ(events->selected(), middle);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(events->selected(), middle);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(events->selected(), top);  // middle's explicit down
}

TEST_F(FocusTest, SubmitClicksTheFocusedButtonOncePerPress) {
    events->setSelected(middle);
    frame({InputEvent::keyDown(Key::Enter)});
    for (int i = 0; i < 5; ++i) frame();  // held
    frame({InputEvent::keyUp(Key::Enter)});
    EXPECT_EQ(clicks, (std::vector<ui::Button*>{middle}));
    key(Key::Space);
    frame({InputEvent::gamepadConnect(), InputEvent::gamepadDown(GamepadButton::South)});
    frame({InputEvent::gamepadUp(GamepadButton::South)});
    EXPECT_EQ(clicks.size(), 3u);
    // Where Space is taken (the shot in play), it chooses nothing.
    events->spaceSubmits = false;
    key(Key::Space);
    EXPECT_EQ(clicks.size(), 3u);
    events->spaceSubmits = true;

    // A non-interactable or hidden focused button does not click.
    middle->interactable = false;
    key(Key::Enter);
    middle->interactable = true;
    middle->entity().setActive(false);
    key(Key::Enter);
    EXPECT_EQ(clicks.size(), 3u);

    // A handler may move the focus; the new button does not click in the same frame.
    middle->entity().setActive(true);
    middle->onClick = [this] {
        clicks.push_back(middle);
        events->setSelected(bottom);
    };
    key(Key::Enter);
    EXPECT_EQ(clicks.back(), middle);
    EXPECT_EQ(clicks.size(), 4u);
    EXPECT_EQ(events->selected(), bottom);
}

}  // namespace engine::test
