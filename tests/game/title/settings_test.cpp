// The settings panel writing the record, the gamepad's bindings, and the focus frame.
#include "tests/game/title/title_world.h"

#include "game/persistence/save_data_json.h"
#include "game/title/input_state_manager.h"
#include "game/title/key_config_manager.h"
#include "game/title/settings_manager.h"

using namespace game;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;

namespace {

// Starts each test on the Basic page of the settings with no gamepad connected; tests that need
// the gamepad's page connect one themselves.
class Settings : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        openTitle();
        press(Key::Enter);
        title().OpenSettings();
        frame();
    }
    // A reference into the session's live record. Tests read through it what the panel wrote, and
    // also write through it behind the panel's back; after such a write SetPanel brings the
    // sliders into line.
    GameSettings& settings() { return session.activeData.gameSettings; }
    engine::ui::Slider& slider(const char* name) {
        return get<engine::ui::Slider>(std::string("Canvas/Settings/Basic/Column/") + name);
    }
    // As a player does: the binding's button chosen with South, then the new button.
    void bindTo(const char* binding, GamepadButton button) {
        events().setSelected(
            &get<engine::ui::Button>(std::string("Canvas/Settings/Control/Column/") + binding));
        // South clicks the focused binding, and its release starts the wait. Only then can the
        // second press be taken as the new button, so the order of the two calls matters.
        pad(GamepadButton::South);
        pad(button);
    }
};

}  // namespace

TEST_F(Settings, SlidersAndButtonsWriteTheRecordAtOnce) {
    EXPECT_FLOAT_EQ(slider("Music").value(), 0.5f);
    // The sensitivity slider runs at ten times the record's value: 10 stands for 1.0, and the 15
    // set below is stored as 1.5.
    EXPECT_FLOAT_EQ(slider("Sensitivity").value(), 10);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Music/Value"), "50%");

    slider("Music").setValue(0.75f);
    slider("Effects").setValue(0.2f);
    slider("Sensitivity").setValue(15);
    frame();
    EXPECT_FLOAT_EQ(settings().bgmVolume, 0.75f);
    EXPECT_FLOAT_EQ(settings().seVolume, 0.2f);
    EXPECT_FLOAT_EQ(settings().moveSensivity, 1.5f);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Music/Value"), "75%");
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Sensitivity/Value"), "15");
    // Past its range a slider stops at the end the record keeps.
    slider("Sensitivity").setValue(99);
    frame();
    // Without the limit, 99 would be stored as 9.9.
    EXPECT_FLOAT_EQ(settings().moveSensivity, GameSettings::kMaxMoveSensivity);

    // Keys move the focused slider by a step.
    events().setSelected(&slider("Music"));
    press(Key::Left);
    // One step of a volume slider is 0.1, so 0.75 goes to 0.65. The tolerance allows for float
    // rounding.
    EXPECT_NEAR(settings().bgmVolume, 0.65f, 1e-5f);

    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Hitbox/Value"), "Off");
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/ScreenShake/Value"), "On");
    for (const char* button : {"Bloom", "Hitbox", "ScreenShake", "Language"})
        get<engine::ui::Button>(std::string("Canvas/Settings/Basic/Column/") + button).click();
    // All four clicks are made before this one frame. Each turns its setting away from the first
    // value: bloom and screen shake go off, the hitbox goes on, and English becomes Japanese.
    frame();
    EXPECT_FALSE(settings().bloomEffect);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Bloom/Value"), "Off");
    EXPECT_TRUE(settings().alwaysShowHitbox);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Hitbox/Value"), "On");
    EXPECT_FALSE(settings().screenShake);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/ScreenShake/Value"), "Off");
    EXPECT_EQ(settings().language, Language::Japanese);
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Language/Value"), "Japanese");
    // Every caption follows the language in the same frame.
    EXPECT_EQ(text("Canvas/Settings/Basic/Column/Music/Label"), "音楽");
    EXPECT_EQ(text("Canvas/Tabs/Row/Home/Caption"), "ホーム");

    // One value the reset has to undo and one it has to leave alone, both written straight into
    // the record.
    settings().moveSensivity = 0.8f;
    settings().keyConfig.shotButton = 4;
    get<engine::ui::Button>("Canvas/Settings/Basic/Column/Default").click();
    // The Default button only opens the question; the reset itself runs from Yes.
    get<engine::ui::Button>("Canvas/Settings/DefaultConfirmation/Column/Yes").click();
    frame();
    EXPECT_FLOAT_EQ(settings().bgmVolume, 0.5f);
    EXPECT_TRUE(settings().bloomEffect);
    EXPECT_FALSE(settings().alwaysShowHitbox);
    EXPECT_TRUE(settings().screenShake);
    EXPECT_FLOAT_EQ(slider("Sensitivity").value(), 10);
    EXPECT_EQ(settings().keyConfig.shotButton, 4);  // bindings and language stay
    EXPECT_EQ(settings().language, Language::Japanese);
    settings().moveSensivity = 0.8f;
    // The write above does not go through the slider. SetPanel loads the record into the controls,
    // so 0.8 shows as 8.
    get<SettingsManager>("Canvas/Settings").SetPanel();
    EXPECT_FLOAT_EQ(slider("Sensitivity").value(), 8);

    // The next save (Home) keeps it.
    title().OpenHome();
    // Compares the whole settings record with the file. Language, shot button and sensitivity all
    // differ from their first values here, so a field lost in saving or loading would show.
    EXPECT_EQ(SaveDataFromJson(*temp.folder.read("Save Data.json"))->gameSettings, settings());
}

// By keys from the first slider, where the page opens: the reset is asked once more, No (where
// the focus lands) and Escape leave everything, Yes resets.
TEST_F(Settings, BackToTheFirstSettingsAsksBeforeItResets) {
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Music"));
    // Both values differ from the first settings, 0.5 and on, so a reset can be told from a
    // cancel.
    settings().bgmVolume = 0.9f;
    settings().bloomEffect = false;
    get<SettingsManager>("Canvas/Settings").SetPanel();
    // Down through every row to the last.
    for (int i = 0; i < 20 && events().selectedEntity() != &at("Canvas/Settings/Basic/Column/Default"); ++i)
        press(Key::Down);
    // The loop above stops after 20 presses even if the focus never arrives. This ASSERT then ends
    // the test, since the presses below would act on the wrong control.
    ASSERT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Default"));
    const char* question = "Canvas/Settings/DefaultConfirmation";
    // Asks for activeInHierarchy rather than activeSelf, so a question under a hidden parent does
    // not count as asked.
    auto asked = [&] { return at(question).activeInHierarchy(); };

    press(Key::Enter);
    EXPECT_TRUE(asked());
    EXPECT_TRUE(showing("Back to the first settings?"));
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/DefaultConfirmation/Column/No"));
    // The focus is on No, so a second Enter straight after the first cancels instead of resetting.
    press(Key::Enter);
    EXPECT_FALSE(asked());
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Default"));
    press(Key::Enter);
    press(Key::Escape);
    EXPECT_FALSE(asked());
    // Escape closes the question and goes no further: the same press must not also take the title
    // back to Home.
    EXPECT_EQ(title().selectedMenu, TitleManager::Menu::Settings);
    EXPECT_FLOAT_EQ(settings().bgmVolume, 0.9f);
    EXPECT_FALSE(settings().bloomEffect);

    settings().language = Language::Japanese;
    // Closing the question put the focus back on Default, so Enter asks again, now in the language
    // just written to the record.
    press(Key::Enter);
    EXPECT_TRUE(showing("初期設定に戻しますか？"));
    press(Key::Up);
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/DefaultConfirmation/Column/Yes"));
    press(Key::Enter);
    EXPECT_FALSE(asked());
    EXPECT_FLOAT_EQ(settings().bgmVolume, 0.5f);
    EXPECT_FLOAT_EQ(slider("Music").value(), 0.5f);
    EXPECT_TRUE(settings().bloomEffect);

    // A question left open goes with the panel.
    press(Key::Enter);
    // Leaves for Home while the question is still up. On return the page has to open as it does
    // the first time, with no question and the focus on the first slider.
    title().OpenHome();
    frame();
    title().OpenSettings();
    frame();
    EXPECT_FALSE(asked());
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Music"));
}

TEST_F(Settings, TheGamepadPageShowsOnlyWithAGamepad) {
    auto& manager = get<SettingsManager>("Canvas/Settings");
    EXPECT_FALSE(at("Canvas/Settings/Basic/Column/Control").activeSelf());
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Music"));
    // Sets the page directly, since the button that leads to it is hidden without a gamepad.
    manager.settingMenu = SettingsManager::SettingMenu::Control;
    frame();
    EXPECT_EQ(manager.settingMenu, SettingsManager::SettingMenu::Basic);  // forced back

    frame({InputEvent::gamepadConnect()});
    EXPECT_TRUE(at("Canvas/Settings/Basic/Column/Control").activeSelf());
    auto& language = get<engine::ui::Button>("Canvas/Settings/Basic/Column/Language");
    // The key navigation has to be relinked when the Control row appears: Down from Language must
    // lead to it, or the keys would pass it by.
    EXPECT_EQ(language.navigation.down.get(),
              &get<engine::ui::Button>("Canvas/Settings/Basic/Column/Control"));
    get<engine::ui::Button>("Canvas/Settings/Basic/Column/Control").click();
    frame();
    EXPECT_TRUE(at("Canvas/Settings/Control").activeSelf());
    EXPECT_FALSE(at("Canvas/Settings/Basic").activeSelf());
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Control/Column/Shot"));
    // Unplugging while the gamepad's page is open falls back to Basic within the same frame.
    frame({InputEvent::gamepadDisconnect()});
    EXPECT_TRUE(at("Canvas/Settings/Basic").activeSelf());
}

TEST_F(Settings, BindingsTakeAGamepadButtonAndRefuseTheReservedOnes) {
    frame({InputEvent::gamepadConnect()});
    get<SettingsManager>("Canvas/Settings").OpenControlSetting();
    frame();
    auto& keys = get<KeyConfigManager>("Canvas/Settings/Control");
    auto& warning = get<engine::ui::Text>("Canvas/Settings/Control/Warning");
    EXPECT_EQ(text("Canvas/Settings/Control/Column/Shot/Value"), "A");
    EXPECT_EQ(text("Canvas/Settings/Control/Column/Special/Value"), "B");
    EXPECT_EQ(text("Canvas/Settings/Control/Column/Slow/Value"), "X");
    EXPECT_EQ(warning.color.a, 0);

    // Index 0 is the Shot binding. The call only prepares the wait, which begins at the release of
    // South, so the press that chose the binding is not itself taken as the new button.
    keys.WaitForInput(0);
    frame();
    EXPECT_FALSE(keys.IsWaiting());  // until the choosing press is released
    pad(GamepadButton::South);
    EXPECT_TRUE(keys.IsWaiting());
    frame();
    EXPECT_EQ(text("Canvas/Settings/Control/Column/Shot/Value"), "...");
    // Nothing has the focus during the wait, so the awaited press cannot also click a button of
    // the page.
    EXPECT_EQ(events().selected(), nullptr);
    pad(GamepadButton::LeftShoulder);
    EXPECT_FALSE(keys.IsWaiting());
    // The record keeps a button as a number: LeftShoulder is 10, and South, bound further down, is
    // 6.
    EXPECT_EQ(settings().keyConfig.shotButton, 10);
    EXPECT_EQ(text("Canvas/Settings/Control/Column/Shot/Value"), "LB");
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Control/Column/Shot"));

    for (GamepadButton reserved : {GamepadButton::Start, GamepadButton::DpadLeft}) {
        bindTo("Slow", reserved);
        EXPECT_FALSE(keys.IsWaiting());
        // A refused button ends the wait but leaves the old binding, 7, which is the X shown at
        // the start.
        EXPECT_EQ(settings().keyConfig.lowSpeedButton, 7);
        EXPECT_NEAR(warning.color.a, 1, 0.02f);  // one frame into its fade
        EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Control/Column/Slow"));
    }
    // The warning fades out over 1.3 s and the fade ends at 1.8 s; a second refusal restarts it.
    wait(0.65f);
    // Half of the 1.3 s fade has passed, so the alpha is about half.
    EXPECT_NEAR(warning.color.a, 0.5f, 0.03f);
    bindTo("Slow", GamepadButton::DpadUp);
    EXPECT_NEAR(warning.color.a, 1, 0.02f);
    wait(1.3f);
    EXPECT_EQ(warning.color.a, 0);
    // By now 1.95 s have passed since the refusal before this one, more than the 1.8 s a sequence
    // lasts. It can still be running only because the second refusal started it afresh.
    EXPECT_TRUE(keys.isSequenceRunning("FadeText"));
    wait(0.5f);
    EXPECT_FALSE(keys.isSequenceRunning("FadeText"));

    bindTo("Special", GamepadButton::South);  // the same button as another action: allowed
    EXPECT_EQ(settings().keyConfig.spButton, 6);
    for (auto [code, label] :
         {std::pair{8, "LeftStick"}, {11, "RB"}, {13, "Select"}, {32, "LT"}, {33, "RT"}, {4, "Y"}})
        EXPECT_EQ(KeyConfigManager::ButtonLabel(code), label) << code;
    // Unlike the Default button of the Basic page, this reset asks nothing and takes effect at the
    // click, with no frame needed.
    get<engine::ui::Button>("Canvas/Settings/Control/Column/Reset").click();
    EXPECT_EQ(settings().keyConfig, KeyConfig());
}

TEST_F(Settings, TheFocusFrameFollowsKeysAndLeavesWithThePointer) {
    auto& frameRect = *get<InputStateManager>("Canvas").highlightImage;  // it moves under the focus
    engine::Entity& focused = *events().selectedEntity();
    EXPECT_EQ(InputStateManager::state(world), InputStateManager::State::Keyboard);
    EXPECT_TRUE(frameRect.entity().activeInHierarchy());
    // The frame is made a child of the focused control's transform, so its parent tells which
    // control it marks.
    EXPECT_EQ(frameRect.transform().parent(), &focused.transform());

    // A click elsewhere: the pointer drives, the frame goes, the focus goes at the release.
    frame({InputEvent::mouseMove({10, 10}), InputEvent::mouseDown(0)});
    EXPECT_EQ(InputStateManager::state(world), InputStateManager::State::Mouse);
    EXPECT_FALSE(frameRect.entity().activeInHierarchy());
    // Press and release come in separate frames because they do different things: the press hides
    // the frame, and only the release clears the focus.
    frame({InputEvent::mouseUp(0)});
    EXPECT_EQ(events().selected(), nullptr);

    // A key brings the focus back to the menu's first button, with the frame.
    press(Key::Down);
    EXPECT_EQ(InputStateManager::state(world), InputStateManager::State::Keyboard);
    // With nothing focused, Down is spent on restoring the focus; it does not also step on to the
    // row below Music.
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Settings/Basic/Column/Music"));
    EXPECT_TRUE(frameRect.entity().activeInHierarchy());

    // So does a gamepad button.
    frame({InputEvent::mouseDown(0)});
    // A second click clears the focus again, so the gamepad button below starts from nothing
    // focused, as the key did.
    frame({InputEvent::mouseUp(0)});
    frame({InputEvent::gamepadConnect(), InputEvent::gamepadDown(GamepadButton::North)});
    EXPECT_EQ(InputStateManager::state(world), InputStateManager::State::Gamepad);
    EXPECT_NE(events().selected(), nullptr);
}
