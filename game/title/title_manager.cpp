/*
 * Runs the title scene around one piece of state, the selected menu. Buttons reach the Open
 * methods directly, while onUpdate reads keys and gamepad each frame and calls the same methods;
 * most of them end in OnMenuChanged, which shows the panel and moves the focus. Choices for the
 * next run are written to the session, which carries them over to the main scene. On the way back
 * onStarted reads the session to decide where to begin: the menu a replay was watched from, the
 * result of a run, Home, or the touch screen on the first visit. Once StartGame sets isLoading,
 * menu input stays blocked until the scene is replaced.
 */
#include "game/title/title_manager.h"

#include <algorithm>

#include <set>

#include "engine/app/replay_viewer.h"
#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "engine/ui/ui.h"
#include "game/core/daily_run.h"
#include "game/core/rankings.h"
#include "game/core/replay_library.h"
#include "game/core/save_data_manager.h"
#include "game/core/scene_names.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/player/input_assistant.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/services/games_service_screen.h"
#include "game/services/leader_board_manager.h"
#include "game/services/share_manager.h"
#include "game/title/key_config_manager.h"
#include "game/title/keyboard_config_manager.h"
#include "game/title/replay_list_ui.h"
#include "game/title/settings_manager.h"
#include "game/title/title_ui_manager.h"
#include "game/title/ui_assistant.h"

namespace game {

namespace {

// Entries of each mode's ranking: the length of the save file's ranking lists.
constexpr size_t kRankingSize = 3;

}  // namespace

// Brings the three lists to exactly kRankingSize entries. A list that already has three is left in
// the order it came in, since neither the padding nor the sort touches it.
void TitleManager::PadRankings(SaveData& save) {
    for (auto* list :
         {&save.rankingDataList_normal, &save.rankingDataList_hard, &save.rankingDataList_endless}) {
        // Each list on its own: one already full is not padded past three.
        while (list->size() < kRankingSize) list->push_back(RankingData());
        if (list->size() > kRankingSize) {
            // Sorted before the cut so the lowest scores are the ones lost. The sort is stable, so
            // among equal scores the earlier entry stays: 70, 90, 70, 70 becomes 90 and the first
            // two of the 70s.
            std::stable_sort(list->begin(), list->end(),
                             [](const RankingData& a, const RankingData& b) { return a.score > b.score; });
            list->resize(kRankingSize);
        }
    }
}

void TitleManager::describe(engine::Fields<TitleManager>& f) {
    f.field("titleUIManager", &TitleManager::titleUIManager);
    f.field("saveDataManager", &TitleManager::saveDataManager);
    f.field("playerSelectManager", &TitleManager::playerSelectManager);
    f.field("powerUpManager", &TitleManager::powerUpManager);
    f.field("settingsManager", &TitleManager::settingsManager);
    f.field("leaderboardManager", &TitleManager::leaderboardManager);
    f.field("keyConfigManager", &TitleManager::keyConfigManager);
    f.field("keyboardConfigManager", &TitleManager::keyboardConfigManager);
    f.field("gamesServiceScreen", &TitleManager::gamesServiceScreen);
    f.field("shareManager", &TitleManager::shareManager);
    // A menu set in content does not last: each branch of onStarted chooses the menu anew.
    f.field("selectedMenu", &TitleManager::selectedMenu);
}

TitleManager* TitleManager::FindTitleManager(engine::World& world) {
    engine::Entity* controller = world.findWithTag(TagNames::GameController);
    return controller ? controller->getComponent<TitleManager>() : nullptr;
}

// ---- Menus -------------------------------------------------------------------------------

void TitleManager::Show(Menu menu) {
    // Set before OnMenuChanged, which reads it to pick the panels and the button to focus.
    selectedMenu = menu;
    OnMenuChanged();
}

void TitleManager::OpenHome() {
    // -1 means that no seed is chosen, so one typed for a custom game does not outlive the return
    // to Home.
    Session::Of(world()).seed = -1;
    ClearRunKind();
    selectedMenu = Menu::Home;
    // Coming Home also serves as a save point for what was changed in the other menus.
    if (saveDataManager) saveDataManager->Save();
    OnMenuChanged();
}

void TitleManager::OpenSettings() {
    selectedMenu = Menu::Settings;
    // The settings panel gives the focus itself when it shows.
    if (settingsManager) settingsManager->SetPanel();
}

void TitleManager::OpenHelp() {
    Show(Menu::Help);
}
void TitleManager::OpenRankingSelect() {
    Show(Menu::RankingSelect);
}
void TitleManager::OpenInformation() {
    Show(Menu::Information);
}
void TitleManager::OpenPlayerSelect() {
    Show(Menu::PlayerSelect);
}
void TitleManager::OpenCustomGame() {
    ClearRunKind();
    Show(Menu::CustomGame);
}
void TitleManager::OpenModeSelect() {
    ClearRunKind();
    Show(Menu::ModeSelect);
}
void TitleManager::OpenReplays() {
    selectedMenu = Menu::Replays;
    // Read when it opens: the folder as it is now.
    ReplayListUI* list = titleUIManager ? titleUIManager->replayListUI.get() : nullptr;
    // The panels are switched before the list is filled, so the rows are built while their panel
    // is already active.
    if (titleUIManager) titleUIManager->SetPanelsActive();
    if (list) list->Fill();
    OnMenuChanged();
    // Has to follow OnMenuChanged, which gives the focus to the menu's first button and would
    // otherwise take it away from the row. That method checks isLoading for itself; this call
    // needs its own test.
    if (list && !isLoading) list->FocusFirstRow();
}
void TitleManager::OpenPractice() {
    ClearRunKind();
    Show(Menu::Practice);
}

// Called by the menus where a choice starts over: Home, the custom game, the mode panel and
// practice. The ship choice must not call it, since ChoosePractice and StartDaily set the run kind
// just before opening that menu.
void TitleManager::ClearRunKind() {
    Session& s = Session::Of(world());
    s.practice.reset();
    s.daily.clear();
}
void TitleManager::OpenTips() {
    Show(Menu::Tips);
}
void TitleManager::OpenHowToPlay() {
    Show(Menu::HowToPlay);
}
void TitleManager::OpenCredits() {
    Show(Menu::Credits);
}
void TitleManager::OpenStatistics() {
    Show(Menu::Statistics);
}
void TitleManager::OpenRanking() {
    Show(Menu::Ranking);
}

void TitleManager::OpenCollection() {
    selectedMenu = Menu::Collection;
    // The panel's buttons become active with it, before their icons are set.
    if (titleUIManager) {
        titleUIManager->SetPanelsActive();
        titleUIManager->collectionUI.Init(*this);
    }
    OnMenuChanged();
}

void TitleManager::OpenLeaderboard() {
    if (leaderboardManager) leaderboardManager->ShowLeaderBoard();
}

// Finds the way back from what was chosen, not from a stored previous menu. Practice and the
// custom game use Show, which keeps the run kind. A daily run ends in the last branch, as
// StartDaily turns the other two off, and OpenModeSelect then drops its date.
void TitleManager::BackFromPlayerSelect() {
    const Session& s = Session::Of(world());
    if (s.practice)
        Show(Menu::Practice);
    else if (s.customizedGame)
        Show(Menu::CustomGame);
    else
        OpenModeSelect();
}

void TitleManager::OnMenuChanged() {
    // While a run is being started the panels and the focus stay as they are, even if selectedMenu
    // changes.
    if (isLoading || !titleUIManager) return;
    // The menu's panel shows first, so its first button can take the focus.
    titleUIManager->SetPanelsActive();
    titleUIManager->firstButtons.SelectFirstButton(selectedMenu, world());
}

// ---- Choices -----------------------------------------------------------------------------

void TitleManager::SelectGameMode(int32_t mode) {
    if (mode != 3) Session::Of(world()).selectedGameMode = static_cast<GameMode>(mode);
}

void TitleManager::SelectCustomMode(bool value) {
    Session::Of(world()).customizedGame = value;
}

void TitleManager::SelectPlayer(int32_t index) {
    Session::Of(world()).selectedPlayer = index;
}

void TitleManager::MoveSelectPlayer(int32_t value) {
    int32_t ships = playerSelectManager ? static_cast<int32_t>(playerSelectManager->playerDatas.size()) : 0;
    // Without ships there is nothing to wrap around: a step left from 0 would store -1.
    if (ships <= 0) return;
    int32_t& selected = Session::Of(world()).selectedPlayer;
    // Walks one ship at a time, so a jump can cross the end: with 5 ships, a value of 2 from ship
    // 4 goes to 0 and then 1, and -1 from ship 0 goes to 4.
    for (int32_t step = 0; step < (value < 0 ? -value : value); ++step) {
        if (value > 0)
            selected = selected >= ships - 1 ? 0 : selected + 1;
        else
            selected = selected <= 0 ? ships - 1 : selected - 1;
    }
}

void TitleManager::NextCustomize() {
    int32_t& c = Session::Of(world()).selectedPlayerCustomize;
    // The customization stays between 0 and 2 and stops at both ends, unlike the ship choice,
    // which wraps.
    if (c < 2) ++c;
}

void TitleManager::PreviousCustomize() {
    int32_t& c = Session::Of(world()).selectedPlayerCustomize;
    if (c > 0) --c;
}

void TitleManager::ChangeRanking(bool next) {
    if (titleUIManager) titleUIManager->rankingUI.ChangeGameMode(next);
}

void TitleManager::MoveTips(int32_t value) {
    if (!titleUIManager) return;
    // The value is a signed number of steps: 3 calls NextTips three times, -1 calls PreviousTips
    // once.
    for (int32_t i = 0; i < (value < 0 ? -value : value); ++i)
        value > 0 ? titleUIManager->tipsUI.NextTips() : titleUIManager->tipsUI.PreviousTips();
}

void TitleManager::MoveTutorial(int32_t value) {
    if (!titleUIManager) return;
    for (int32_t i = 0; i < (value < 0 ? -value : value); ++i)
        value > 0 ? titleUIManager->howToPlayUI.NextTips() : titleUIManager->howToPlayUI.PreviousTips();
}

void TitleManager::MoveGameMode(int32_t value) {
    if (!titleUIManager) return;
    for (int32_t i = 0; i < (value < 0 ? -value : value); ++i)
        value > 0 ? titleUIManager->customGameUI.NextGameMode(world())
                  : titleUIManager->customGameUI.PreviousGameMode(world());
}

// ---- Replays, practice and the daily run --------------------------------------------------

void TitleManager::Watch(const std::string& name) {
    auto* viewer = world().service<engine::ReplayViewer>();
    if (!viewer || name.empty() || isLoading) return;
    Session& s = Session::Of(world());
    if (saveDataManager) saveDataManager->Save();
    // The scene is left for the replay, so the ranking panel's mode is noted along with the menu;
    // onStarted puts both back.
    const GameMode ranking = titleUIManager ? titleUIManager->rankingUI.selectedMode : GameMode::Normal;
    s.watchReturn = Session::WatchReturn{static_cast<int32_t>(selectedMenu), ranking};
    viewer->watch(std::string(kReplayFolder) + "/" + name, std::string(kTitleScene));
}

void TitleManager::WatchRanking(GameMode mode, int32_t rank) {
    const std::vector<RankingData>& list = RankingList(Session::Of(world()).activeData, mode);
    // The rank counts from 0. The test for a negative one comes first because the conversion to
    // size_t would turn it into a huge number. An entry with an empty replay name gets through
    // here and is turned away by Watch.
    if (rank >= 0 && static_cast<size_t>(rank) < list.size())
        Watch(list[static_cast<size_t>(rank)].replayName);
}

// Practice, daily and custom game exclude one another, so choosing one switches the others off.
// The choice is complete before the ship menu opens, because going back from there depends on it.
void TitleManager::ChoosePractice(GameMode mode, int32_t stage) {
    Session& s = Session::Of(world());
    s.customizedGame = false;
    s.daily.clear();
    s.selectedGameMode = mode;
    s.practice = Session::Practice{stage, {}, true};
    Show(Menu::PlayerSelect);
}

void TitleManager::StartDaily() {
    Session& s = Session::Of(world());
    s.customizedGame = false;
    s.practice.reset();
    s.selectedGameMode = GameMode::Normal;
    // The date is taken when the daily run is chosen, and StartGame does not read it again, so a
    // run started after midnight keeps the day it was chosen on.
    s.daily = TodaysDate();
    Show(Menu::PlayerSelect);
}

void TitleManager::KeepReplays() {
    Session& s = Session::Of(world());
    const engine::DataFolder* folder = world().service<engine::DataFolder>();
    // A replay missing from the set of names may be deleted below, so doubt about the names, or a
    // session that is not an ordinary saved one, ends the cleanup before it touches a file.
    if (!folder || !s.persistent || s.replaying || !s.replayNamesWhole || s.gamesService.keptAside()) return;
    std::set<std::string> named;
    // The set merges duplicates: a replay named by both a ranking and a board counts once.
    for (const auto& [name, listing] : NamedReplays(s.activeData, s.gamesService)) named.insert(name);
    // The game:: prefix is needed: inside this class the plain name finds the member function,
    // which hides the free one.
    game::KeepReplays(*folder, named, world().log());
}

// ---- Runs, results and the system --------------------------------------------------------

void TitleManager::StartGame() {
    // Only a custom game plays a chosen seed; Start draws a fresh one, whatever was typed (a
    // daily run plays its date's).
    Session& s = Session::Of(world());
    if (!s.customizedGame) s.seed = -1;
    if (saveDataManager) saveDataManager->Save();
    // Set before the fade, so that onUpdate blocks input while the screen is being covered and a
    // second press cannot start another run.
    isLoading = true;
    engine::ScreenFade* fade = titleUIManager ? titleUIManager->fadePanel.get() : nullptr;
    // LoadMain runs as the fade's callback; without a fade panel the scene loads at once.
    if (fade)
        fade->Cover(1, true, [this] { LoadMain(); });
    else
        LoadMain();
}

void TitleManager::LoadMain() {
    world().loadScene(kMainScene);
}

void TitleManager::Result() {
    selectedMenu = Menu::Result;
    // The panel gets its contents before OnMenuChanged shows it.
    if (titleUIManager) titleUIManager->resultUI.SetUI(world());
    OnMenuChanged();
    const RunData* run = Session::Of(world()).activeRunData.get();
    // Custom games, and runs that do not count for records, neither post a score nor unlock ships.
    if (run && !run->customizedGame && run->CountsForRecords()) {
        // A run given up from the pause menu posts no score, nor one played slowed; a daily run
        // posts to its day's board alone.
        if (!run->quit && run->IsRanked()) {
            if (run->daily.empty())
                SendScore();
            else if (leaderboardManager)
                leaderboardManager->SendDailyScore(run->totalScore, run->daily);
        }
        // Outside the score test on purpose of its effect: a run given up after reaching a later
        // stage posts nothing but can still unlock a ship.
        UnlockShips();
    }
    // Last, so the ships just unlocked are part of the save.
    if (saveDataManager) saveDataManager->Save();
}

void TitleManager::UnlockShips() {
    Session& s = Session::Of(world());
    // Dereferenced without a test, so the caller has to make sure a run is present, as Result
    // does.
    const RunData& run = *s.activeRunData;
    auto& ships = s.activeData.ships;
    bool normal = run.gameMode == GameMode::Normal, cleared = run.isCleared;
    // The unlocks are independent, and a flag is never set back to false. Reaching stage 3 in
    // Normal is enough for ship 2, while the others need a cleared run. Clearing Normal with ship
    // 3 after reaching that stage sets 1, 2 and 4 together; clearing Hard sets 6 alone.
    if (normal && run.reachStage >= 3) ships[2] = true;
    if (normal && cleared) ships[1] = true;
    if (normal && cleared && run.playerType == 1) ships[3] = true;
    if (normal && cleared && run.playerType == 3) ships[4] = true;
    if (normal && cleared && run.playerType == 4) ships[5] = true;
    if (run.gameMode == GameMode::Hard && cleared) ships[6] = true;
}

void TitleManager::SendScore() {
    const RunData* run = Session::Of(world()).activeRunData.get();
    // The game mode's number is used directly as the board type, so the two enums have to keep the
    // same numbering.
    if (leaderboardManager && run)
        leaderboardManager->SendScore(run->totalScore,
                                      static_cast<LeaderBoardManager::LeaderBoardType>(run->gameMode));
}

void TitleManager::RequestReview() {
    Session& s = Session::Of(world());
    const RunData* run = s.activeRunData.get();
    // Asks after a cleared run, once per save record, and from the sixth play on: a count of 5
    // still returns.
    if (s.activeData.isRequestedReview || !run || !run->isCleared ||
        s.activeData.playData.gamePlayedTimes <= 5)
        return;
    if (leaderboardManager) leaderboardManager->RequestReview();
    s.activeData.isRequestedReview = true;
}

void TitleManager::OpenURL(const std::string& url) {
    if (auto* services = world().service<engine::AppServices>()) services->openAddress(url);
}

void TitleManager::QuitGame() {
    if (auto* services = world().service<engine::AppServices>()) services->quit();
}

// ---- Life --------------------------------------------------------------------------------

void TitleManager::onCreated() {
    world().clock().targetFrameRate = 60;
    Session::Of(world()).stageIndex = 0;
}

void TitleManager::onStarted() {
    Session& s = Session::Of(world());
    SaveData& save = s.activeData;
    // The language was taken from the system when the record was loaded; from now on it is
    // the player's (saved with the next save).
    save.isFirstPlay = false;
    s.init = false;
    // Before the result, so its save holds three entries in every list.
    PadRankings(save);
    // The exchange empties watchReturn while reading it, so the next entry to the title is not
    // taken for a return from a replay. It is tested before the run, so a run still held by the
    // session does not show its result again.
    if (std::optional<Session::WatchReturn> back = std::exchange(s.watchReturn, std::nullopt)) {
        // Back from watching a replay: to the panel it was watched from.
        if (titleUIManager) titleUIManager->rankingUI.selectedMode = back->rankingMode;
        const auto menu = static_cast<Menu>(back->menu);
        // The replay list has to be read and filled again in the new scene, which Show alone would
        // not do.
        if (menu == Menu::Replays)
            OpenReplays();
        else
            Show(menu);
    } else if (RunData* run = s.activeRunData.get()) {
        // A custom game keeps its seed for another try; for other runs it goes back to -1.
        if (!run->customizedGame) s.seed = -1;
        if (engine::ScreenFade* fade = titleUIManager ? titleUIManager->fadePanel.get() : nullptr) {
            fade->cover = 1;
            fade->Uncover(1, true);
        }
        // Only here is a run in memory, which the request asks for.
        RequestReview();
        // Comes after RequestReview, so the save at its end also records that the review was asked
        // for.
        Result();
    } else if (s.titleInit) {
        RequestReview();
        OpenHome();
    } else {
        selectedMenu = Menu::TouchScreen;
        // Remembered in the session, so later entries to the title go to Home instead of the touch
        // screen.
        s.titleInit = true;
    }
    isLoading = false;
    // The clock may still carry the time scale of the scene that was left, so the title sets it
    // back to normal.
    world().clock().timeScale = 1;
    world().clock().speed = 1;  // a practice speed is for its run only
    // After the result, whose score may name this run's replay on a board.
    KeepReplays();
}

void TitleManager::onMessage(std::string_view message) {
    if (!gamesServiceScreen) return;
    if (message == "ShowLeaderBoard") gamesServiceScreen->ShowLeaderboards();
    if (message == "ShowAchievements") gamesServiceScreen->ShowAchievements();
}

void TitleManager::onUpdate() {
    auto* events = engine::ui::EventSystem::current(world());
    if (isLoading) {
        // Repeated each frame while loading, so a button that gets selected in the meantime loses
        // the focus again.
        if (titleUIManager) titleUIManager->BlockRaycast();
        if (events) events->clearSelected();
        return;
    }
    // The service's own screen takes the input while it shows.
    if (gamesServiceScreen && gamesServiceScreen->IsShowing()) return;
    Navigate();
}

// Turns this frame's input into at most three signals, right, left and back, and lets the current
// menu decide what they do. Left and right move between the tabs, and back leaves a sub-menu.
void TitleManager::Navigate() {
    const engine::InputState& in = engine::input(world());
    const InputAssistant input(world());
    if (selectedMenu == Menu::TouchScreen) {
        if (input.GetAnyButtonDown() || in.pointerPressed(0)) OpenHome();
        // Returns even after OpenHome, so the press that leaves the touch screen is not also read
        // as a step to the next tab.
        return;
    }
    const KeyboardConfigManager* keys = keyboardConfigManager.get();
    // While either page waits for a key, the next press belongs to it, so all three signals are
    // held off.
    bool waiting = (keyConfigManager && keyConfigManager->IsWaiting()) || (keys && keys->IsWaiting());
    bool padConnected = in.gamepadConnected();
    // An active keyboard page takes the left and right keys for itself. The shoulder buttons do
    // not depend on this flag and still change tabs there.
    bool buttonFocused =
        UIAssistant::IsButtonSelected(world()) && !(keys && keys->entity().activeInHierarchy());
    bool right = !waiting && ((buttonFocused && input.WasRightButtonPressedThisFrame()) ||
                              (padConnected && in.gamepadPressed(engine::GamepadButton::RightShoulder)));
    bool left = !waiting && ((buttonFocused && input.WasLeftButtonPressedThisFrame()) ||
                             (padConnected && in.gamepadPressed(engine::GamepadButton::LeftShoulder)));
    bool back = !waiting && input.WasBackButtonPressedThisFrame();

    // The menu is read once, so opening another one inside a case does not run that one's case in
    // the same frame.
    switch (selectedMenu) {
        case Menu::Home:
            // The row of tabs does not wrap: left does nothing on Home, and right does nothing on
            // Information.
            if (right) OpenHelp();
            break;
        case Menu::Help:
            // With left and right in the same frame both calls run and the later one decides: Help
            // passes through Home, including its save, and ends on Settings.
            if (left) OpenHome();
            if (right) OpenSettings();
            break;
        case Menu::Settings:
            if (left) OpenHelp();
            if (right) OpenRankingSelect();
            break;
        case Menu::RankingSelect:
            if (left) OpenSettings();
            if (right) OpenInformation();
            break;
        case Menu::Information:
            if (left) OpenRankingSelect();
            break;
        case Menu::PlayerSelect:
            if (back) BackFromPlayerSelect();
            break;
        case Menu::Result:
        case Menu::CustomGame:
        case Menu::ModeSelect:
            if (back) OpenHome();
            break;
        case Menu::Collection:
        case Menu::Tips:
        case Menu::HowToPlay:
            if (back) OpenHelp();
            break;
        case Menu::Credits:
        case Menu::Statistics:
        case Menu::Replays:
            if (back) OpenInformation();
            break;
        case Menu::Practice:
            // OpenModeSelect also clears the run kind, so a practice chosen earlier does not carry
            // over to the mode picked next.
            if (back) OpenModeSelect();
            break;
        case Menu::Ranking:
        case Menu::Leaderboard:
            if (back) OpenRankingSelect();
            break;
        case Menu::TouchScreen:
            break;
    }
}

}  // namespace game
