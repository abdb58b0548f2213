#include "game/core/game_manager.h"

#include <algorithm>
#include <ctime>

#include "engine/app/replay.h"
#include "engine/scene/state_hash.h"

#include "game/core/daily_run.h"
#include "game/core/power_up.h"
#include "game/core/run_data.h"
#include "game/core/save_data_manager.h"
#include "game/core/scene_names.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/enemies/stage_generator.h"
#include "game/hud/ui_manager.h"
#include "game/persistence/save_data.h"
#include "game/player/input_assistant.h"
#include "game/player/player_controller.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/object_pool.h"
#include "game/services/leader_board_manager.h"

namespace game {

namespace {

using IDs = LeaderBoardManager::IDs;

// The achievement of each cleared stage, by stage index; the extra stage's only in Hard mode.
const std::string* const kStageAchievements[] = {&IDs::achievement_stage1, &IDs::achievement_stage2,
                                                  &IDs::achievement_stage3, &IDs::achievement_stage4,
                                                  &IDs::achievement_stage5, &IDs::achievement_secretBoss};
// The achievement of a final clear, by the run's ship.
const std::string* const kShipAchievements[] = {&IDs::achievement_typeA, &IDs::achievement_typeB,
                                                 &IDs::achievement_typeC, &IDs::achievement_typeD,
                                                 &IDs::achievement_typeE, &IDs::achievement_typeF,
                                                 &IDs::achievement_unknown};
constexpr int32_t kExtraStage = 5;

// The entry at `index`, or none past either end.
template <size_t N>
std::string Entry(const std::string* const (&table)[N], int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? *table[index] : std::string();
}

std::string StageAchievement(int32_t index, GameMode mode) {
    if (index == kExtraStage && mode != GameMode::Hard) return {};
    return Entry(kStageAchievements, index);
}

std::string ShipAchievement(int32_t playerType) {
    return Entry(kShipAchievements, playerType);
}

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

// Entries of each mode's ranking: the length of the save file's ranking lists.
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
    f.field("audioManager", &GameManager::audioManager);
    f.field("scoreManager", &GameManager::scoreManager);
    f.field("cameraEffectManager", &GameManager::cameraEffectManager);
    f.field("saveDataManager", &GameManager::saveDataManager);
    f.field("uiManager", &GameManager::uiManager);
    f.field("leaderboardManager", &GameManager::leaderboardManager);
    f.field("playerSelectManager", &GameManager::playerSelectManager);
    f.field("powerUpManager", &GameManager::powerUpManager);
    f.field("objectPool", &GameManager::objectPool);
    f.field("stageGenerators", &GameManager::stageGenerators);
    f.field("player", &GameManager::player);
}

GameManager* GameManager::FindGameManager(engine::World& world) {
    engine::Entity* controller = world.findWithTag(TagNames::GameController);
    return controller ? controller->getComponent<GameManager>() : nullptr;
}

Session& GameManager::session() const {
    return Session::Of(world());
}

StageGenerator* GameManager::stageGenerator() const {
    const int32_t stageIndex = session().stageIndex;
    if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stageGenerators.size()) return nullptr;
    return stageGenerators[static_cast<size_t>(stageIndex)].get();
}

void GameManager::onCreated() {
    world().clock().timeScale = 1;
    world().clock().targetFrameRate = 60;
    state = State::TapToStart;
    debugOptions.enableDebugMode = false;
}

void GameManager::onStarted() {
    SetUp();
}

void GameManager::hashState(engine::StateHash& hash) const {
    hash.add(state);
    hash.add(stopTime);
    hash.add(timer);
    hash.add(static_cast<bool>(confirmAction));
    hash.add(playDataEntered);
    hash.add(rankingEntered);
    hash.add(slowDownScale);
    hash.add(slowDownRemaining);
}

void GameManager::SetUp() {
    Session& s = session();
    bool newRun = !s.init || !s.activeRunData;
    if (newRun) s.activeRunData = std::make_unique<RunData>();
    RunData& run = *s.activeRunData;
    run.playerType = s.selectedPlayer;
    run.gameMode = s.selectedGameMode;
    run.customizedGame = s.customizedGame;
    HidePlayer();
    if (newRun) {
        FillPowerUpPool();
        // An author's run may begin at a later stage; it counts for nothing. So does a
        // practice, which plays its stage from the loadout it was given.
        s.stageIndex = s.practice ? s.practice->stage : s.startStage;
        run.firstStage = s.stageIndex;
        run.invulnerable = s.invulnerable;
        run.practice = s.practice.has_value();
        if (s.practice && s.practice->bestLoadout) {
            const PracticeStage* best =
                s.practiceRecord.Find(static_cast<int32_t>(run.gameMode), s.practice->stage);
            s.practice->powerUps = best ? best->powerUps : std::vector<std::string>();
            s.practice->bestLoadout = false;
        }
        if (s.practice) GiveLoadout(s.practice->powerUps);
        // The daily run plays its date's seed, the same for everyone.
        run.daily = s.daily;
        if (!s.daily.empty()) s.seed = DailySeed(s.daily);
        ChooseShip();
        if (run.gameMode == GameMode::Endless) run.stock = 0;
        s.loop = 0;
        if (run.CountsForRecords()) AddToCounter(s.activeData.playData.gamePlayedTimes);
        engine::Random& global = world().random();
        std::optional<int32_t> clockSeed;
        if (s.seed < 0) {
            clockSeed = s.ClockSeed();
            global.setSeed(static_cast<uint32_t>(*clockSeed));
            s.seed = global.range(100000, 1000000);
        }
        run.seed = s.seed;
        s.dice_item = Dice(global, s.seed);
        s.dice_stage = Dice(global, s.seed);
        run.isCleared = false;
        run.gameSpeed = s.RunGameSpeed();
        BeginReplay(clockSeed);
    }
    // Every load, not only a new run's: the freshly loaded ship's guns start from the authored
    // status, and the stage start applies the run's power-ups again on top.
    GiveStartingEquipment();
    s.init = true;
    world().clock().timeScale = 1;
    world().clock().speed = static_cast<float>(run.gameSpeed) / 100;
}

void GameManager::BeginReplay(std::optional<int32_t> clockSeed) {
    auto* recorder = world().service<engine::ReplayRecorder>();
    if (!recorder) return;
    // Named for when the run began, in local time, and its seed.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    Session& s = session();
    std::string name =
        recorder->beginRun(std::string(date) + "-" + std::to_string(s.seed), s.ReplayHeader(clockSeed));
    if (s.activeRunData) s.activeRunData->replayName = std::move(name);
}

void GameManager::EndReplay(std::string_view ending) {
    auto* recorder = world().service<engine::ReplayRecorder>();
    const RunData* run = session().activeRunData.get();
    if (!recorder || !run) return;
    // What the replay list shows without playing it.
    recorder->endRun({{"ending", ending},
                      {"score", run->totalScore},
                      {"seed", run->seed},
                      {"stage", session().stageIndex},
                      {"loop", session().loop},
                      {"cleared", run->stagesCleared}});
}

void GameManager::KeepLastMultipliar() {
    RunData* run = session().activeRunData.get();
    if (run && scoreManager) run->lastMultipliar = scoreManager->Multipliar;
}

void GameManager::onUpdate() {
    const InputAssistant input(world());
    bool pausePressed = input.WasPauseButtonPressedThisFrame();
    switch (state) {
        case State::Playing:
            ClearWidgetFocus();
            if (pausePressed || input.WasPlayInterruptedThisFrame()) Pause();
            break;
        case State::Paused:
            if (pausePressed) Resume();
            break;
        case State::TapToStart:
            if (input.WasShotButtonPressedThisFrame() || input.WasStartKeyPressedThisFrame()) StartStage();
            break;
        case State::GameOver:
        case State::Confirmation:
            break;
    }
    timer += world().clock().frameDeltaTime;
}

void GameManager::StartStage() {
    state = State::Playing;
    world().clock().timeScale = 1;
    MarkStage();
    StartStageGenerator();
    RevivePlayer();
    ReapplyPowerUps();
    PlayBGM(session().stageIndex);
}

void GameManager::ReportAchievement(const std::string& key) {
    if (key.empty() || !leaderboardManager || !RunCounts()) return;
    try {
        leaderboardManager->ReportProgress(key, 100);
    } catch (...) {
        // A failed report never stops the clear.
    }
}

void GameManager::ClearStage() {
    Session& s = session();
    RunData* run = s.activeRunData.get();
    if (!run) return;
    const int32_t stageIndex = s.stageIndex;
    run->stagesCleared += 1;
    if (run->practice) {
        // A practice is its one stage: cleared, it ends, and counts for nothing.
        run->isCleared = true;
        run->reachStage = stageIndex;
        KeepLastMultipliar();
        EndReplay("Cleared");
        playDataEntered = rankingEntered = true;
        CoverScreen(Fade::Play, 4.5f, false, [this] { LoadTitle(); });
        StopBGM(4.5f);
        return;
    }
    if (run->gameMode == GameMode::Endless) {
        startSequence("TransitionNextStage", TransitionNextStage());
        return;
    }
    ReportAchievement(StageAchievement(stageIndex, run->gameMode));
    StopBGM(2);
    auto nextStage = [this] {
        session().stageIndex += 1;
        if (state != State::GameOver) LoadMain();
    };
    std::function<void()> next = nextStage;
    if (run->gameMode == GameMode::Hard && stageIndex == 4) {
        SavePlayData();
        playDataEntered = true;
    } else if (stageIndex > 3) {
        if (run->CountsForRecords()) AddToCounter(s.activeData.playData.gameClearedTimes);
        run->isCleared = true;
        run->reachStage = stageIndex;
        // The end of the run: its statistics, its ranking entry and its stages in one write.
        EnterPlayData();
        EnterHighScore();
        EnterPracticeStages();
        SaveRecord();
        playDataEntered = rankingEntered = true;
        ReportAchievement(ShipAchievement(run->playerType));
        KeepLastMultipliar();
        EndReplay("Cleared");
        next = [this] { LoadTitle(); };
    } else {
        SavePlayData();
        playDataEntered = true;
    }
    CoverScreen(Fade::Play, 4.5f, false, std::move(next));
    StopBGM(4.5f);
}

engine::Sequence GameManager::TransitionNextStage() {
    Session& s = session();
    int32_t last = s.loop == 0 ? 4 : 5;
    int32_t next = s.stageIndex + 1;
    // At or past it (an author's run may start at the extra stage in the first loop).
    if (s.stageIndex >= last) {
        next = 0;
        s.loop += 1;
    }
    StopBGM(2);
    co_await engine::Seconds(1);
    co_await ChangeStage(s.stageIndex, next, 1);
    s.stageIndex = next;
    if (scoreManager) scoreManager->Multipliar = 1;
    MarkStage();
    StartStageGenerator();
    PlayBGM(s.stageIndex);
}

void GameManager::MarkStage() {
    if (auto* recorder = world().service<engine::ReplayRecorder>()) recorder->mark();
    RunData* run = session().activeRunData.get();
    if (!run || session().loop > 0) return;
    // The loadout this stage began with, the first time it began in this run.
    std::vector<std::string> ids;
    for (const PowerUp* p : run->collectedPowerUpList)
        if (p) ids.push_back(p->id);
    run->powerUpsAtStageStart.try_emplace(session().stageIndex, std::move(ids));
}

void GameManager::EnterPracticeStages() {
    Session& s = session();
    const RunData* run = s.activeRunData.get();
    if (!run || !run->CountsForRecords() || run->customizedGame || run->gameMode == GameMode::Endless) return;
    for (const auto& [stage, ids] : run->powerUpsAtStageStart)
        s.practiceRecord.Enter(static_cast<int32_t>(run->gameMode), stage, run->totalScore, ids);
}

void GameManager::GameOver() {
    state = State::GameOver;
    if (RunData* run = session().activeRunData.get()) run->reachStage = session().stageIndex;
    KeepLastMultipliar();
    EndReplay("GameOver");
    // One write for the whole end of the run. A clear whose fade this game over cut short
    // has entered this scene's statistics (and at the final clear the ranking) already.
    bool entered = false;
    if (!playDataEntered) entered = EnterPlayData();
    if (!rankingEntered) {
        entered = EnterHighScore() || entered;
        EnterPracticeStages();
    }
    playDataEntered = rankingEntered = true;
    if (entered) SaveRecord();
    StopBGM(6);
    CoverScreen(Fade::Play, 8, false, [this] { LoadTitle(); });
}

void GameManager::Pause() {
    if (InputAssistant(world()).TouchCount() >= 2 || state == State::GameOver) return;
    state = State::Paused;
    world().clock().timeScale = 0;
    PauseBGM();
    SelectFirstButton(State::Paused);
}

void GameManager::Resume() {
    state = State::Playing;
    world().clock().timeScale = PlayTimeScale();
    ResumeBGM();
}

void GameManager::Quit() {
    OpenConfirmationPanel([this] {
        KeepLastMultipliar();
        EnterGivenUpRun();
        EndReplay("GivenUp");  // the run is given up here
        CoverScreen(Fade::Paused, 1, true, [this] { LoadTitle(); });
    });
}

void GameManager::Restart() {
    // The run is given up only once the restart is confirmed: declining and playing on must
    // not turn the next stage's reload into a new run.
    OpenConfirmationPanel([this] {
        Session& s = session();
        s.init = false;
        if (!s.customizedGame)
            s.seed = -1;  // a custom game restarts with its seed (a daily run with its date's)
        EndReplay("GivenUp");
        CoverScreen(Fade::Paused, 1, true, [this] { LoadMain(); });
    });
}

void GameManager::OpenConfirmationPanel(std::function<void()> action) {
    confirmAction = std::move(action);
    state = State::Confirmation;
    SelectFirstButton(State::Confirmation);
}

void GameManager::Confirm() {
    if (confirmAction) confirmAction();
}

void GameManager::LoadTitle() {
    world().loadScene(kTitleScene);
}

void GameManager::LoadMain() {
    world().loadScene(kMainScene);
}

void GameManager::StopTime(float time) {
    startSequence(StopTimeSequence(time));
}

engine::Sequence GameManager::StopTimeSequence(float time) {
    if (stopTime) co_return;
    stopTime = true;
    co_await engine::UnscaledSeconds(time);
    stopTime = false;
}

void GameManager::SlowDown(float timeScale, float seconds) {
    if (!(seconds > 0)) return;
    // A scale of 0 would read as the pause, which holds the slow-down: it would never end.
    slowDownScale = std::clamp(timeScale, 0.05f, 1.0f);
    slowDownRemaining = std::max(slowDownRemaining, seconds);
    if (world().clock().timeScale > 0) world().clock().timeScale = slowDownScale;
    if (!isSequenceRunning("SlowDown")) startSequence("SlowDown", SlowDownSequence());
}

engine::Sequence GameManager::SlowDownSequence() {
    engine::Clock& clock = world().clock();
    while (slowDownRemaining > 0) {
        co_await engine::NextFrame();
        // A pause (time scale 0) holds the slow-down where it is; Resume goes back to it.
        if (clock.timeScale > 0) {
            slowDownRemaining -= clock.unscaledDeltaTime;
            clock.timeScale = PlayTimeScale();
        }
    }
    slowDownRemaining = 0;
    if (clock.timeScale > 0) clock.timeScale = 1;
}

void GameManager::SavePlayData() {
    EnterPlayData();
    SaveRecord();
}

void GameManager::SaveHighScore() {
    const Session& s = session();
    if (s.customizedGame || !s.activeRunData) return;  // custom games never enter a ranking
    EnterHighScore();
    SaveRecord();
}

bool GameManager::RunCounts() const {
    const RunData* run = session().activeRunData.get();
    return run && run->CountsForRecords();
}

void GameManager::SaveRecord() {
    // An author's run writes nothing; what it changed in the record in memory goes with the
    // next scene's reload.
    if (saveDataManager && RunCounts()) saveDataManager->Save();
}

void GameManager::EnterGivenUpRun() {
    RunData* run = session().activeRunData.get();
    if (!run) return;
    // Given up also in the fade after a stage clear (whose statistics are in), but not once
    // its final clear has ranked it.
    if (!run->isCleared) run->quit = true;
    if (playDataEntered) {
        // The stages it reached count for practice all the same.
        if (!rankingEntered) {
            rankingEntered = true;
            EnterPracticeStages();
            SaveRecord();
        }
        return;
    }
    playDataEntered = rankingEntered = true;
    if (!RunCounts()) return;
    EnterPracticeStages();
    PlayData& play = session().activeData.playData;
    if (ScoreManager* score = scoreManager.get()) AddToCounter(play.powerUpsCollected, score->PowerUp);
    play.playTime.Add(0, 0, static_cast<int32_t>(timer));
    // The collection already holds what the run found: the record is written with it.
    SaveRecord();
}

void GameManager::RunInterrupted() {
    if (state == State::GameOver) return;
    EnterGivenUpRun();
    // Written as it stands when the program stops, with how it went so far.
    EndReplay("GivenUp");
}

bool GameManager::EnterPlayData() {
    if (!RunCounts()) return false;
    PlayData& play = session().activeData.playData;
    if (ScoreManager* score = scoreManager.get()) {
        AddToCounter(play.itemsCollected, score->Coin);
        AddToCounter(play.powerUpsCollected, score->PowerUp);
    }
    play.playTime.Add(0, 0, static_cast<int32_t>(timer));
    return true;
}

bool GameManager::EnterHighScore() {
    Session& s = session();
    RunData* run = s.activeRunData.get();
    if (s.customizedGame || !run || !run->IsRanked()) return false;
    // A daily run is ranked on its day's board alone (the title posts it there).
    if (!run->daily.empty()) return true;
    std::vector<RankingData>& list = RankingOf(s.activeData, run->gameMode);
    // The title pads every list to three; a main scene started without it compares against
    // the same placeholders rather than reading past the end.
    while (list.size() < kRankingSize) list.push_back(RankingData());
    if (run->totalScore > list[kRankingSize - 1].score) {
        RankingData entry;
        entry.score = run->totalScore;
        entry.seed = s.seed;
        for (const PowerUp* p : run->collectedPowerUpList)
            if (p) entry.powerUps.push_back(p->id);
        entry.playerType = run->playerType;
        entry.replayName = run->replayName;
        list.push_back(std::move(entry));
        std::stable_sort(list.begin(), list.end(),
                         [](const RankingData& a, const RankingData& b) { return a.score > b.score; });
        list.resize(kRankingSize);
    }
    return true;
}

}  // namespace game
