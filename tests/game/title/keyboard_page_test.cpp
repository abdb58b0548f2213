// The settings' keyboard page: a key chosen and pressed is bound and written to Controls.json;
// refused keys leave the keys as they were, with a warning.
#include "tests/game/title/title_world.h"

#include "game/core/controls_file.h"
#include "game/title/keyboard_config_manager.h"
#include "game/title/settings_manager.h"

using namespace game;
using engine::InputEvent;
using engine::Key;
using Outcome = KeyboardConfigManager::Outcome;

// Checks each outcome of Bind against the default keys, where Shot has only Space and Slow has
// both Shift keys. Key::Unknown marks an empty place.
TEST(KeyboardPage, WhatAKeyDoesToAPlace) {
    struct Case {
        PlayAction action;
        int place;
        Key key;
        Outcome outcome;
        KeyboardBindings::Keys keys;  // the action's keys afterwards
    };
    // Pressing the key a place already holds clears it if the action has another key, as with
    // Slow, but changes nothing if it is the only one, as with Shot. A key from the action's other
    // place trades places; one that belongs to another action is refused, as is a reserved key or
    // a value such as 300.
    const Case cases[] = {
        {PlayAction::Shot, 0, Key::X, Outcome::Bound, {Key::X, Key::Unknown}},
        {PlayAction::Shot, 1, Key::X, Outcome::Bound, {Key::Space, Key::X}},
        {PlayAction::Shot, 0, Key::Space, Outcome::Unchanged, {Key::Space, Key::Unknown}},
        {PlayAction::Slow, 1, Key::RightShift, Outcome::Cleared, {Key::LeftShift, Key::Unknown}},
        {PlayAction::Slow, 0, Key::RightShift, Outcome::Traded, {Key::RightShift, Key::LeftShift}},
        {PlayAction::Shot, 0, Key::Z, Outcome::Taken, {Key::Space, Key::Unknown}},
        {PlayAction::Shot, 0, Key::F12, Outcome::Reserved, {Key::Space, Key::Unknown}},
        {PlayAction::Shot, 0, Key::RightAlt, Outcome::Reserved, {Key::Space, Key::Unknown}},
        {PlayAction::Shot, 0, static_cast<Key>(300), Outcome::Reserved, {Key::Space, Key::Unknown}},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case, so that no binding carries over into the next.
        KeyboardBindings keys = KeyboardBindings::Defaults();
        EXPECT_EQ(KeyboardConfigManager::Bind(keys, c.action, c.place, c.key), c.outcome)
            << PlayActionName(c.action) << " " << c.place << " " << int(c.key);
        EXPECT_EQ(keys.Of(c.action), c.keys)
            << PlayActionName(c.action) << " " << c.place << " " << int(c.key);
    }
}

namespace {

// Opens the real title and goes through the settings to the keyboard page, so each test starts
// with the page showing and no place chosen.
class KeyboardPageTest : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        openTitle();
        press(Key::Enter);
        title().OpenSettings();
        frame();
        get<engine::ui::Button>("Canvas/Settings/Basic/Column/Keyboard").click();
        frame();
    }
    const std::string kPage = "Canvas/Settings/Keyboard/";
    KeyboardConfigManager& page() { return get<KeyboardConfigManager>(kPage); }
    engine::ui::Text& warning(const char* name) { return get<engine::ui::Text>(kPage + name); }
    // As a player does: the place focused and chosen with Enter, then the key.
    void bind(const std::string& place, Key key) {
        events().setSelected(&get<engine::ui::Button>(kPage + "Column/" + place));
        press(Key::Enter);
        // Lets the page begin waiting before the key arrives, so that the key is taken as the
        // binding.
        frame();
        press(key);
    }
};

}  // namespace

// Follows one place through its three displays: "---" while empty, "..." while waiting, then the
// name of the bound key.
TEST_F(KeyboardPageTest, APlaceChosenTakesTheNextKeyAndTheFileIsWrittenAtOnce) {
    EXPECT_TRUE(showing("Move up"));
    EXPECT_EQ(text(kPage + "Column/Shot/Second/Value"), "---");
    // Right moves from an action's first key to its second, not to the next tab.
    events().setSelected(&get<engine::ui::Button>(kPage + "Column/Shot/First"));
    press(Key::Right);
    EXPECT_EQ(title().selectedMenu, TitleManager::Menu::Settings);
    EXPECT_EQ(events().selected(), &get<engine::ui::Button>(kPage + "Column/Shot/Second"));
    press(Key::Enter);
    frame();
    EXPECT_TRUE(page().IsWaiting());
    EXPECT_EQ(text(kPage + "Column/Shot/Second/Value"), "...");
    press(Key::X);
    EXPECT_FALSE(page().IsWaiting());
    EXPECT_EQ(session.keyboard.Of(PlayAction::Shot), (KeyboardBindings::Keys{Key::Space, Key::X}));
    EXPECT_EQ(text(kPage + "Column/Shot/Second/Value"), "X");
    // A missing file is read as empty text, so the check on bindings below has to pass before they
    // are dereferenced.
    ControlsReading file = ReadControlsFile(temp.folder.read(ControlsFile::kFileName).value_or(""));
    ASSERT_TRUE(file.bindings);
    EXPECT_EQ(*file.bindings, session.keyboard);
}

TEST_F(KeyboardPageTest, RefusedKeysWarnAndLeaveTheKeys) {
    // A copy of all the bindings, so a refusal that changed another action's keys would show as
    // well.
    const KeyboardBindings before = session.keyboard;
    // Space already belongs to Shot, so Special may not take it.
    bind("Special/First", Key::Space);
    EXPECT_EQ(session.keyboard, before);
    EXPECT_GT(warning("Taken").color.a, 0.9f);
    EXPECT_FALSE(page().IsWaiting());

    bind("Special/First", Key::F11);
    EXPECT_EQ(session.keyboard, before);
    EXPECT_GT(warning("Reserved").color.a, 0.9f);
    // The new warning replaces the earlier one at once; left alone, a warning has faded out after
    // two seconds.
    EXPECT_FLOAT_EQ(warning("Taken").color.a, 0);
    wait(2);
    EXPECT_FLOAT_EQ(warning("Reserved").color.a, 0);

    // A click ends the wait with nothing bound; Escape then goes back to the first page.
    events().setSelected(&get<engine::ui::Button>(kPage + "Column/Pause/First"));
    press(Key::Enter);
    frame();
    frame({InputEvent::mouseDown(0)});
    frame({InputEvent::mouseUp(0)});
    EXPECT_FALSE(page().IsWaiting());
    // Neither the two refusals nor the cancelled wait may write the file; it appears only after a
    // key is bound.
    EXPECT_FALSE(temp.folder.exists(ControlsFile::kFileName));
    press(Key::Escape);
    EXPECT_EQ(title().settingsManager->settingMenu, SettingsManager::SettingMenu::Basic);
}
