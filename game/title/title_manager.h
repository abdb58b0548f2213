#pragma once
// The controller of the title scene, on the entity tagged "GameController": which menu shows
// (selectedMenu; TitleUIManager draws it), moving between menus by buttons, keys and the
// gamepad, the choices for the next run (kept in the session: ship, mode, custom game), the
// start of a run, and, when the scene is entered after a run, its result: the score posted to
// the games service and ships unlocked.
//
// Keys: left and right (while a plain button has the focus) or the shoulder buttons step
// through the five tabs Home, Help, Settings, RankingSelect, Information; back (Escape or
// the gamepad's east button) leaves a sub-menu for its tab. On the touch screen any key, click,
// touch or gamepad button goes on to Home.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/scene.h"
#include "game/core/game_mode.h"

namespace game {

class TitleUIManager;
class SaveDataManager;
class SettingsManager;
class LeaderBoardManager;
class KeyConfigManager;
class KeyboardConfigManager;
class GamesServiceScreen;
class PlayerSelectManager;
class PowerUpManager;
class ShareManager;
struct SaveData;

class TitleManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "TitleManager";

    enum class Menu : int32_t {
        Home = 0,
        Settings = 1,
        PlayerSelect = 2,
        Result = 3,
        Help = 4,
        Collection = 5,
        Tips = 6,
        HowToPlay = 7,
        Information = 8,
        Credits = 9,
        Statistics = 10,
        Ranking = 11,
        CustomGame = 12,
        Leaderboard = 13,
        RankingSelect = 14,
        ModeSelect = 15,
        TouchScreen = 16,
        Replays = 17,   // the replay list, under Information
        Practice = 18,  // stage practice, from the mode panel
    };

    engine::Ref<TitleUIManager> titleUIManager;
    engine::Ref<SaveDataManager> saveDataManager;
    engine::Ref<PlayerSelectManager> playerSelectManager;  // the ships' data
    engine::Ref<PowerUpManager> powerUpManager;            // the power-up catalogue
    engine::Ref<SettingsManager> settingsManager;
    engine::Ref<LeaderBoardManager> leaderboardManager;
    engine::Ref<KeyConfigManager> keyConfigManager;
    // The keyboard page: while it waits for a key the menus do nothing, and while it shows
    // Left and Right move between an action's keys instead of the tabs.
    engine::Ref<KeyboardConfigManager> keyboardConfigManager;
    // The local games service's own screen, over the title while it shows.
    engine::Ref<GamesServiceScreen> gamesServiceScreen;
    // Shares the result shown (its button on the result panel).
    engine::Ref<ShareManager> shareManager;
    Menu selectedMenu = Menu::Home;

    // The TitleManager of the entity tagged "GameController"; none without one.
    static TitleManager* FindTitleManager(engine::World& world);

    // ---- Menus ----
    void OpenHome();
    void OpenSettings();
    void OpenHelp();
    void OpenRankingSelect();
    void OpenInformation();
    void OpenPlayerSelect();
    void OpenCustomGame();
    void OpenModeSelect();
    void OpenTips();
    void OpenCollection();
    void OpenHowToPlay();
    void OpenCredits();
    void OpenStatistics();
    void OpenRanking();
    // The games service's leaderboard screen; the menu stays.
    void OpenLeaderboard();
    void BackFromPlayerSelect();
    // Focus on the menu's first button, unless a run is being started.
    void OnMenuChanged();

    // ---- Choices for the next run ----
    void SelectGameMode(int32_t mode);  // 3 is ignored
    void SelectCustomMode(bool value);
    void SelectPlayer(int32_t index);
    // Steps through the ships one at a time, wrapping; locked ships are not skipped.
    void MoveSelectPlayer(int32_t value);
    void NextCustomize();
    void PreviousCustomize();
    void ChangeRanking(bool next);
    void MoveTips(int32_t value);
    void MoveTutorial(int32_t value);
    void MoveGameMode(int32_t value);

    // ---- Replays, practice and the daily run ----
    // Watches the replay `name` (in replays/); the title comes back to this menu when it ends.
    // What the title changed is saved first, as a run's start saves it.
    void Watch(const std::string& name);
    // The replay of the ranking entry of that mode and rank, if it has one.
    void WatchRanking(GameMode mode, int32_t rank);
    void OpenReplays();
    void OpenPractice();
    // The practice of that stage index in Normal or Hard, from the loadout the best run had
    // at its start (the ship's own guns when none is known): on to the ship.
    void ChoosePractice(GameMode mode, int32_t stage);
    // Today's daily run, in Normal: on to the ship.
    void StartDaily();
    // The replays the rankings and the boards name are kept; of the others the newest 20.
    // Nothing is let go while a file that names replays could not be read.
    void KeepReplays();

    // ---- Runs, results and the system ----
    void StartGame();
    void LoadMain();
    void Result();
    void SendScore();
    void RequestReview();
    void OpenURL(const std::string& url);
    void QuitGame();
    bool IsLoading() const { return isLoading; }
    // Every ranking list holds three entries: fresh placeholders below three, the best three
    // of a longer one.
    static void PadRankings(SaveData& save);

    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;
    // "ShowLeaderBoard" and "ShowAchievements" from the games service: its own screens.
    void onMessage(std::string_view message) override;
    static void describe(engine::Fields<TitleManager>& f);

private:
    void Show(Menu menu);
    void Navigate();
    void UnlockShips();
    // Neither a practice nor a daily run is chosen (the mode panel and the custom game set
    // what they choose themselves).
    void ClearRunKind();

    bool isLoading = false;  // a run is being started: no more input
};

}  // namespace game

template <>
struct engine::EnumNames<game::TitleManager::Menu> {
    static constexpr const char* names[] = {
        "Home",          "Settings",    "PlayerSelect", "Result",     "Help",    "Collection", "Tips",
        "HowToPlay",     "Information", "Credits",      "Statistics", "Ranking", "CustomGame", "Leaderboard",
        "RankingSelect", "ModeSelect",  "TouchScreen",  "Replays",    "Practice"};
};
