/*
 * Drives the title scene's panels from one value, the title manager's selectedMenu. onCreated
 * finds the manager and keeps the pointer; each onUpdate reads the menu, switches panels and tab
 * buttons to match and refreshes the panel records, hidden ones included. A menu change therefore
 * needs no call here, as the next update picks it up. Focus is separate: SelectFirstButton acts
 * only when called. Widget references may be empty, so the code here tests them before use.
 */
#include "game/title/title_ui_manager.h"

#include "engine/io/app_services.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/title/icon_button.h"
#include "game/title/leaderboard_ui.h"
#include "game/title/ranking_node.h"
#include "game/title/replay_list_ui.h"

namespace game {

// Pairs each focus widget with the string that names it to Fields. A widget added to the struct is
// not passed on until it has a line here.
void TitleUIManager::FirstButtons::describe(engine::Fields<FirstButtons>& f) {
    f.field("button_home_pc", &FirstButtons::button_home_pc);
    f.field("button_home_mobile", &FirstButtons::button_home_mobile);
    f.field("button_help", &FirstButtons::button_help);
    f.field("button_settings", &FirstButtons::button_settings);
    f.field("button_information", &FirstButtons::button_information);
    f.field("button_playerSelect", &FirstButtons::button_playerSelect);
    f.field("button_customGame", &FirstButtons::button_customGame);
    f.field("button_howToPlay", &FirstButtons::button_howToPlay);
    f.field("button_tips", &FirstButtons::button_tips);
    f.field("button_collection", &FirstButtons::button_collection);
    f.field("button_credits", &FirstButtons::button_credits);
    f.field("button_statistics", &FirstButtons::button_statistics);
    f.field("button_ranking", &FirstButtons::button_ranking);
    f.field("button_rankingSelect", &FirstButtons::button_rankingSelect);
    f.field("button_leaderboard", &FirstButtons::button_leaderboard);
    f.field("button_modeSelect", &FirstButtons::button_modeSelect);
    f.field("button_result", &FirstButtons::button_result);
    f.field("button_replays", &FirstButtons::button_replays);
    f.field("button_practice", &FirstButtons::button_practice);
}

// The switch only picks which reference belongs to `menu`; one shared step at the end checks it
// and sets the focus. For Tips that is button_tips. It does not read selectedMenu, so the caller
// must pass the menu that is opening.
void TitleUIManager::FirstButtons::SelectFirstButton(Menu menu, engine::World& world) const {
    const FocusRef* first = nullptr;
    switch (menu) {
        case Menu::Home:
            first = &button_home_pc;
            break;
        case Menu::Settings:
            first = &button_settings;
            break;
        case Menu::PlayerSelect:
            first = &button_playerSelect;
            break;
        case Menu::Result:
            first = &button_result;
            break;
        case Menu::Help:
            first = &button_help;
            break;
        case Menu::Collection:
            first = &button_collection;
            break;
        case Menu::Tips:
            first = &button_tips;
            break;
        case Menu::HowToPlay:
            first = &button_howToPlay;
            break;
        case Menu::Information:
            first = &button_information;
            break;
        case Menu::Credits:
            first = &button_credits;
            break;
        case Menu::Statistics:
            first = &button_statistics;
            break;
        case Menu::Ranking:
            first = &button_ranking;
            break;
        case Menu::CustomGame:
            first = &button_customGame;
            break;
        case Menu::Leaderboard:
            first = &button_leaderboard;
            break;
        case Menu::RankingSelect:
            first = &button_rankingSelect;
            break;
        case Menu::ModeSelect:
            first = &button_modeSelect;
            break;
        case Menu::Replays:
            first = &button_replays;
            break;
        case Menu::Practice:
            first = &button_practice;
            break;
        // This menu has no widget in the record, so whatever had the focus before keeps it.
        case Menu::TouchScreen:
            return;
    }
    auto* events = engine::ui::EventSystem::current(world);
    // The EventSystem, a case for the menu's value or the widget itself may be absent. The old
    // focus then stays; it is not cleared.
    if (events && first && *first) events->setSelected(first->get());
}

// The private titleManager has no entry, because onCreated looks it up in the running world.
void TitleUIManager::describe(engine::Fields<TitleUIManager>& f) {
    f.field("firstButtons", &TitleUIManager::firstButtons);
    f.field("playerSelectUI", &TitleUIManager::playerSelectUI);
    f.field("customGameUI", &TitleUIManager::customGameUI);
    f.field("resultUI", &TitleUIManager::resultUI);
    f.field("collectionUI", &TitleUIManager::collectionUI);
    f.field("tipsUI", &TitleUIManager::tipsUI);
    f.field("howToPlayUI", &TitleUIManager::howToPlayUI);
    f.field("statisticsUI", &TitleUIManager::statisticsUI);
    f.field("rankingUI", &TitleUIManager::rankingUI);
    f.field("leaderboardUI", &TitleUIManager::leaderboardUI);
    f.field("replayListUI", &TitleUIManager::replayListUI);
    f.field("panel_touchScreen", &TitleUIManager::panel_touchScreen);
    f.field("panel_home", &TitleUIManager::panel_home);
    f.field("panel_settings", &TitleUIManager::panel_settings);
    f.field("panel_playerSelect", &TitleUIManager::panel_playerSelect);
    f.field("panel_customGame", &TitleUIManager::panel_customGame);
    f.field("panel_result", &TitleUIManager::panel_result);
    f.field("panel_help", &TitleUIManager::panel_help);
    f.field("panel_collection", &TitleUIManager::panel_collection);
    f.field("panel_tips", &TitleUIManager::panel_tips);
    f.field("panel_howToPlay", &TitleUIManager::panel_howToPlay);
    f.field("panel_information", &TitleUIManager::panel_information);
    f.field("panel_statistics", &TitleUIManager::panel_statistics);
    f.field("panel_credits", &TitleUIManager::panel_credits);
    f.field("panel_rankingSelect", &TitleUIManager::panel_rankingSelect);
    f.field("panel_ranking", &TitleUIManager::panel_ranking);
    f.field("panel_leaderboard", &TitleUIManager::panel_leaderboard);
    f.field("panel_modeSelect", &TitleUIManager::panel_modeSelect);
    f.field("panel_replays", &TitleUIManager::panel_replays);
    f.field("panel_practice", &TitleUIManager::panel_practice);
    f.field("panel_tab", &TitleUIManager::panel_tab);
    f.field("button_home", &TitleUIManager::button_home);
    f.field("button_help", &TitleUIManager::button_help);
    f.field("button_settings", &TitleUIManager::button_settings);
    f.field("button_rankingSelect", &TitleUIManager::button_rankingSelect);
    f.field("button_information", &TitleUIManager::button_information);
    f.field("raycaster", &TitleUIManager::raycaster);
    f.field("homeButtons_mobile", &TitleUIManager::homeButtons_mobile);
    f.field("homeButtons_pc", &TitleUIManager::homeButtons_pc);
    f.field("versionText", &TitleUIManager::versionText);
    f.field("fadePanel", &TitleUIManager::fadePanel);
}

// Gives null for a value that matches no case, so callers must test the result. A new menu needs a
// case here, or SetPanelsActive cannot switch its panel.
engine::Entity* TitleUIManager::PanelOf(Menu menu) const {
    switch (menu) {
        case Menu::TouchScreen:
            return panel_touchScreen.get();
        case Menu::Home:
            return panel_home.get();
        case Menu::Settings:
            return panel_settings.get();
        case Menu::PlayerSelect:
            return panel_playerSelect.get();
        case Menu::CustomGame:
            return panel_customGame.get();
        case Menu::Result:
            return panel_result.get();
        case Menu::Help:
            return panel_help.get();
        case Menu::Collection:
            return panel_collection.get();
        case Menu::Tips:
            return panel_tips.get();
        case Menu::HowToPlay:
            return panel_howToPlay.get();
        case Menu::Information:
            return panel_information.get();
        case Menu::Statistics:
            return panel_statistics.get();
        case Menu::Credits:
            return panel_credits.get();
        case Menu::RankingSelect:
            return panel_rankingSelect.get();
        case Menu::Ranking:
            return panel_ranking.get();
        case Menu::Leaderboard:
            return panel_leaderboard.get();
        case Menu::ModeSelect:
            return panel_modeSelect.get();
        case Menu::Replays:
            return panel_replays.get();
        case Menu::Practice:
            return panel_practice.get();
    }
    return nullptr;
}

void TitleUIManager::onCreated() {
    // Looked up once and kept as a plain pointer, so the manager must still exist whenever
    // onUpdate runs. Null is allowed: the touch screen then counts as the menu shown.
    titleManager = TitleManager::FindTitleManager(world());
    // Reverses BlockRaycast; no other method here turns the hit test back on.
    if (raycaster) raycaster->hitTestEnabled = true;
    // A seed given on the command line is typed in already, so the next run plays it.
    const Session& s = Session::Of(world());
    // Done once and not in onUpdate, which would overwrite what the player types later. A seed of
    // 42 puts "42" in the field.
    if (customGameUI.seedInputField && s.seedFromCommandLine)
        customGameUI.seedInputField->setText(std::to_string(*s.seedFromCommandLine));
}

// Sets every state afresh, without remembering the previous menu. With Help selected, panel_help
// and the tab bar are active, button_help is disabled and the other four tab buttons are enabled.
// With Ranking selected, panel_ranking is active and the tab bar is not.
void TitleUIManager::SetPanelsActive() {
    Menu shown = titleManager ? titleManager->selectedMenu : Menu::TouchScreen;
    // Walks the enum by number, which relies on Practice having the highest value. The panel of a
    // menu numbered after it would never be switched. Menus without a panel are passed over.
    for (int32_t m = 0; m <= static_cast<int32_t>(Menu::Practice); ++m)
        if (engine::Entity* panel = PanelOf(static_cast<Menu>(m)))
            panel->setActive(static_cast<Menu>(m) == shown);
    // The same five menus stand in the table below. Keep both lists equal, or a tab's own page
    // would hide the bar.
    bool tab = shown == Menu::Home || shown == Menu::Settings || shown == Menu::Help ||
               shown == Menu::RankingSelect || shown == Menu::Information;
    if (panel_tab) panel_tab->setActive(tab);
    const std::pair<const ButtonRef*, Menu> tabs[] = {{&button_home, Menu::Home},
                                                      {&button_help, Menu::Help},
                                                      {&button_settings, Menu::Settings},
                                                      {&button_rankingSelect, Menu::RankingSelect},
                                                      {&button_information, Menu::Information}};
    // The tab already open cannot be pressed again. On a menu outside the five, no entry matches,
    // so all the buttons become enabled under the inactive bar.
    for (auto [button, menu] : tabs)
        if (*button) (*button)->interactable = shown != menu;
    // The desktop's home buttons, with Quit.
    if (homeButtons_mobile) homeButtons_mobile->setActive(false);
    if (homeButtons_pc) homeButtons_pc->setActive(true);
}

// Stops only the canvas's hit test; the EventSystem's focus is not touched here. The block lasts,
// since onUpdate does not set the flag again.
void TitleUIManager::BlockRaycast() {
    if (raycaster) raycaster->hitTestEnabled = false;
}

// Panels are switched before their contents are refreshed. resultUI, leaderboardUI and
// replayListUI are not refreshed from here, so their contents must be set by other means.
void TitleUIManager::onUpdate() {
    SetPanelsActive();
    // This record and collectionUI take the manager by reference, so both are skipped when there
    // is none.
    if (titleManager) playerSelectUI.Refresh(*titleManager);
    customGameUI.Refresh(world());
    if (titleManager) collectionUI.Refresh(*titleManager);
    tipsUI.Refresh(world());
    howToPlayUI.Refresh(world());
    statisticsUI.Refresh(world());
    rankingUI.Refresh();
    if (versionText) {
        auto* services = world().service<engine::AppServices>();
        // Version "1.2" shows as "Ver1.2"; without AppServices only "Ver" remains.
        versionText->text = "Ver" + (services ? services->version() : std::string());
    }
}

}  // namespace game
