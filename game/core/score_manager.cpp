/*
 * Turns raw values into points for the run and keeps the current stage's tally as differences from
 * a snapshot. BeginStage() must run before the stage's score and coins are read, as both subtract
 * what it stored. Without a run in progress, points are dropped and the stage's score is 0.
 */
#include "game/core/score_manager.h"

#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"

namespace game {

void ScoreManager::onStarted() {
    gameManager = engine::Ref<GameManager>(GameManager::FindGameManager(world()));
}

int64_t ScoreManager::PointsFor(int32_t value, bool applyMultipliar, float multipliar) {
    float f = 1;
    // With 1.58 and a value of 250, the factor is cut to 1.5, the product is 375 and the result
    // 370.
    if (applyMultipliar) f = static_cast<float>(static_cast<int32_t>(multipliar * 10.0f)) * 0.1f;
    int32_t raw = static_cast<int32_t>(f * static_cast<float>(value));
    return static_cast<int64_t>(static_cast<int32_t>(static_cast<float>(raw) * 0.1f)) * 10;
}

void ScoreManager::AddScore(int32_t value, bool applyMultipliar) {
    if (RunData* run = Session::Of(world()).activeRunData.get())
        run->totalScore += PointsFor(value, applyMultipliar, Multipliar);
}

void ScoreManager::AddMultipliar(float value) {
    Multipliar += value;
    if (RunData* run = Session::Of(world()).activeRunData.get()) run->totalMultipliar += value;
}

void ScoreManager::BeginStage() {
    const RunData* run = Session::Of(world()).activeRunData.get();
    tally = StageTally{};
    tally.scoreAtStart = run ? run->totalScore : 0;
    tally.coinsAtStart = Coin;
}

void ScoreManager::StageCleared() {
    // A repeated call keeps the first clear's time.
    if (tally.cleared) return;
    tally.cleared = true;
    tally.clearedAt = world().clock().time;
}

int64_t ScoreManager::StageScore() const {
    const RunData* run = Session::Of(world()).activeRunData.get();
    return run ? run->totalScore - tally.scoreAtStart : 0;
}

void ScoreManager::hashState(engine::StateHash& hash) const {
    hash.add(Multipliar);
    hash.add(Coin);
    hash.add(PowerUp);
}

}  // namespace game
