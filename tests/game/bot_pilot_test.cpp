// The bot against homing lasers, in the real main scene with the stage held: a gun above the
// ship throws pairs of them out sideways, as the fleet's ships do, and they curve onto the
// ship. Flying straight on from where a laser heads now is no way to read one.
#include "game/bot_pilot.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/shooter.h"
#include "tests/game/content_world.h"

namespace {

class BotAgainstHomingLasers : public ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        Load("Main");
        HoldTheStage();
        Start();
        engine::Entity& e = world.createEntity("Launcher");
        e.transform().setPosition({0, 6, 0});
        e.transform().setRotation(180);
        launcher = &e.addComponent<game::Shooter>();
        launcher->bulletType = game::ObjectPool::BulletType::Type10;
        launcher->bulletMoveType = game::Bullet::MoveType::HomingLaser;
        launcher->spreadType = game::Shooter::SpreadType::Regular;
        launcher->numOfShots = 2;
        launcher->spreadAngle = 75;
        launcher->shotPower = 6;
        launcher->damage = 1;
        launcher->range = 3;
        launcher->targetTag = std::string(game::TagNames::Player);
    }
    // Frames flown by the bot, its events applied as the devices' would be.
    void Fly(int frames, int launchEvery) {
        for (int i = 0; i < frames && game::GameManager::FindGameManager(world); ++i) {
            if (i % launchEvery == 0) {
                launcher->Fire();
                for (game::Bullet* b : Controller().objectPool->ActiveBullets())
                    seekers += b->moveType == game::Bullet::MoveType::HomingLaser && b->homingTarget;
            }
            std::vector<engine::InputEvent> events;
            pilot.collect(i, events);
            devices.state().beginFrame();
            for (const auto& e : events) devices.state().apply(e);
            world.step(1.0f / 60.0f);
        }
    }
    // The ships in reserve and the one flying; none once the run is over.
    int ShipsLeft() {
        game::GameManager* gm = game::GameManager::FindGameManager(world);
        if (!gm || gm->state == game::GameManager::State::GameOver) return 0;
        return session.activeRunData->stock + (Ship().entity().activeInHierarchy() ? 1 : 0);
    }

    game::Shooter* launcher = nullptr;
    int seekers = 0;  // lasers seen in flight, homing on the ship, counted at each launch
    game::BotPilot pilot{world};
};

TEST_F(BotAgainstHomingLasers, ItSlipsPairAfterPairForHalfAMinute) {
    Fly(150, 1000);  // the revival's protection runs out first
    ASSERT_EQ(ShipsLeft(), 3);
    Fly(60 * 30, 75);  // 24 pairs
    EXPECT_GT(seekers, 40);
    EXPECT_EQ(ShipsLeft(), 3);
}

}  // namespace
