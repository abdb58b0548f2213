// Stages 2 to 4 as authored: each has its areas, its place name and a named boss of the kind
// its design asks for, brings the enemy kinds it introduces, and stage 4 is where the lasers and
// the enemies' homing lasers are fired, in Normal and in Hard.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/enemies/boss_controller.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/laser.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/shooter.h"
#include "tests/game/game_content.h"

namespace {

using game::BossController;
using game::NormalEnemy;
using game::Shooter;
using Guns = std::vector<engine::Ref<Shooter>>;

// Reads the authored templates without stepping a frame, so what is checked is the content itself
// and not how it plays. The content is loaded anew for each test.
class MiddleStages : public ::testing::Test, protected GameContent {
protected:
    void SetUp() override { loadContent(world); }

    // Null means either that no template has this id or that its root carries no StageGenerator,
    // so callers assert the result before using it.
    const game::StageGenerator* Generator(const char* id) {
        engine::Entity* root = content->findTemplate(id);
        return root ? root->getComponent<game::StageGenerator>() : nullptr;
    }
    // Every section the stage's areas clone, the boss's included.
    static std::vector<const game::Stage*> Sections(const game::StageGenerator& generator) {
        // The set only answers whether a section was met before; the vector keeps the order of
        // first meeting. A section shared by several areas is therefore returned once, and the
        // order does not hang on pointer values.
        std::set<const game::Stage*> seen;
        std::vector<const game::Stage*> out;
        // A copy, so that adding the item and boss areas leaves the generator's own list as it
        // was. A null item area may go in, since the loop below skips null areas.
        std::vector<const game::StageArea*> areas = generator.stageAreas;
        areas.push_back(generator.stageArea_item);
        areas.insert(areas.end(), generator.stageAreas_boss.begin(), generator.stageAreas_boss.end());
        for (const game::StageArea* area : areas)
            if (area)
                for (const auto& section : area->stageTemplates)
                    if (section && seen.insert(section.get()).second) out.push_back(section.get());
        return out;
    }

    // As a member of the fixture, the world is destroyed before the GameContent base that loaded
    // into it.
    engine::World world;
};

TEST_F(MiddleStages, EachHasItsAreasPlaceKindsAndBoss) {
    struct Row {
        const char* generator;
        int waves;                       // ordinary areas drawn, the item area and the boss's
        std::vector<std::string> kinds;  // the enemies the stage introduces, by template id
        BossController::WaveType waveType;
        size_t bossWaves;
        BossController::MoveType moveType;
        // Counted from the child aircraft of the boss's hull.
        size_t parts;
    };
    const Row rows[] = {
        {"stage_generator_2",
         10,
         {"rock_turret", "rock_spinner"},
         BossController::WaveType::PartDestruction,
         2,
         BossController::MoveType::Normal,
         4},
        {"stage_generator_3",
         12,
         {"ring_caster", "gunship"},
         BossController::WaveType::TimeElapsed,
         3,
         BossController::MoveType::Static,
         4},
        {"stage_generator_4",
         11,
         {"laser_gunship", "line_destroyer"},
         BossController::WaveType::RemainingHP,
         4,
         BossController::MoveType::MoveFigure8,
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.generator);
        const game::StageGenerator* generator = Generator(row.generator);
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->waves, row.waves);
        EXPECT_GE(generator->stageAreas.size(), 12u);
        EXPECT_FALSE(generator->place.text_english.name.empty()) << "the caption's place";
        EXPECT_FALSE(generator->place.text_japanese.name.empty()) << "the caption's place";
        for (const game::StageArea* area : generator->stageAreas) {
            if (area->waitEnemies) continue;  // it lasts until its enemies are gone
            // The length by the clock: the start delay, one cycle for each section, then the end
            // delay. With delays of 1 s and 2 s, four sections and a cycle of 3 s, that is 1 + 12
            // + 2 = 15 s, inside the 8 to 25 s allowed.
            const float seconds = area->startDelay +
                                  area->cycle * static_cast<float>(area->stageTemplates.size()) +
                                  area->endDelay;
            EXPECT_GE(seconds, 8) << area->areaName;
            EXPECT_LE(seconds, 25) << area->areaName;
        }

        // Names are gathered over all the stage's sections first, so a kind may come in any one of
        // them, the item area's and the boss's included.
        std::set<std::string> met;
        for (const game::Stage* section : Sections(*generator))
            for (const NormalEnemy* enemy : section->entity().getComponentsInChildren<NormalEnemy>(true))
                met.insert(enemy->entity().name());
        // A formation names its enemies "<id> <n>"; a section's own child keeps the kind's name.
        for (const std::string& kind : row.kinds) {
            // The template's entity name may differ from its id, so a direct child is compared
            // with the name and a formation's enemy with the id.
            const engine::Entity* kindTemplate = content->findTemplate(kind);
            ASSERT_NE(kindTemplate, nullptr) << kind;
            bool comes = met.count(kindTemplate->name()) > 0;
            // rfind from position 0 tests for a prefix. For "gunship", "gunship 2" matches;
            // "laser_gunship 2" does not, as it starts otherwise, and the space keeps out longer
            // ids that merely begin with the same letters.
            for (const std::string& name : met) comes = comes || name.rfind(kind + " ", 0) == 0;
            EXPECT_TRUE(comes) << kind << " comes in the stage";
        }

        // Exactly one boss area; an assertion, because front() on an empty list would be
        // undefined.
        ASSERT_EQ(generator->stageAreas_boss.size(), 1u);
        const auto& bossSection = generator->stageAreas_boss.front()->stageTemplates.front();
        ASSERT_TRUE(bossSection);
        const auto* boss = bossSection->entity().getComponentInChildren<BossController>(true);
        ASSERT_NE(boss, nullptr);
        EXPECT_FALSE(boss->bossName.text_english.name.empty()) << "the HUD names the boss";
        EXPECT_FALSE(boss->bossName.text_japanese.name.empty()) << "the HUD names the boss";
        EXPECT_EQ(boss->waveType, row.waveType);
        EXPECT_EQ(boss->waves.size(), row.bossWaves);
        EXPECT_EQ(boss->moveType, row.moveType);
        const auto* hull = boss->entity().getComponent<game::Aircraft>();
        ASSERT_NE(hull, nullptr);
        EXPECT_EQ(hull->childAircrafts.size(), row.parts);
        EXPECT_TRUE(boss->powerUpSelectorTemplate) << "it leaves a power-up choice";
    }
}

// The laser beams and the enemies' homing lasers: stage 4's guns fire both, in either mode, from
// its ordinary kinds and from its boss.
TEST_F(MiddleStages, StageFourFiresLasersAndHomingLasersInBothModes) {
    const game::StageGenerator* generator = Generator("stage_generator_4");
    ASSERT_NE(generator, nullptr);
    // Flags are only ever raised, so one gun of each sort anywhere in a group is enough.
    struct Fired {
        bool beam = false, homing = false;
    };
    auto look = [](const Guns& guns, Fired& fired) {
        for (const auto& gun : guns) {
            if (!gun) continue;
            // A beam needs both the Laser component on the gun's entity and bullet Type6; either
            // one alone does not count. The homing laser is told by its bullet type only.
            fired.beam = fired.beam || (gun->entity().getComponent<game::Laser>() &&
                                        gun->bulletType == game::ObjectPool::BulletType::Type6);
            fired.homing = fired.homing || gun->bulletType == game::ObjectPool::BulletType::Type10;
        }
    };
    Fired enemiesNormal, enemiesHard, bossNormal, bossHard;
    for (const game::Stage* section : Sections(*generator)) {
        // Decides whom an enemy's guns are credited to: enemies that share a section with a boss
        // count as the boss's, so they cannot stand in for the ordinary kinds.
        const bool bossSection = section->entity().getComponentInChildren<BossController>(true) != nullptr;
        // Only the pattern and coming-into-view lists are looked at. A laser carried solely in the
        // shoot-back list would not satisfy the test.
        for (const NormalEnemy* enemy : section->entity().getComponentsInChildren<NormalEnemy>(true))
            for (const auto* set : {&enemy->shooters.shooters, &enemy->shooters.shooters_onVisible}) {
                look(*set, bossSection ? bossNormal : enemiesNormal);
            }
        // The Hard sets are judged by themselves, so a laser present only in the Normal set leaves
        // the Hard flags down.
        for (const NormalEnemy* enemy : section->entity().getComponentsInChildren<NormalEnemy>(true))
            for (const auto* set : {&enemy->shooters_hard.shooters, &enemy->shooters_hard.shooters_onVisible})
                look(*set, bossSection ? bossHard : enemiesHard);
        // Adds the guns of each wave to the flags the boss's section may already have raised. An
        // ordinary section has no BossController, so nothing happens here for it.
        for (const BossController* boss : section->entity().getComponentsInChildren<BossController>(true))
            for (const BossController::Wave& wave : boss->waves) {
                look(wave.shooters, bossNormal);
                look(wave.shooters_hard, bossHard);
            }
    }
    // Each pair holds a copy of its flags, so this table has to be built after the scan; built
    // earlier it would keep them all false.
    const std::pair<const char*, Fired> cases[] = {{"enemies, Normal", enemiesNormal},
                                                   {"enemies, Hard", enemiesHard},
                                                   {"flagship, Normal", bossNormal},
                                                   {"flagship, Hard", bossHard}};
    for (const auto& [what, fired] : cases) {
        EXPECT_TRUE(fired.beam) << what << ": a laser beam";
        EXPECT_TRUE(fired.homing) << what << ": a homing laser";
    }
}

}  // namespace
