// Moving through the title's menus by keys, shoulder buttons and back, on the real title scene.
#include "tests/game/title/title_world.h"

#include "game/persistence/save_data_json.h"
#include "game/title/key_config_manager.h"
#include "game/title/title_button.h"

using namespace game;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;
using Menu = TitleManager::Menu;

namespace {

class Navigation : public TitleWorld {
protected:
    // The menu shown as its own button or tab would show it.
    void show(Menu menu) {
        // Settings is opened by its own method; the other menus are set directly. OnMenuChanged
        // takes no argument, so selectedMenu has to be assigned before the call.
        if (menu == Menu::Settings) {
            title().OpenSettings();
        } else {
            title().selectedMenu = menu;
            title().OnMenuChanged();
        }
        frame();
    }
};

}  // namespace

TEST_F(Navigation, FirstStartShowsTheTouchScreenAndAnyInputGoesHomeAndSaves) {
    struct Case {
        const char* what;
        std::vector<InputEvent> down;
    };
    // The events of a case arrive together in one frame, in this order: the mouse is moved before
    // it clicks, and the gamepad connects before its button goes down.
    const Case cases[] = {
        {"a key", {InputEvent::keyDown(Key::Q)}},
        {"a click", {InputEvent::mouseMove({270, 480}), InputEvent::mouseDown(0)}},
        {"a touch", {InputEvent::touchBegan(0, {100, 700})}},
        {"the gamepad's south button",
         {InputEvent::gamepadConnect(), InputEvent::gamepadDown(GamepadButton::South)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session and the folder are shared by the cases, so both traces of an earlier start
        // are cleared. Otherwise the title would open on Home, and the save file checked below
        // could be left from the case before.
        session.titleInit = false;
        std::filesystem::remove(temp.folder.pathOf("Save Data.json"));
        openTitle();
        EXPECT_EQ(title().selectedMenu, Menu::TouchScreen);
        EXPECT_TRUE(showing("Press any key, click or tap"));
        // Opening the title does not save by itself; the file appears with the input that leaves
        // the touch screen.
        EXPECT_FALSE(temp.folder.exists("Save Data.json"));
        frame(c.down);
        EXPECT_EQ(title().selectedMenu, Menu::Home);
        ASSERT_TRUE(temp.folder.exists("Save Data.json"));
        // The desktop's home buttons, Quit among them, with the first one focused.
        EXPECT_EQ(events().selectedEntity(), &at("Canvas/Home/PC/Start"));
        EXPECT_TRUE(showing("Quit"));
        // The cases send presses without releases, so a fresh state drops whatever is still held
        // before the next case.
        input = engine::InputState();
    }
    // The first start chose the language from the system's and saved it.
    std::optional<SaveData> saved = SaveDataFromJson(*temp.folder.read("Save Data.json"));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->isFirstPlay);
    EXPECT_EQ(saved->gameSettings.language, Language::English);

    // A later start in the same program goes straight to Home.
    openTitle();
    EXPECT_EQ(title().selectedMenu, Menu::Home);
}

// The program's own keys (fullscreen, screenshot, collider outlines) are not "any key".
TEST_F(Navigation, TheTouchScreenWaitsThroughTheProgramsOwnKeys) {
    openTitle();
    const std::vector<InputEvent> own[] = {
        {InputEvent::keyDown(Key::F11)},
        {InputEvent::keyDown(Key::LeftAlt)},
        {InputEvent::keyDown(Key::Enter)},  // with Alt held: the fullscreen switch
        {InputEvent::keyUp(Key::Enter), InputEvent::keyUp(Key::LeftAlt), InputEvent::keyDown(Key::RightAlt),
         InputEvent::keyDown(Key::KpEnter)},
        {InputEvent::keyDown(Key::F12)},
        {InputEvent::keyDown(Key::F3)},
    };
    for (const auto& events : own) {
        frame(events);
        EXPECT_EQ(title().selectedMenu, Menu::TouchScreen) << int(events.back().code);
    }
    frame(
        {InputEvent::keyUp(Key::RightAlt), InputEvent::keyUp(Key::KpEnter), InputEvent::keyDown(Key::Enter)});
    EXPECT_EQ(title().selectedMenu, Menu::Home);
}

TEST_F(Navigation, KeysShouldersAndBackMoveBetweenMenus) {
    openTitle();
    press(Key::Enter);
    struct Case {
        Menu from;
        const char* input;
        Menu to;
    };
    const Case cases[] = {
        {Menu::Home, "Right", Menu::Help},
        {Menu::Home, "Left", Menu::Home},
        {Menu::Home, "Escape", Menu::Home},
        {Menu::Help, "Left", Menu::Home},
        {Menu::Help, "Right", Menu::Settings},
        // Settings opens on its first slider: left and right set it; the shoulders change tabs.
        {Menu::Settings, "Left", Menu::Settings},
        {Menu::Settings, "Right", Menu::Settings},
        {Menu::Settings, "LeftShoulder", Menu::Help},
        {Menu::Settings, "RightShoulder", Menu::RankingSelect},
        {Menu::RankingSelect, "Left", Menu::Settings},
        {Menu::RankingSelect, "Right", Menu::Information},
        {Menu::Information, "Left", Menu::RankingSelect},
        {Menu::Information, "Right", Menu::Information},
        {Menu::Home, "RightShoulder", Menu::Help},
        {Menu::Information, "LeftShoulder", Menu::RankingSelect},
        {Menu::ModeSelect, "Escape", Menu::Home},
        {Menu::CustomGame, "East", Menu::Home},
        {Menu::PlayerSelect, "Escape", Menu::ModeSelect},
        {Menu::HowToPlay, "Escape", Menu::Help},
        {Menu::Tips, "East", Menu::Help},
        {Menu::Collection, "Escape", Menu::Help},
        {Menu::Credits, "Escape", Menu::Information},
        {Menu::Statistics, "Escape", Menu::Information},
        {Menu::Ranking, "Escape", Menu::RankingSelect},
        {Menu::Leaderboard, "Escape", Menu::RankingSelect},
        // A selector has the focus here: left and right page the tips instead.
        {Menu::Tips, "Right", Menu::Tips},
        // Sub-menus have no tabs.
        {Menu::Statistics, "RightShoulder", Menu::Statistics},
    };
    frame({InputEvent::gamepadConnect()});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumNames<Menu>::names[int(c.from)]) + " " + c.input);
        show(c.from);
        std::string name = c.input;
        if (auto key = engine::keyFromName(name))
            press(*key);
        else
            pad(static_cast<GamepadButton>(*engine::gamepadButtonFromName(name)));
        EXPECT_EQ(title().selectedMenu, c.to);
        // Every menu shows its own panel, and only the tab menus the tab bar.
        EXPECT_TRUE(panels().PanelOf(c.to)->activeSelf());
        bool tab = c.to == Menu::Home || c.to == Menu::Help || c.to == Menu::Settings ||
                   c.to == Menu::RankingSelect || c.to == Menu::Information;
        EXPECT_EQ(at("Canvas/Tabs").activeSelf(), tab);
    }
    EXPECT_EQ(panels().tipsUI.Index(), 1);

    // From the ship panel of a custom game, back leads to the custom game.
    session.customizedGame = true;
    show(Menu::PlayerSelect);
    press(Key::Escape);
    EXPECT_EQ(title().selectedMenu, Menu::CustomGame);
}

TEST_F(Navigation, LeftAndRightInOneFrameRunLeftFirst) {
    openTitle();
    press(Key::Enter);
    title().OpenHelp();
    // Both moves count from Help: Left leads to Home and Right to Settings, and Right, applied
    // last, decides. If Right started from where Left had arrived, the two would end on Help
    // again; with Left applied last the result would be Home.
    frame({InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Right)});
    EXPECT_EQ(title().selectedMenu, Menu::Settings);
}

TEST_F(Navigation, AWaitingBindingSuspendsTabsAndBackButNotTheTouchScreen) {
    openTitle();
    auto& keys = get<KeyConfigManager>("Canvas/Settings/Control");
    press(Key::Enter);
    frame({InputEvent::gamepadConnect()});
    title().OpenSettings();
    frame();
    // The key bindings are a panel inside Settings, so selectedMenu stays Settings throughout the
    // wait.
    get<engine::ui::Button>("Canvas/Settings/Basic/Column/Control").click();
    frame();
    get<engine::ui::Button>("Canvas/Settings/Control/Column/Shot").click();
    pad(GamepadButton::South);  // its release starts the wait
    ASSERT_TRUE(keys.IsWaiting());
    // Without the wait, Right would move on to RankingSelect, as in the table above. Neither key
    // may change the menu or end the wait.
    press(Key::Escape);
    frame({InputEvent::keyDown(Key::Right)});
    EXPECT_EQ(title().selectedMenu, Menu::Settings);
    EXPECT_TRUE(keys.IsWaiting());

    // Sets the field alone while the wait is still on, so the next button shows that the touch
    // screen answers input even then.
    title().selectedMenu = Menu::TouchScreen;
    frame({InputEvent::gamepadDown(GamepadButton::North)});
    EXPECT_EQ(title().selectedMenu, Menu::Home);
}

TEST_F(Navigation, TabButtonsAreClickableExceptTheOneShown) {
    openTitle();
    press(Key::Enter);
    title().OpenRankingSelect();
    frame();
    // The tab of the menu being shown is disabled, and the others stay clickable.
    EXPECT_FALSE(get<engine::ui::Button>("Canvas/Tabs/Row/Rankings").interactable);
    EXPECT_TRUE(get<engine::ui::Button>("Canvas/Tabs/Row/Home").interactable);
    get<engine::ui::Button>("Canvas/Tabs/Row/Help").click();
    frame();
    EXPECT_EQ(title().selectedMenu, Menu::Help);
    // Changing tabs also moves the focus into the new panel, so the keys act on what is visible.
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Help/Column/HowToPlay"));
}

// Content may write an action as a number; one the buttons do not have is passed over.
TEST_F(Navigation, AButtonRunsItsCallsInOrderAndPassesOverAnActionItDoesNotHave) {
    openTitle();
    auto& button = world.createEntity("button").addComponent<TitleButton>();
    using Action = TitleButton::Action;
    button.calls = {{static_cast<Action>(38)}, {static_cast<Action>(-1)}, {Action::OpenHelp}};
    button.Click();
    EXPECT_EQ(title().selectedMenu, Menu::Help);
    button.calls = {{Action::OpenSettings}, {Action::OpenHome}};
    button.Click();
    EXPECT_EQ(title().selectedMenu, Menu::Home);
}
