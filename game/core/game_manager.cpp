/*
 * Drives a run from its set-up to its end. SetUp() begins a new run or carries on the present one
 * after a scene reload, and the start input leads through StartStage() into play. ClearStage()
 * saves and reloads the main scene for the next stage, returns to the title after the last, or in
 * Endless mode changes stage in place; GameOver() saves and returns to the title. The run's data
 * and the save record outlive the scene, so each step enters its results there before the scene is
 * left.
 */
#include "game/core/game_manager.h"

#include <algorithm>

#include "game/core/run_data.h"
#include "game/core/run_input.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/persistence/save_data.h"
#include "game/player/player_controller.h"
#include "game/projectiles/object_pool.h"
#include "game/persistence/save_data_manager.h"
#include "game/powerups/power_up.h"
#include "game/services/leader_board_manager.h"
#include "game/title/title_manager.h"

namespace game {

namespace {

using IDs = LeaderBoardManager::IDs;

// The achievement of a cleared stage; none for the extra stage outside Hard mode.
std::string StageAchievement(int32_t index, GameMode mode) {
    switch (index) {
        case 0:
            return IDs::achievement_stage1;
        case 1:
            return IDs::achievement_stage2;
        case 2:
            return IDs::achievement_stage3;
        case 3:
            return IDs::achievement_stage4;
        case 4:
            return IDs::achievement_stage5;
        case 5:
            return mode == GameMode::Hard ? IDs::achievement_secretBoss : std::string();
        default:
            return {};
    }
}

// An index without an achievement gives an empty key, which ReportAchievement() drops.
std::string ShipAchievement(int32_t playerType) {
    switch (playerType) {
        case 0:
            return IDs::achievement_typeA;
        case 1:
            return IDs::achievement_typeB;
        case 2:
            return IDs::achievement_typeC;
        case 3:
            return IDs::achievement_typeD;
        case 4:
            return IDs::achievement_typeE;
        case 5:
            return IDs::achievement_typeF;
        case 6:
            return IDs::achievement_unknown;
        default:
            return {};
    }
}

// Returns the list inside the save record itself, so changes to it are what the next save writes.
// Any mode but Hard and Endless shares the normal list.
std::vector<RankingData>& RankingOf(SaveData& save, GameMode mode) {
    switch (mode) {
        case GameMode::Hard:
            return save.rankingDataList_hard;
        case GameMode::Endless:
            return save.rankingDataList_endless;
        default:
            return save.rankingDataList_normal;
    }
}

constexpr size_t kRankingSize = 3;

}  // namespace

void GameManager::DebugOptions::describe(engine::Fields<DebugOptions>& f) {
    f.field("enableDebugMode", &DebugOptions::enableDebugMode);
    f.field("startStage", &DebugOptions::startStage);
    f.field("playerType", &DebugOptions::playerType);
    f.field("startLoop", &DebugOptions::startLoop);
    f.field("gameMode", &DebugOptions::gameMode);
}

void GameManager::describe(engine::Fields<GameManager>& f) {
    f.field("debugOptions", &GameManager::debugOptions);
    f.field("scoreManager", &GameManager::scoreManager);
    f.field("saveDataManager", &GameManager::saveDataManager);
    f.field("leaderboardManager", &GameManager::leaderboardManager);
    f.field("objectPool", &GameManager::objectPool);
    f.field("player", &GameManager::player);
}

GameManager* GameManager::FindGameManager(engine::World& world) {
    engine::Entity* controller = world.findWithTag(TagNames::GameController);
    return controller ? controller->getComponent<GameManager>() : nullptr;
}

StageGenerator* GameManager::stageGenerator() const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stageGenerators.size()) return nullptr;
    return stageGenerators[static_cast<size_t>(stageIndex)].get();
}

void GameManager::onCreated() {
    // A restart or quit from the pause menu leaves the scene with the time scale at 0, so the new
    // controller sets it back.
    world().clock().timeScale = 1;
    world().clock().targetFrameRate = 60;
    state = State::TapToStart;
    debugOptions.enableDebugMode = false;
}

void GameManager::onStarted() {
    SetUp();
}

void GameManager::SetUp() {
    // A reload between stages finds `init` set and the run data present, and so keeps the stage
    // index, loop and seed. Restart() clears `init` to get a new run.
    bool newRun = !init || !RunData::activeRunData;
    if (newRun) RunData::activeRunData = std::make_unique<RunData>();
    RunData& run = *RunData::activeRunData;
    // Copied at each set-up, reloads included, so the title's selection must not change while a
    // run goes on.
    run.playerType = TitleManager::selectedPlayer;
    run.gameMode = TitleManager::selectedGameMode;
    run.customizedGame = customizedGame;
    HidePlayer();
    if (newRun) {
        FillPowerUpPool();
        stageIndex = 0;
        GiveStartingEquipment();
        if (run.gameMode == GameMode::Endless) run.stock = 0;
        loop = 0;
        SaveData::activeData.playData.gamePlayedTimes += 1;
        // A seed of zero or more was chosen beforehand and is kept; a negative one asks for a
        // fresh draw.
        if (seed < 0) {
            engine::globalRandom().setSeed(static_cast<uint32_t>(ClockSeed()));
            seed = engine::globalRandom().range(100000, 1000000);
        }
        run.seed = seed;
        // Both dice start from the same seed but keep separate states, so the number of item draws
        // never changes what the stage die gives.
        dice_item = Dice(seed);
        dice_stage = Dice(seed);
        run.isCleared = false;
    }
    init = true;
    world().clock().timeScale = 1;
}

void GameManager::onUpdate() {
    const engine::InputState& input = engine::input(world());
    bool pausePressed = RunInput::WasPauseButtonPressedThisFrame(input);
    switch (state) {
        case State::Playing:
            ClearWidgetFocus();
            if (pausePressed) Pause();
            break;
        case State::Paused:
            if (pausePressed) Resume();
            break;
        case State::TapToStart:
            if (RunInput::WasShotButtonPressedThisFrame(input) ||
                RunInput::WasStartKeyPressedThisFrame(input))
                StartStage();
            break;
        case State::GameOver:
        case State::Confirmation:
            break;
    }
    // Scaled time, so it stands still while a pause holds the time scale at 0. It does count the
    // wait for the start input.
    timer += world().clock().frameDeltaTime;
}

void GameManager::StartStage() {
    state = State::Playing;
    world().clock().timeScale = 1;
    StartStageGenerator();
    RevivePlayer();
    ReapplyPowerUps();
    PlayBGM(stageIndex);
}

void GameManager::ReportAchievement(const std::string& key) {
    if (key.empty() || !leaderboardManager) return;
    try {
        leaderboardManager->ReportProgress(key, 100);
    } catch (...) {
        // A failed report never stops the clear.
    }
}

void GameManager::ClearStage() {
    RunData* run = RunData::activeRunData.get();
    // Without run data there is no mode to decide by, so nothing is cleared.
    if (!run) return;
    if (run->gameMode == GameMode::Endless) {
        startSequence("TransitionNextStage", TransitionNextStage());
        return;
    }
    ReportAchievement(StageAchievement(stageIndex, run->gameMode));
    StopBGM(2);
    auto nextStage = [this] {
        stageIndex += 1;
        // The index moves on before the reload, since SetUp() keeps it for a run in progress. If
        // the ship was lost while the screen was being covered, GameOver() has its own way to the
        // title, and the main scene must not load over it.
        if (state != State::GameOver) LoadMain();
    };
    std::function<void()> next = nextStage;
    // This case must come before the next one. In Hard mode index 4 leads on to the extra stage at
    // index 5; in Normal mode index 4 falls through to the final clear, as index 5 does in Hard.
    if (run->gameMode == GameMode::Hard && stageIndex == 4) {
        SavePlayData();
    } else if (stageIndex > 3) {
        // Counted before SavePlayData(), so that the same write holds it.
        SaveData::activeData.playData.gameClearedTimes += 1;
        SavePlayData();
        SaveHighScore();
        ReportAchievement(ShipAchievement(run->playerType));
        run->isCleared = true;
        run->reachStage = stageIndex;
        next = [this] { LoadTitle(); };
    } else {
        SavePlayData();
    }
    CoverScreen(Fade::Play, 4.5f, false, std::move(next));
    StopBGM(4.5f);
}

engine::Sequence GameManager::TransitionNextStage() {
    // The first loop ends after index 4, later ones after index 5: with `loop` at 0, stage 4 is
    // followed by stage 0 and `loop` becomes 1, and from then on 4 leads to 5 and 5 to 0.
    int32_t last = loop == 0 ? 4 : 5;
    int32_t next = stageIndex + 1;
    if (stageIndex == last) {
        next = 0;
        loop += 1;
    }
    StopBGM(2);
    co_await engine::Seconds(1);
    co_await ChangeStage(stageIndex, next, 1);
    // Set only once the change has finished, so until then stageGenerator() still answers with the
    // old stage. The generator and the music below depend on the new index.
    stageIndex = next;
    if (scoreManager) scoreManager->Multipliar = 1;
    StartStageGenerator();
    PlayBGM(stageIndex);
}

void GameManager::GameOver() {
    // Set first, because a clear already covering the screen checks this state before it loads the
    // main scene.
    state = State::GameOver;
    if (RunData* run = RunData::activeRunData.get()) run->reachStage = stageIndex;
    SavePlayData();
    SaveHighScore();
    StopBGM(6);
    CoverScreen(Fade::Play, 8, false, [this] { LoadTitle(); });
}

void GameManager::Pause() {
    // Two or more touches do not pause, and a lost run cannot be paused, whichever caller asks.
    if (RunInput::TouchCount(engine::input(world())) >= 2 || state == State::GameOver) return;
    state = State::Paused;
    // Scaled time stops here, so whatever must go on during the pause has to use unscaled time.
    world().clock().timeScale = 0;
    PauseBGM();
    SelectFirstButton(State::Paused);
}

void GameManager::Resume() {
    state = State::Playing;
    world().clock().timeScale = 1;
    ResumeBGM();
}

void GameManager::Quit() {
    // The cover runs in unscaled time: from the pause menu the time scale is still 0, and a scaled
    // cover would never end to load the title.
    OpenConfirmationPanel([this] { CoverScreen(Fade::Paused, 1, true, [this] { LoadTitle(); }); });
}

void GameManager::Restart() {
    // The run is given up only once the restart is confirmed: declining and playing on must
    // not turn the next stage's reload into a new run.
    OpenConfirmationPanel([this] {
        init = false;
        if (!customizedGame) seed = -1;  // a custom game restarts with its seed
        CoverScreen(Fade::Paused, 1, true, [this] { LoadMain(); });
    });
}

void GameManager::OpenConfirmationPanel(std::function<void()> action) {
    // Held until Confirm() runs it; opening the panel for another action replaces it. The state
    // set next also keeps the pause button from resuming play.
    confirmAction = std::move(action);
    state = State::Confirmation;
    SelectFirstButton(State::Confirmation);
}

void GameManager::Confirm() {
    if (confirmAction) confirmAction();
}

void GameManager::LoadTitle() {
    world().loadScene("Title");
}

void GameManager::LoadMain() {
    world().loadScene("Main");
}

void GameManager::StopTime(float time) {
    startSequence(StopTimeSequence(time));
}

engine::Sequence GameManager::StopTimeSequence(float time) {
    // A second stop returns at once and leaves the flag to the first, so a 2 second stop asked for
    // 1 second into a 3 second one still ends at 3.
    if (stopTime) co_return;
    stopTime = true;
    co_await engine::UnscaledSeconds(time);
    stopTime = false;
}

void GameManager::SavePlayData() {
    PlayData& play = SaveData::activeData.playData;
    // Without a score manager the play time is still entered and saved.
    if (ScoreManager* score = scoreManager.get()) {
        play.itemsCollected += score->Coin;
        play.powerUpsCollected += score->PowerUp;
    }
    // Whole seconds only: a timer at 83.7 adds 83. The timer starts again with each scene's
    // controller, so saving once per cleared stage adds that stage's time alone.
    play.playTime.Add(0, 0, static_cast<int32_t>(timer));
    if (saveDataManager) saveDataManager->Save();
}

void GameManager::SaveHighScore() {
    RunData* run = RunData::activeRunData.get();
    // A customized game never enters the rankings.
    if (customizedGame || !run) return;
    std::vector<RankingData>& list = RankingOf(SaveData::activeData, run->gameMode);
    // The title pads every list to three; a main scene started without it compares against
    // the same placeholders rather than reading past the end.
    while (list.size() < kRankingSize) list.push_back(RankingData());
    // The list is kept sorted from the highest score, so its third entry is the one to beat; a
    // score equal to it does not enter.
    if (run->totalScore > list[kRankingSize - 1].score) {
        RankingData entry;
        entry.score = run->totalScore;
        entry.seed = seed;
        // The entry keeps ids instead of pointers, so it does not depend on the power-up objects
        // after the run.
        for (const PowerUp* p : run->collectedPowerUpList)
            if (p) entry.powerUps.push_back(p->id);
        entry.playerType = run->playerType;
        list.push_back(std::move(entry));
        // The new entry is last and the sort is stable, so it ranks below an equal older score:
        // 500 added to 900, 500, 300 gives 900, old 500, new 500, and 300 is cut off.
        std::stable_sort(list.begin(), list.end(),
                         [](const RankingData& a, const RankingData& b) { return a.score > b.score; });
        list.resize(kRankingSize);
    }
    if (saveDataManager) saveDataManager->Save();
}

}  // namespace game
