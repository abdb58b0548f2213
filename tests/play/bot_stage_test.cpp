#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_generator.h"
#include "game/projectiles/aircraft.h"
#include "tests/play/run_game.h"

namespace {

// Nothing here looks at a picture: Mesa's no-op driver takes the drawing and skips the work,
// which is most of a headless frame under software GL.
void DrawNothing() {
    setenv("GALLIUM_NOOP", "true", 1);
}

// The real program, in this process, flown by the bot through stage 1.
TEST(BotStage, TheBotFliesStageOneToTheFrigateAndShootsItDown) {
    DrawNothing();
    game::Session session;
    const engine::AppDefinition definition = game::GameDefinition(session);
    engine::OptionsResult parsed = engine::parseOptions(
        {"--headless", "--scene", "Main", "--bot", "--seed", "271828", "--data-dir", freshDataDir()},
        definition.options);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    engine::Application app(definition, parsed.options, std::string(QV_BINARY_DIR) + "/quorvane");

    long bossFrom = -1;
    float bossClock = 0, bossTime = 0;  // its wave clock and time limit, as last seen
    int areaAtBoss = -1;
    // Stage 1 is about three minutes; the boss has 100 s per wave at most.
    for (long frame = 0;
         frame < 60 * 60 * 6 && !(session.activeRunData && session.activeRunData->stagesCleared); ++frame) {
        app.frame();
        game::GameManager* gm = game::GameManager::FindGameManager(app.world());
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->state, game::GameManager::State::GameOver)
            << "the bot lost its last ship at frame " << frame;
        const game::StageGenerator* stage = gm->stageGenerator();
        if (!stage) continue;
        for (game::Aircraft* enemy : stage->GetAllEnemies())
            if (const auto* boss = enemy->entity().getComponent<game::BossController>()) {
                if (bossFrom < 0) {
                    bossFrom = frame;
                    areaAtBoss = stage->waveCounter - 1;
                }
                bossClock = boss->counter2;
                bossTime = boss->time;
            }
    }
    ASSERT_GE(bossFrom, 0) << "the bot never reached the boss";
    EXPECT_EQ(areaAtBoss, 9) << "the boss comes in the stage's last area";
    ASSERT_TRUE(session.activeRunData);
    EXPECT_EQ(session.activeRunData->stagesCleared, 1);
    EXPECT_EQ(session.activeData.playData.bossesDefeated, 1);
    EXPECT_LT(bossClock, bossTime - 1) << "shot down, not ended by its time limit";
    const engine::Json summary = app.summary();
    EXPECT_EQ(summary["cleared"], 1);
    EXPECT_GT(summary["score"].get<int64_t>(), 100000);
}

// Through the program's command line: the summary's stage fields, and the same run twice.
TEST(BotStage, TheBotsRunIsTheSameEveryTimeAndTheSummaryFollowsTheStage) {
    DrawNothing();
    std::vector<std::string> args{"--headless", "--scene", "Main",   "--bot",
                                  "--frames",   "1500",    "--seed", "17"};
    GameRun first = runGame(args), second = runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json& s = first.summary;
    EXPECT_EQ(s["state"], "Playing");
    EXPECT_GE(s["area"].get<int>(), 1) << "25 s in: past the first area";
    EXPECT_TRUE(s["enemies"].is_number());
    EXPECT_TRUE(s["boss"].is_null());
    EXPECT_EQ(s["cleared"], 0);
    EXPECT_GT(s["score"].get<int64_t>(), 0) << "it shot something down";
    EXPECT_EQ(second.summary["hash"], s["hash"]);
    EXPECT_EQ(second.summary["score"], s["score"]);
}

}  // namespace
