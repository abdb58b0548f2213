// The enemies and bosses as authored: Hard sets that change every enemy's and boss's pattern,
// not only its hit points, and every stage's kinds heard with sounds of their own. Then the
// late stages' shape: stage 5 and the extra stage as their design asks (areas, the item area,
// the boss and its waves).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/scene.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/look_at_player.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/shooter.h"
#include "tests/game/game_content.h"

namespace {

using game::BossController;
using game::NormalEnemy;
using game::Shooter;
using Guns = std::vector<engine::Ref<Shooter>>;

class EnemyKinds : public ::testing::Test, protected GameContent {
protected:
    void SetUp() override { loadContent(world); }

    // Every section any stage area clones, each once.
    std::vector<const game::Stage*> Sections() {
        std::set<const game::Stage*> seen;
        std::vector<const game::Stage*> sections;
        for (const game::StageArea* area : assets.all<game::StageArea>())
            for (const auto& section : area->stageTemplates)
                if (section && seen.insert(section.get()).second) sections.push_back(section.get());
        return sections;
    }
    // What a gun fires, as a player sees it: the bullet, the fan, the lines, the bursts, the
    // pace and speed, and whether it aims or turns.
    using Pattern = std::tuple<int, int, int, float, int, int, float, float, float, float, bool, bool, float>;
    static Pattern PatternOf(const Shooter& gun) {
        const engine::Entity& e = gun.entity();
        const auto* turn = e.getComponent<game::RotateManager>();
        return {static_cast<int>(gun.bulletType),
                static_cast<int>(gun.bulletMoveType),
                gun.numOfShots,
                gun.spreadAngle,
                gun.line,
                gun.burstTimes,
                gun.burstCycle,
                gun.cycle,
                gun.shotPower,
                gun.range,
                e.getComponent<game::LookAtPlayer>() != nullptr,
                turn != nullptr,
                turn ? turn->cycle : 0.0f};
    }
    static std::multiset<Pattern> PatternsOf(const Guns& guns) {
        std::multiset<Pattern> out;
        for (const auto& gun : guns)
            if (gun) out.insert(PatternOf(*gun));
        return out;
    }
    // A normal set with guns needs a hard set with guns, and a different one.
    static void ExpectHardDiffers(const Guns& normal, const Guns& hard, const std::string& what) {
        if (normal.empty() && hard.empty()) return;
        EXPECT_FALSE(hard.empty()) << what << ": no hard set";
        EXPECT_NE(PatternsOf(normal), PatternsOf(hard)) << what << ": the hard set fires as the normal one";
    }

    engine::World world;
};

// Every stage's kinds with their bosses: each hull and every gun names a sound of its own (the
// scene's plain ones stand in only for content that names none).
TEST_F(EnemyKinds, EveryStagesKindsHaveTheirOwnHitDeathAndGunSounds) {
    const char* kinds[] = {
        "scout",           "drifter",     "fan",       "hover",           "sweeper_left",  "sweeper_right",
        "diver",           "turret",      "carrier",   "boss_frigate",    "rock_turret",   "rock_spinner",
        "boss_mining_rig", "ring_caster", "gunship",   "boss_nebula_eye", "laser_gunship", "line_destroyer",
        "boss_flagship",   "lancer",      "orb_layer", "shade",           "boss_core",     "boss_unknown"};
    for (const char* id : kinds) {
        SCOPED_TRACE(id);
        const engine::Entity* kind = content->findTemplate(id);
        ASSERT_NE(kind, nullptr);
        const auto hulls = kind->getComponentsInChildren<game::Aircraft>(true);
        EXPECT_FALSE(hulls.empty());
        for (const game::Aircraft* hull : hulls) {
            EXPECT_NE(hull->damageSound, nullptr) << hull->entity().name() << ": its hit";
            EXPECT_NE(hull->dieSound, nullptr) << hull->entity().name() << ": its death";
        }
        for (const Shooter* gun : kind->getComponentsInChildren<Shooter>(true))
            EXPECT_NE(gun->shotSound, nullptr)
                << gun->entity().transform().parent()->entity().name() << "/" << gun->entity().name();
    }
}

TEST_F(EnemyKinds, HardSetsFireOtherPatternsThanTheNormalOnes) {
    for (const game::Stage* section : Sections()) {
        SCOPED_TRACE(section->entity().name());
        // An enemy's three lists together (pattern, coming into view, shoot-back).
        for (const NormalEnemy* enemy : section->entity().getComponentsInChildren<NormalEnemy>(true)) {
            auto all = [](const NormalEnemy::Shooters& set) {
                Guns guns = set.shooters;
                guns.insert(guns.end(), set.shooters_onVisible.begin(), set.shooters_onVisible.end());
                guns.insert(guns.end(), set.shooters_shootBack.begin(), set.shooters_shootBack.end());
                return guns;
            };
            ExpectHardDiffers(all(enemy->shooters), all(enemy->shooters_hard), enemy->entity().name());
        }
        for (const BossController* boss : section->entity().getComponentsInChildren<BossController>(true)) {
            const std::string name = boss->entity().name();
            for (size_t k = 0; k < boss->waves.size(); ++k)
                ExpectHardDiffers(boss->waves[k].shooters, boss->waves[k].shooters_hard,
                                  name + " wave " + std::to_string(k + 1));
            ExpectHardDiffers(boss->shooters_always, boss->shooters_always_hard, name + " (always)");
            ExpectHardDiffers(boss->shooters_berserk, boss->shooters_berserk_hard, name + " (berserk)");
        }
    }
}

// The rule catches what it should: a hard set that only repeats the normal guns.
TEST_F(EnemyKinds, AHardSetOfTheSameGunsIsCaught) {
    engine::Entity& enemy = world.createEntity("copycat");
    engine::Entity& a = world.createEntity("Gun", &enemy.transform());
    engine::Entity& b = world.createEntity("Gun Hard", &enemy.transform());
    Shooter& gun = a.addComponent<Shooter>();
    Shooter& same = b.addComponent<Shooter>();
    gun.numOfShots = same.numOfShots = 3;
    EXPECT_EQ(PatternsOf({&gun}), PatternsOf({&same}));
    same.burstTimes = 2;  // aimed bursts: another pattern
    EXPECT_NE(PatternsOf({&gun}), PatternsOf({&same}));
}

// Stage 5 and the extra stage, as the design's stage and boss tables give them.
TEST_F(EnemyKinds, StageFiveAndTheVoidHaveTheirAreasAndTheirBosses) {
    struct Row {
        const char* generator;
        BossController::WaveType waveType;
        size_t waves;
        size_t parts;
        bool hiddenWhileParts;
        size_t bombs;  // waves that end with a bomb
    };
    const Row rows[] = {
        {"stage_generator_5", BossController::WaveType::PartDestruction, 3, 6, true, 1},
        {"stage_generator_6", BossController::WaveType::RemainingHP, 5, 4, false, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.generator);
        engine::Entity* root = content->findTemplate(row.generator);
        ASSERT_NE(root, nullptr);
        const auto* generator = root->getComponent<game::StageGenerator>();
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->waves, 10);
        EXPECT_GE(generator->stageAreas.size(), 12u);
        for (const game::StageArea* area : generator->stageAreas) {
            ASSERT_FALSE(area->waitEnemies) << area->areaName << ": its length is its clock's";
            const float seconds = area->startDelay +
                                  area->cycle * static_cast<float>(area->stageTemplates.size()) +
                                  area->endDelay;
            EXPECT_GE(seconds, 8) << area->areaName;
            EXPECT_LE(seconds, 25) << area->areaName;
        }
        ASSERT_NE(generator->stageArea_item, nullptr);
        bool carrier = false;
        for (const auto& section : generator->stageArea_item->stageTemplates)
            for (const NormalEnemy* enemy : section->entity().getComponentsInChildren<NormalEnemy>(true))
                carrier = carrier || static_cast<bool>(enemy->powerUpSelectorTemplate);
        EXPECT_TRUE(carrier) << "the item area brings a carrier with its choice";

        ASSERT_EQ(generator->stageAreas_boss.size(), 1u);
        const auto& bossSection = generator->stageAreas_boss.front()->stageTemplates.front();
        const auto* boss = bossSection->entity().getComponentInChildren<BossController>(true);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->waveType, row.waveType);
        EXPECT_EQ(boss->waves.size(), row.waves);
        EXPECT_EQ(boss->invisibleWhileChildrenLive, row.hiddenWhileParts);
        const auto* hull = boss->entity().getComponent<game::Aircraft>();
        ASSERT_NE(hull, nullptr);
        EXPECT_EQ(hull->childAircrafts.size(), row.parts);
        for (const auto& part : hull->childAircrafts) {
            ASSERT_TRUE(part);
            const auto* partEnemy = part->entity().getComponent<NormalEnemy>();
            ASSERT_NE(partEnemy, nullptr) << part->entity().name();
            EXPECT_TRUE(partEnemy->dontResetParent && partEnemy->dontDestroyOnInvisible)
                << part->entity().name() << " stays on its boss";
        }
        EXPECT_EQ(std::count_if(boss->waves.begin(), boss->waves.end(),
                                [](const BossController::Wave& w) { return w.useBombOnWaveEnded; }),
                  static_cast<long>(row.bombs));
        EXPECT_TRUE(boss->powerUpSelectorTemplate) << "it leaves a power-up choice";
    }
}

}  // namespace
