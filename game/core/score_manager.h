#pragma once
// The one way points reach the run's score, through the multiplier; also the coin value and
// the power-ups collected since the main scene was loaded, and the tally of the stage in play
// that its clear shows.
#include <cstdint>

#include "engine/scene/scene.h"

namespace game {

class GameManager;

class ScoreManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScoreManager";
    static void describe(engine::Fields<ScoreManager>&) {}

    float Multipliar = 1;  // no limits either way
    int32_t Coin = 0;      // value of the coins collected in this scene
    int32_t PowerUp = 0;   // power-ups taken in this scene

    // What the stage in play has brought so far, from its start (a reload, or Endless's next
    // stage in place). It only shows: the state hash leaves it out.
    struct StageTally {
        int64_t scoreAtStart = 0;  // the run's score when the stage began
        int32_t coinsAtStart = 0;  // Coin when the stage began
        int32_t enemiesDestroyed = 0;
        int32_t grazes = 0;
        bool cleared = false;  // its boss is down
        double clearedAt = 0;  // scaled clock time of the boss's death
    };
    StageTally tally;

    void onStarted() override;
    void hashState(engine::StateHash& hash) const override;

    // Adds a multiple of 10 to the run's score: the multiplier counts with one decimal, cut
    // down, and the product is cut down to tens (2.37 x 100 gives 230).
    void AddScore(int32_t value, bool applyMultipliar);
    void AddMultipliar(float value);
    void AddCoin(int32_t value) { Coin += value; }

    // The tally: a stage begins, an enemy goes down, a bullet is grazed, the boss goes down.
    void BeginStage();
    void CountEnemyDestroyed() { tally.enemiesDestroyed += 1; }
    void CountGraze() { tally.grazes += 1; }
    void StageCleared();
    // The run's score and the coin value gained since the stage began.
    int64_t StageScore() const;
    int32_t StageCoins() const { return Coin - tally.coinsAtStart; }

    // The points AddScore adds, in single precision as the game counts them.
    static int64_t PointsFor(int32_t value, bool applyMultipliar, float multipliar);

private:
    engine::Ref<GameManager> gameManager;
};

}  // namespace game
