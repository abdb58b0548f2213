#pragma once
// The run controller of the main scene, on the entity tagged "GameController": it sets a
// run up, waits for the start input, starts each stage, pauses, asks for confirmation,
// clears stages (a reload per stage, or in place in Endless mode), ends the run and returns
// to the title. Other components find it once with FindGameManager() and reach the scene's
// managers and the ship through its fields.
//
// What carries a run across the reloads of the main scene lives in the Session.
//
// This header is the controller as the components below read it; its body (game_manager.cpp
// and game_manager_links.cpp in game/) sits above every folder, since it drives every part
// and its field table names every part's manager, which content resolves by its full type.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene.h"
#include "game/core/game_mode.h"

namespace game {

class AudioManager;
class CameraEffectManager;
class UIManager;
class PlayerSelectManager;
class PowerUpManager;
class ObjectPool;
class StageGenerator;
class PlayerController;
class Aircraft;
class ScoreManager;
class SaveDataManager;
class LeaderBoardManager;
class Session;

class GameManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameManager";
    static void describe(engine::Fields<GameManager>& f);

    enum class State : int32_t { Playing = 0, Paused = 1, TapToStart = 2, GameOver = 3, Confirmation = 4 };

    // Development start options; switched off when the controller is created, so they never
    // take effect.
    struct DebugOptions {
        bool enableDebugMode = false;
        int32_t startStage = 1;
        int32_t playerType = 0;
        int32_t startLoop = 0;
        GameMode gameMode = GameMode::Normal;
        static void describe(engine::Fields<DebugOptions>& f);
    };

    // ---- The scene's managers and the ship (empty until their parts of the game exist) ----
    DebugOptions debugOptions;
    engine::Ref<AudioManager> audioManager;
    engine::Ref<ScoreManager> scoreManager;
    engine::Ref<CameraEffectManager> cameraEffectManager;
    engine::Ref<SaveDataManager> saveDataManager;
    engine::Ref<UIManager> uiManager;
    engine::Ref<PlayerSelectManager> playerSelectManager;
    engine::Ref<PowerUpManager> powerUpManager;
    engine::Ref<LeaderBoardManager> leaderboardManager;
    engine::Ref<ObjectPool> objectPool;
    std::vector<engine::Ref<StageGenerator>> stageGenerators;  // by stage index
    engine::Ref<PlayerController> player;

    State state = State::TapToStart;
    engine::Ref<Aircraft> target;  // the enemy damaged last, for the HUD
    bool stopTime = false;         // a time stop runs; moving things hold still

    // The GameManager of the entity tagged "GameController"; none without one.
    static GameManager* FindGameManager(engine::World& world);
    // stageGenerators[stageIndex], or none.
    StageGenerator* stageGenerator() const;
    // The program's session, which holds the run's fields and records.
    Session& session() const;

    void onCreated() override;
    void onStarted() override;  // the run's set-up, before PlayerSelectManager starts
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

    void StartStage();
    void ClearStage();  // scheduled by name 4 s after a boss dies
    engine::Sequence TransitionNextStage();
    void GameOver();  // scheduled by name 2 s after the last ship is lost
    void Pause();
    void Resume();
    void Quit();
    void Restart();
    void OpenConfirmationPanel(std::function<void()> action);
    void Confirm();
    void LoadTitle();
    void LoadMain();
    // Freezes play for `time` seconds of unscaled time; a stop already running is not lengthened.
    void StopTime(float time);
    // Plays on at `timeScale` for `seconds` of unscaled time, not counting a pause (the ship's
    // loss). Part of play: the time scale decides every step, so replays keep it. A second
    // slow-down while one runs takes the later end and the new scale.
    void SlowDown(float timeScale, float seconds);
    // The time scale of play when it is not paused: 1, or the slow-down's while one runs.
    float PlayTimeScale() const { return slowDownRemaining > 0 ? slowDownScale : 1; }
    void SavePlayData();
    void SaveHighScore();
    // The program is closed mid-run (the window, Ctrl+C, SIGTERM): the run is given up as a
    // quit from the pause menu gives it up. Nothing once this scene's end has been entered.
    void RunInterrupted();

private:
    void SetUp();
    // The run's replay: it begins at a new run's set-up (`clockSeed` is the clock value a
    // fresh seed was drawn from) and ends with its game over, final clear, quit or restart.
    void BeginReplay(std::optional<int32_t> clockSeed);
    // `ending`: "GameOver", "Cleared" or "GivenUp", with the score and stage, for its header.
    void EndReplay(std::string_view ending);
    // A stage begins: a chapter of the replay, and the loadout practice of it starts with.
    void MarkStage();
    // At the end of a run of Normal or Hard that counts: the stages it entered, for practice.
    void EnterPracticeStages();
    // At the run's game over, final clear or quit: the multiplier the HUD last showed, for the
    // result.
    void KeepLastMultipliar();
    engine::Sequence StopTimeSequence(float time);
    engine::Sequence SlowDownSequence();
    // The parts of SavePlayData and SaveHighScore that change the save record (true when the
    // record changed), and the one write of the file.
    bool EnterPlayData();
    // A run given up: its play time and the power-ups it found count, the rest does not.
    void EnterGivenUpRun();
    bool EnterHighScore();
    void SaveRecord();
    // The run enters statistics, rankings and the games service (not an author's run).
    bool RunCounts() const;
    void ReportAchievement(const std::string& key);

    // What the controller asks of the ship and of managers that may be absent
    // (game_manager_links.cpp); each does nothing for a missing reference.
    enum class Fade { Play, Paused };
    // Covers the screen over `seconds` (scaled, or unscaled time) and then runs `then`.
    void CoverScreen(Fade panel, float seconds, bool unscaled, std::function<void()> then);
    engine::Sequence CoverScreenSequence(Fade panel, float seconds, bool unscaled,
                                         std::function<void()> then);
    void HidePlayer();
    void FillPowerUpPool();
    // A practice's loadout into the run, as if taken in this order: ids the catalogue lacks,
    // or past a power-up's levels, are left out.
    void GiveLoadout(const std::vector<std::string>& ids);
    void ChooseShip();
    void GiveStartingEquipment();
    void StartStageGenerator();
    void RevivePlayer();
    void ReapplyPowerUps();
    void PlayBGM(int32_t index);
    void StopBGM(float seconds);
    void PauseBGM();
    void ResumeBGM();
    void SelectFirstButton(State forState);
    void ClearWidgetFocus();
    engine::Sequence ChangeStage(int32_t from, int32_t to, float seconds);

    float timer = 0;  // scaled seconds since this controller's first frame
    float slowDownScale = 1;
    float slowDownRemaining = 0;  // unscaled seconds of slow-down left; 0 none
    std::function<void()> confirmAction;
    // A clear or game over of this scene has entered its time, coins and power-ups into the
    // save record; and the run's ranking entry. Each is entered once, whichever comes first.
    bool playDataEntered = false, rankingEntered = false;
};

}  // namespace game
