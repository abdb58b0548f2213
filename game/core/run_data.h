#pragma once
// The record of the run in progress, or of the last finished one (the session's
// activeRunData). It outlives the reloads of the main scene and is read by the title scene
// to show the result; never saved.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/game_mode.h"

namespace game {

struct PowerUp;

class RunData {
public:
    // Taken in this run, in order, repeats included; applied again at every stage start.
    std::vector<const PowerUp*> collectedPowerUpList;
    // What may still be offered in this run.
    std::vector<const PowerUp*> powerUpPool;
    int64_t totalScore = 0;
    // Sum of every multiplier gain of the run; a stage change does not reset it.
    float totalMultipliar = 0;
    // The multiplier as the HUD showed it when the run ended (each stage's starts at 1): what
    // the result shows.
    float lastMultipliar = 1;
    int32_t stock = 2;  // spare ships
    int32_t seed = 0;
    int32_t playerType = 0;  // ship index, 0 to 6
    int32_t reachStage = 0;  // stage index at which the run ended
    bool isCleared = false;
    int32_t stagesCleared = 0;  // stage clears in this run, the summary line's "cleared"
    GameMode gameMode = GameMode::Normal;
    bool customizedGame = false;
    // An author's run: begun past the first stage (--stage), or with a ship that takes no hits
    // (--invulnerable).
    int32_t firstStage = 0;
    bool invulnerable = false;
    // Given up (quit from the pause menu, or the program closed mid-run): no score is posted
    // for it, and it enters no ranking.
    bool quit = false;
    // Stage practice: the stage `firstStage` alone, from a loadout; it counts for nothing.
    bool practice = false;
    // A daily run's date ("YYYYMMDD"): ranked on that day's board only. Empty for others.
    std::string daily;
    // The run's replay in replays/ ("NAME.qvr"), named when the run began; empty when none
    // is recorded (a second program on the data folder, a replay playing).
    std::string replayName;
    // The ids of the power-ups taken when each stage began, by stage index, for practice.
    std::map<int32_t, std::vector<std::string>> powerUpsAtStageStart;
    // Percent of the usual speed the run plays at: below 100 only for practice and custom
    // games (Session::RunGameSpeed), and such a run is never ranked.
    int32_t gameSpeed = 100;

    // False for an author's run or a stage practice, which enter no statistics, ranking,
    // unlock, achievement or games service, and save nothing.
    bool CountsForRecords() const { return firstStage == 0 && !invulnerable && !practice; }
    // Enters the local ranking and the games service's leaderboards: counted, not a custom
    // game, at the usual speed. A daily run of these is ranked on its day's board alone.
    bool IsRanked() const { return CountsForRecords() && !customizedGame && gameSpeed == 100; }
};

}  // namespace game
