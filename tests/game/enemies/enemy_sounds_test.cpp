// Every enemy and boss the stages bring is heard: its hull's hit and death and every gun it
// carries have a sound, its content's own or the scene's default.
#include <gtest/gtest.h>

#include <set>

#include "game/projectiles/aircraft.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage.h"
#include "game/presentation/audio_manager.h"
#include "game/projectiles/shooter.h"
#include "tests/game/content_world.h"

namespace {

class EnemySounds : public ContentWorld {};

TEST_F(EnemySounds, EverySectionOfEveryStageBringsEnemiesWithHitDeathAndGunSounds) {
    Load("Main");
    HoldTheStage();
    const game::AudioManager* audio = Controller().audioManager.get();
    ASSERT_NE(audio, nullptr);
    for (const engine::AudioClip* clip : {audio->enemyHitSound, audio->enemyDeathSound, audio->enemyShotSound,
                                          audio->bossAlarmSound, audio->cancelSound})
        EXPECT_NE(clip, nullptr) << "the scene's own sounds are set";
    std::set<const game::Stage*> sections;
    for (const game::StageArea* area : assets.all<game::StageArea>())
        for (const auto& section : area->stageTemplates)
            if (section) sections.insert(section.get());
    ASSERT_FALSE(sections.empty());
    for (const game::Stage* section : sections) {
        engine::Entity& clone = world.clone(section->entity(), engine::Vec3{0, 12, 0});
        SCOPED_TRACE(section->entity().name());
        // Taken before they start: enemies leave their section as they do.
        std::vector<engine::Ref<game::Aircraft>> hulls;
        std::vector<engine::Ref<game::Shooter>> guns;
        for (game::Aircraft* hull : clone.getComponentsInChildren<game::Aircraft>(true)) hulls.emplace_back(hull);
        for (game::Shooter* gun : clone.getComponentsInChildren<game::Shooter>(true)) guns.emplace_back(gun);
        EXPECT_FALSE(hulls.empty());
        Frame();  // the enemies start
        for (const auto& hull : hulls) {
            ASSERT_TRUE(hull);
            EXPECT_NE(hull->damageSound, nullptr) << hull->entity().name();
            EXPECT_NE(hull->dieSound, nullptr) << hull->entity().name();
        }
        for (const auto& gun : guns) {
            ASSERT_TRUE(gun);
            EXPECT_NE(gun->shotSound, nullptr) << gun->entity().name();
        }
        for (const auto& hull : hulls) world.destroy(hull->entity());
        world.destroy(clone);
        Frame();
    }
}

}  // namespace
