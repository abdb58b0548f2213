// Every stage the main scene declares, flown by the bot in Normal and in Hard: it loads (every
// reference of the content resolves, or the program refuses to start), its areas come one after
// another up to the boss in the last one, and the bot shoots the boss down before its time
// limit would. A stage that cannot be finished fails here. The ship takes no hits
// (--invulnerable), so what is tested is the stage, not the pilot's luck.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/content/content.h"
#include "engine/io/files.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/projectiles/aircraft.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_generator.h"
#include "tests/play/run_game.h"

namespace {

// The stages the main scene lists (its run controller's generators, by stage index).
int DeclaredStages() {
    const std::string file = std::string(QV_SOURCE_DIR) + "/content/scenes/Main.json";
    const std::optional<std::string> text = engine::readWholeFile(file);
    if (!text) return 0;
    const engine::Json scene = engine::parseContentJson(*text, file);
    for (const engine::Json& entity : scene.at("entities"))
        for (const engine::Json& component : entity.value("components", engine::Json::array()))
            if (component.value("type", "") == "GameManager")
                return static_cast<int>(component.value("stageGenerators", engine::Json::array()).size());
    return 0;
}

struct StageCase {
    int stage;  // as the player counts them, from 1
    const char* mode;
};

std::vector<StageCase> Cases() {
    std::vector<StageCase> cases;
    for (int stage = 1; stage <= DeclaredStages(); ++stage)
        for (const char* mode : {"Normal", "Hard"}) cases.push_back({stage, mode});
    return cases;
}

class EveryStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(EveryStage, TheBotReachesTheBossInTheLastAreaAndShootsItDown) {
    const StageCase c = GetParam();
    setenv("GALLIUM_NOOP", "true", 1);  // nothing here looks at a picture
    game::Session session;
    const engine::AppDefinition definition = game::GameDefinition(session);
    engine::OptionsResult parsed = engine::parseOptions(
        {"--headless", "--scene", "Main", "--bot", "--invulnerable", "--stage", std::to_string(c.stage), "--mode",
         c.mode, "--seed", std::to_string(1000 + c.stage), "--data-dir", freshDataDir()},
        definition.options);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    engine::Application app(definition, parsed.options, std::string(QV_BINARY_DIR) + "/quorvane");

    int lastArea = -1, areaAtBoss = -1, areas = 0;
    bool bossSeen = false;
    float bossClock = 0, bossTime = 0;  // its fight clock and time limit, as last seen alive
    // A stage is a few minutes; a boss has 100 s or so to live.
    const long limit = 60L * 60 * 10;
    long frame = 0;
    for (; frame < limit && !(session.activeRunData && session.activeRunData->stagesCleared); ++frame) {
        app.frame();
        game::GameManager* gm = game::GameManager::FindGameManager(app.world());
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(session.stageIndex, c.stage - 1);
        const game::StageGenerator* stage = gm->stageGenerator();
        ASSERT_NE(stage, nullptr) << "no generator for stage " << c.stage;
        areas = stage->waves;
        if (stage->waveCounter > 0) lastArea = stage->waveCounter - 1;
        for (game::Aircraft* enemy : stage->GetAllEnemies())
            if (const auto* boss = enemy->entity().getComponent<game::BossController>()) {
                if (!bossSeen) areaAtBoss = lastArea;
                bossSeen = true;
                if (enemy->Alive) {
                    bossClock = boss->counter2;
                    bossTime = boss->time;
                }
            }
    }
    ASSERT_TRUE(bossSeen) << "the bot never reached the boss; it was in area " << lastArea << " of " << areas;
    EXPECT_EQ(areaAtBoss, areas - 1) << "the boss comes in the stage's last area";
    ASSERT_TRUE(session.activeRunData);
    EXPECT_EQ(session.activeRunData->stagesCleared, 1) << "not cleared in " << frame / 60 << " s of play";
    EXPECT_LT(bossClock, bossTime - 0.5f) << "shot down, not ended by its time limit";
    EXPECT_EQ(session.activeRunData->stock, 2);
    RecordProperty("seconds", static_cast<int>(frame / 60));
}

INSTANTIATE_TEST_SUITE_P(Content, EveryStage, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             return "Stage" + std::to_string(info.param.stage) + info.param.mode;
                         });

}  // namespace
