// The small widgets menus are made of, each in a world of its own.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/title/button_sound_manager.h"
#include "game/title/left_and_right_button.h"
#include "game/title/scroll_input.h"
#include "game/title/slider_text.h"
#include "game/title/text_translator.h"
#include "game/title/ui_assistant.h"

using namespace game;
using engine::InputEvent;
using engine::Key;

namespace {

// Puts widgets together by hand in a small world, feeds them input and checks what they do after a
// step. The session and the input state are the world's services, and the event system holds the
// focus that several tests move by hand. A test builds its parts with widget() and button(), sets
// their fields, and then calls frame(), which applies the events and steps the world once. Results
// are mostly read after that step.
class Widgets : public ::testing::Test {
protected:
    Widgets() {
        world.setService(&session);
        world.setService(&in);
        events = &world.createEntity("EventSystem").addComponent<engine::ui::EventSystem>();
        canvas = &world.createEntity("Canvas").addComponent<engine::ui::Canvas>();
    }
    // Without a parent the widget goes on the canvas. Both anchors sit in the parent's lower left
    // corner, so the position counts from there and the size is taken as given, not stretched with
    // the parent.
    engine::Entity& widget(const char* name, engine::Vec2 centre, engine::Vec2 size,
                           engine::Entity* parent = nullptr) {
        engine::Entity& e = world.createEntity(name, &(parent ? *parent : canvas->entity()).transform());
        auto& rt = e.addComponent<engine::ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = centre;
        rt.sizeDelta = size;
        return e;
    }
    engine::ui::Button& button(const char* name, engine::Vec2 centre, engine::Entity* parent = nullptr) {
        engine::Entity& e = widget(name, centre, {300, 100}, parent);
        e.addComponent<engine::ui::Image>();
        return e.addComponent<engine::ui::Button>();
    }
    // beginFrame() has to come before the events, so that they count as this frame's when the
    // world steps. An empty list makes a frame in which nothing new happens.
    void frame(std::vector<InputEvent> happenings = {}) {
        in.beginFrame();
        for (const auto& e : happenings) in.apply(e);
        world.step(1 / 60.0f);
    }
    // Down and up go in separate frames, so a widget sees the key held for one whole step and the
    // next press is a new one.
    void press(Key k) {
        frame({InputEvent::keyDown(k)});
        frame({InputEvent::keyUp(k)});
    }

    // The session and the input state stand before the world, so they are destroyed after it and
    // its service pointers stay valid for as long as it lives.
    Session session;
    engine::InputState in;
    engine::World world;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(Widgets, SliderTextShowsTheValueScaledWithItsDigitsAndUnit) {
    engine::Entity& e = widget("slider", {540, 960}, {600, 60});
    auto& slider = e.addComponent<engine::ui::Slider>();
    auto& caption = widget("caption", {0, 0}, {100, 50}, &e).addComponent<engine::ui::Text>();
    auto& text = e.addComponent<SliderText>();
    text.text = &caption;
    // The caption is the value times multipliar, written with the given number of decimals and
    // followed by the unit: 0.333 times 10 is 3.33, shown as 3.3 with one decimal.
    struct Case {
        float value;
        int32_t multipliar;
        uint32_t digits;
        const char* unit;
        const char* shown;
    } cases[] = {{0.75f, 100, 0, "%", "75%"},
                 {0.5f, 1, 2, "%", "0.50%"},
                 {0.333f, 10, 1, "", "3.3"},
                 {0, 100, 0, "%", "0%"}};
    for (Case c : cases) {
        slider.setValue(c.value);
        text.multipliar = c.multipliar;
        text.decimalPoint = c.digits;
        text.unit = c.unit;
        frame();
        EXPECT_EQ(caption.text, c.shown);
    }
}

TEST_F(Widgets, ScrollInputBringsTheFocusedButtonToTheTopUntilTheLastOnesShow) {
    // A view 600 high over ten rows of 100 with 20 between, from the content's top.
    engine::Entity& view = widget("view", {540, 960}, {400, 600});
    auto& scroll = view.addComponent<engine::ui::ScrollView>();
    engine::Entity& contentEntity = world.createEntity("content", &view.transform());
    auto& content = contentEntity.addComponent<engine::ui::RectTransform>();
    // Anchored along the view's top edge with its pivot at the top, the content hangs down from
    // there. A positive anchoredPosition.y therefore moves it up and brings later rows into view.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    auto& rows = contentEntity.addComponent<engine::ui::LayoutGroup>();
    rows.cellSize = {300, 100};
    rows.fitHeight = true;
    scroll.content = &content;
    std::vector<engine::ui::Button*> buttons;
    for (int i = 0; i < 10; ++i) buttons.push_back(&button("row", {0, 0}, &contentEntity));
    buttons[3]->entity().setActive(false);  // a hidden one is not in the list
    auto& input = view.addComponent<ScrollInput>();
    input.scrollRect = &scroll;
    input.content = &content;
    input.SetChildButtons();
    ASSERT_EQ(input.ChildButtonCount(), 9u);
    // The list is made when SetChildButtons() is called, so a row that is shown again counts only
    // after another call.
    buttons[3]->entity().setActive(true);
    input.SetChildButtons();
    ASSERT_EQ(input.ChildButtonCount(), 10u);
    // Ten buttons less these six leaves 4, the last index that still scrolls its row to the top.
    // From button 5 on the content stays at 4 times 120, or 480.
    input.maxButtonCount = 6;

    // A rect's y is its lower edge, so the view's height is added to reach the top.
    float top = view.getComponent<engine::ui::RectTransform>()->rect().y + 600;
    for (int i = 0; i < 10; ++i) {
        events->setSelected(buttons[static_cast<size_t>(i)]);
        frame();
        // The frame may have moved the content, so the view is laid out again before the row's
        // rect is read.
        engine::ui::updateLayout(view);
        engine::Rect r = buttons[static_cast<size_t>(i)]->rectTransform()->rect();
        if (i <= 4)
            EXPECT_NEAR(r.y + r.height, top, 1e-3f) << i;  // at the top of the view
        else
            EXPECT_NEAR(content.anchoredPosition.y, 4 * 120, 1e-3f) << i;  // as button 4 left it
    }
    // A pointer that taps a row gives the focus back at its release.
    frame({InputEvent::mouseDown(0)});
    // Focus is set between press and release, as a tap on the row would leave it; the release
    // frame must then clear it.
    events->setSelected(buttons[2]);
    frame({InputEvent::mouseUp(0)});
    EXPECT_EQ(events->selected(), nullptr);
}

TEST_F(Widgets, ButtonSoundsForKeysArrowsAndThePointer) {
    using Sounds = ButtonSoundManager::Sounds;
    // All the happenings of a case fall in one frame. The three flags of sounds stand, in order,
    // for a press, a release and an arrow, and an empty list means silence.
    struct Case {
        const char* what;
        std::vector<InputEvent> happenings;
        bool focused, arrow, overButton;
        Sounds sounds;
    };
    const Case cases[] = {
        {"Space pressed on a focused button",
         {InputEvent::keyDown(Key::Space)},
         true,
         false,
         false,
         {true, false, false}},
        {"Space released",
         {InputEvent::keyDown(Key::Space), InputEvent::keyUp(Key::Space)},
         true,
         false,
         false,
         {true, true, false}},
        {"Enter with nothing focused", {InputEvent::keyDown(Key::Enter)}, false, false, false, {}},
        {"an arrow", {InputEvent::keyDown(Key::Down)}, true, true, false, {false, false, true}},
        {"a click over a button", {InputEvent::mouseDown(0)}, false, false, true, {true, false, false}},
        {"a click elsewhere, with a focused button", {InputEvent::mouseDown(0)}, true, false, false, {}},
        {"the gamepad's south button",
         {InputEvent::gamepadConnect(), InputEvent::gamepadDown(engine::GamepadButton::South)},
         true,
         false,
         false,
         {true, false, false}},
    };
    for (const Case& c : cases) {
        // A new state for each case, so that no key or gamepad from the one before carries over.
        engine::InputState state;
        state.beginFrame();
        for (const InputEvent& e : c.happenings) state.apply(e);
        int asked = 0;
        // Whether the pointer is over a button is passed as a question, and counting the calls
        // shows when it is asked: not for Space or an arrow, but at least once for a click.
        Sounds s = ButtonSoundManager::SoundsOf(state, c.focused, c.arrow, [&] {
            ++asked;
            return c.overButton;
        });
        EXPECT_EQ(s, c.sounds) << c.what;
        EXPECT_EQ(asked > 0, state.pointerPressed(0) || state.pointerReleased(0)) << c.what;
    }
    // Over a real button: the hit test finds it, unless it may not be clicked.
    auto& sounds = world.createEntity("sounds").addComponent<ButtonSoundManager>();
    engine::ui::Button& b = button("b", {540, 960});
    // The pointer is given in window pixels, and the canvas has two units to each: 270, 480 lands
    // on 540, 960, the button's centre.
    frame({InputEvent::mouseMove({270, 480})});
    EXPECT_TRUE(sounds.IsOnButton());
    // No frame runs between this and the next check, so IsOnButton() has to go by the button's
    // present state.
    b.interactable = false;
    EXPECT_FALSE(sounds.IsOnButton());
}

TEST_F(Widgets, LeftAndRightClickTheSelectorsArrowsOnlyWhileItHasTheFocus) {
    engine::ui::Button& selector = button("selector", {540, 960});
    selector.navigation.mode = engine::ui::NavigationMode::Vertical;
    engine::ui::Button& left = button("left", {100, 960});
    engine::ui::Button& right = button("right", {980, 960});
    auto& lr = selector.entity().addComponent<LeftAndRightButton>();
    lr.leftButton = &left;
    lr.rightButton = &right;
    // Both arrows write to one string, so the order of the clicks is checked as well as their
    // number.
    std::string clicks;
    left.onClick = [&] { clicks += "L"; };
    right.onClick = [&] { clicks += "R"; };
    engine::ui::Button& plain = button("plain", {540, 500});

    events->setSelected(&selector);
    // The selector has the focus and still does not count here, while the plain button further
    // down does. With no focus at all the answer is false too.
    EXPECT_FALSE(UIAssistant::IsButtonSelected(world));
    // Both keys go down in one frame and give L, then R; D acts as Right and adds the second R.
    // Left and Right are still held during D's frames and click no more.
    frame({InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Right)});
    press(Key::D);
    EXPECT_EQ(clicks, "LRR");
    EXPECT_EQ(events->selected(), &selector);  // its vertical navigation leaves the sides alone

    events->setSelected(&plain);
    EXPECT_TRUE(UIAssistant::IsButtonSelected(world));
    press(Key::Left);
    EXPECT_EQ(clicks, "LRR");
    events->clearSelected();
    EXPECT_FALSE(UIAssistant::IsButtonSelected(world));
}

TEST_F(Widgets, TextsFollowTheLanguageInTheSameFrame) {
    auto& caption = widget("caption", {540, 960}, {600, 100}).addComponent<engine::ui::Text>();
    auto& translator = caption.entity().addComponent<TextTranslator>();
    translator.text = &caption;
    translator.text_en = "Start";
    translator.text_jp = "スタート";
    // The English text comes first and the Japanese second. Tips is no component, so GetText()
    // needs no step and picks by the language it finds through the world.
    Tips tips{{"Graze", "Brush past bullets."}, {"かすり", "弾をかすめる。"}};
    session.activeData.gameSettings.language = Language::English;
    frame();
    EXPECT_EQ(caption.text, "Start");
    EXPECT_EQ(tips.GetText(world).name, "Graze");
    // A single frame follows the change, so a translator that took the new language one step late
    // would fail here.
    session.activeData.gameSettings.language = Language::Japanese;
    frame();
    EXPECT_EQ(caption.text, "スタート");
    EXPECT_EQ(tips.GetText(world).info, "弾をかすめる。");
}
