// Sliders, text fields and scroll views driven by keys, typing and dragging.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

TEST_F(UiTest, SliderByKeysAndByDragWithWholeNumbers) {
    // 1000 units wide from x = 40, with a fill area inset 0 and a fill stretched to the value.
    Entity& e = widget("volume", {540, 960}, {1000, 80});
    e.addComponent<ui::Image>();
    Entity& area = world.createEntity("area", &e.transform());
    area.addComponent<ui::RectTransform>().stretch();
    Entity& fill = world.createEntity("fill", &area.transform());
    auto& fillRect = fill.addComponent<ui::RectTransform>();
    fillRect.sizeDelta = {};
    fill.addComponent<ui::Image>();
    auto& slider = e.addComponent<ui::Slider>();
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    slider.fillRect = &fillRect;
    std::vector<float> changes;
    slider.onValueChanged = [&](float v) { changes.push_back(v); };
    frame();

    events->setSelected(slider);
    key(Key::Right);
    key(Key::Right);
    frame({InputEvent::gamepadConnect(), InputEvent::gamepadDown(GamepadButton::DpadLeft)});
    frame({InputEvent::gamepadUp(GamepadButton::DpadLeft)});
    EXPECT_EQ(slider.value(), 1);
    key(Key::Left);
    key(Key::Left);  // already at the minimum: no change, no event
    EXPECT_EQ(changes, (std::vector<float>{1, 2, 1, 0}));
    key(Key::Up);  // across the slider's axis: moves the focus (nowhere to go here), not the value
    EXPECT_EQ(slider.value(), 0);

    // Pressing at 46 % of the way sets 5 (rounded); dragging follows, clamped at the ends.
    changes.clear();
    frame({InputEvent::mouseMove(pixelAt({40 + 460, 960})), InputEvent::mouseDown(0)});
    EXPECT_EQ(slider.value(), 5);
    frame({InputEvent::mouseMove(pixelAt({40 + 730, 900}))});  // off the slider vertically: still dragging
    EXPECT_EQ(slider.value(), 7);
    frame({InputEvent::mouseMove(pixelAt({1070, 960}))});
    EXPECT_EQ(slider.value(), 10);
    frame({InputEvent::mouseUp(0)});
    frame({InputEvent::mouseMove(pixelAt({40, 960}))});  // released: no longer follows
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{5, 7, 10}));
    EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 1);
    EXPECT_FLOAT_EQ(fillRect.rect().width, 1000);

    // The range decides what is read; setting from code notifies once per change.
    slider.maxValue = 4;
    EXPECT_EQ(slider.value(), 4);
    slider.setValue(2.6f);
    EXPECT_EQ(slider.value(), 3);
    frame();
    EXPECT_FLOAT_EQ(fillRect.rect().width, 750);
}

TEST_F(UiTest, DigitsOnlyTextFieldTypesAtTheCaretAndSubmitsOnEnter) {
    Entity& e = widget("seed", {540, 960}, {600, 100});
    e.addComponent<ui::Image>();
    auto& shown = widget("shown", {300, 50}, {600, 100}, &e).addComponent<ui::Text>();
    auto& field = e.addComponent<ui::TextField>();
    field.digitsOnly = true;
    field.characterLimit = 5;
    field.textComponent = &shown;
    std::vector<std::string> submitted;
    field.onSubmit = [&](const std::string& s) { submitted.push_back(s); };
    frame();

    frame({InputEvent::typed("7")});  // not focused: ignored
    EXPECT_EQ(field.text, "");
    tap({540, 960});
    EXPECT_TRUE(field.editing());
    frame({InputEvent::typed("12a-3 ")});
    EXPECT_EQ(field.text, "123");
    frame({InputEvent::keyDown(Key::Left)});  // the caret, not the focus
    frame({InputEvent::keyUp(Key::Left), InputEvent::typed("9")});
    EXPECT_EQ(field.text, "1293");
    EXPECT_EQ(field.caretPosition(), 3);
    key(Key::Backspace);
    EXPECT_EQ(field.text, "123");
    frame({InputEvent::typed("456789")});  // five characters at most
    EXPECT_EQ(field.text, "12453");
    EXPECT_EQ(events->selected(), &field);
    EXPECT_EQ(shown.text, "12453");

    frame({InputEvent::keyDown(Key::Enter)});
    frame({InputEvent::keyUp(Key::Enter)});
    EXPECT_EQ(submitted, (std::vector<std::string>{"12453"}));
    EXPECT_FALSE(field.editing());
    frame({InputEvent::typed("1")});
    EXPECT_EQ(field.text, "12453");
    // A submit while focused edits again, and typing a space does not submit.
    key(Key::Enter);
    EXPECT_TRUE(field.editing());
    frame({InputEvent::keyDown(Key::Space), InputEvent::typed(" ")});
    EXPECT_TRUE(field.editing());
    EXPECT_EQ(submitted.size(), 1u);

    // Text set from code is filtered the same way.
    field.setText("4a2");
    EXPECT_EQ(field.text, "42");
}

TEST_F(UiTest, ScrollViewDragsItsContentAndADragIsNoClick) {
    // A 400-high viewport over 1000-high content holding a button.
    Entity& view = widget("view", {540, 960}, {600, 400});  // y 760 .. 1160
    view.addComponent<ui::Image>();
    auto& scroll = view.addComponent<ui::ScrollView>();
    Entity& content = world.createEntity("content", &view.transform());
    auto& contentRect = content.addComponent<ui::RectTransform>();
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    contentRect.sizeDelta = {0, 1000};  // top edge at the view's top
    scroll.content = &contentRect;
    ui::Button& item = button("item", {300, 900}, {500, 100}, &content);  // canvas y 1060
    ui::Button& deep = button("deep", {300, 100}, {500, 100}, &content);  // canvas y 260: out of view
    int clicks = 0;
    item.onClick = deep.onClick = [&] { ++clicks; };
    frame();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);

    tap({540, 260});  // not in the viewport: neither drawn nor hit
    EXPECT_EQ(clicks, 0);

    frame({InputEvent::mouseMove(pixelAt({540, 1060})), InputEvent::mouseDown(0)});
    frame({InputEvent::mouseMove(pixelAt({540, 1360}))});
    frame({InputEvent::mouseUp(0)});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition.y, 300);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f);
    // Dragged far past the end it stops with the content's bottom at the view's bottom.
    frame({InputEvent::mouseMove(pixelAt({540, 1000})), InputEvent::mouseDown(0)});
    frame({InputEvent::mouseMove(pixelAt({540, 1900}))});
    frame({InputEvent::mouseUp(0)});
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition.y, 600);
    tap({540, 260 + 600});
    EXPECT_EQ(clicks, 1);
    scroll.setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition.y, 0);
}

}  // namespace engine::test
