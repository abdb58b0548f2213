/*
 * Damages the hull of the fixture's ship directly and steps the world to see what a loss costs:
 * stock, time away, protection on return and, after the last ship, the end of the run. Each test
 * starts from the state left by SetUp, with the run in play and two spare ships. Nothing moves on
 * except through Frame, so delays are counted in physics steps, and many checks sit just before
 * and just after the step where a change is due. The last two tests cover what a held finger does
 * across a loss and how the lock-on picks, keeps and drops its target.
 */
#include "game/player/player_status_manager.h"
#include "tests/game/player/ship_fixture.h"

namespace {

using engine::InputEvent;
using engine::Vec2;

// Adding 0.5 rounds to the nearest step; the cast alone would lose one whenever the float quotient
// lands just under a whole number. 1.5 s gives 75 steps and 2 s gives 100.
int FramesFor(float seconds) {
    return static_cast<int>(seconds / ShipTest::kFrame + 0.5f);
}

TEST_F(ShipTest, ALostShipComesBackFromStockProtectedThenTheLastLossEndsTheRun) {
    ASSERT_TRUE(session.activeRunData);
    ASSERT_EQ(session.activeRunData->stock, 2);
    EXPECT_EQ(hull->damageResistance, 1);
    Place({2, 3});

    // The loss takes effect inside the call: ship and stock are checked before another frame runs.
    hull->Damage(5, false);
    EXPECT_FALSE(shipEntity->activeSelf());
    EXPECT_EQ(session.activeRunData->stock, 1);
    // After 74 steps the ship is still away and the 75th brings it back, which pins the delay to a
    // single step.
    Frames(FramesFor(1.5f) - 1);
    EXPECT_FALSE(shipEntity->activeSelf());
    Frame();
    ASSERT_TRUE(shipEntity->activeSelf());
    EXPECT_EQ(Position(), (Vec2{0, -7}));
    EXPECT_TRUE(hull->Alive);
    EXPECT_EQ(hull->HP, hull->maxHP);

    // Two seconds of protection: no collider, and no hit counts.
    EXPECT_TRUE(hull->isInvisible);
    EXPECT_FALSE(ship->GetCollider()->enabled());
    hull->Damage(5, false);
    EXPECT_TRUE(shipEntity->activeSelf());
    Frames(FramesFor(2) + 1);
    EXPECT_FALSE(hull->isInvisible);
    EXPECT_TRUE(ship->GetCollider()->enabled());

    hull->Damage(5, false);  // the second loss takes the last spare ship
    Frames(FramesFor(1.5f) + 1);
    EXPECT_EQ(session.activeRunData->stock, 0);
    ASSERT_TRUE(shipEntity->activeSelf());
    // The second return is protected too, so this wait must come first or the next hit would not
    // count.
    Frames(FramesFor(2) + 1);

    hull->Damage(5, false);  // the third ends the run 2 s later
    Frames(FramesFor(2) - 1);
    EXPECT_NE(controller->state, game::GameManager::State::GameOver);
    Frame();
    EXPECT_EQ(controller->state, game::GameManager::State::GameOver);
    // Twice the usual 1.5 s absence, so a ship still due to return would have done so by now.
    Frames(FramesFor(3));
    EXPECT_FALSE(shipEntity->activeSelf());
}

// No frame runs between the two calls, so the second meets a hull that is already dead. Stock goes
// from 2 to 1, not to 0.
TEST_F(ShipTest, TwoHitsInOneStepCostOneShip) {
    hull->Damage(1, false);
    hull->Damage(1, false);  // a second bullet of the same step reaches the dead hull
    EXPECT_EQ(session.activeRunData->stock, 1);
}

TEST_F(ShipTest, AnInvulnerableRunsShipTakesNoHits) {
    session.activeRunData->invulnerable = true;  // --invulnerable
    ship->Revive();
    Frames(FramesFor(2) + 1);  // past the revival's protection
    // Without this check the test could pass on the revival's protection alone, which also stops
    // hits.
    ASSERT_FALSE(hull->isInvisible);
    hull->Damage(5, false);
    EXPECT_TRUE(shipEntity->activeSelf());
    EXPECT_TRUE(hull->Alive);
    EXPECT_EQ(session.activeRunData->stock, 2);
}

TEST_F(ShipTest, AFingerHeldThroughTheLossKeepsControlWithoutAJump) {
    Frame({InputEvent::touchBegan(0, Pixels({0, 0}))});
    Frame({InputEvent::touchMoved(0, Pixels({1, 0}))});
    Frame();
    hull->Damage(1, false);
    // The finger wanders while the ship is away.
    Frame({InputEvent::touchMoved(0, Pixels({-2, 3}))});
    Frames(FramesFor(1.5f));
    ASSERT_TRUE(shipEntity->activeSelf());
    Frames(2);
    EXPECT_NEAR(Position().x, 0, 1e-4);
    EXPECT_NEAR(Position().y, -7, 1e-4);
    // One unit right of where the finger wandered to, not of where it was at the loss. The drag
    // covers 92 % of the way in a step, and only the second of the two frames moves the ship; two
    // moving steps would give 0.9936.
    Frame({InputEvent::touchMoved(0, Pixels({-1, 3}))});
    Frame();
    EXPECT_NEAR(Position().x, 0.92f, 1e-4);
    EXPECT_TRUE(ship->IsMouseUsed);
}

TEST_F(ShipTest, LockOnTakesTheFarthestVisibleEnemyInTheCorridorAndDropsItWithTheShot) {
    auto& status = shipEntity->addComponent<game::PlayerStatusManager>();
    status.playerStatus.lockOn = true;
    ship->playerStatusManager = &status;
    Place({0, -5});
    auto enemy = [this](const char* name, Vec2 at, const char* tag, bool invisible) {
        engine::Entity& e = world.createEntity(name);
        e.setTag(tag);
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec3(at, 0));
        e.addComponent<engine::CircleCollider>().setRadius(0.5f);
        auto& hp = e.addComponent<game::Aircraft>();
        hp.maxHP = 10;
        hp.isInvisible = invisible;
        return &e;
    };
    // From the ship at (0, -5), Near is 5 units off and Far about 13. The other three are farther
    // still, but each fails one condition: hidden, wrong tag, or 4 units to the side where Far is
    // only 1.2. A search by distance alone would pick one of them.
    engine::Entity* near = enemy("Near", {0, 0}, "Enemy", false);
    engine::Entity* far = enemy("Far", {1.2f, 8}, "Enemy", false);
    enemy("Farther but hidden", {0, 12}, "Enemy", true);
    enemy("Farthest but untagged", {0, 20}, "Untagged", false);
    enemy("Beside the corridor", {4, 30}, "Enemy", false);
    Frame();  // the colliders take part from this step on

    Frame({InputEvent::keyDown(engine::Key::Space)});
    ASSERT_TRUE(ship->lockOnTarget);
    EXPECT_EQ(ship->lockOnTarget->name(), "Far");
    // The target stays while the shot is held, wherever it goes.
    far->transform().setPosition({-30, 0, 0});
    Frame();
    EXPECT_EQ(ship->lockOnTarget.get(), far);
    Frame({InputEvent::keyUp(engine::Key::Space)});
    EXPECT_FALSE(ship->lockOnTarget);

    // A target that is gone is replaced by a new search at once.
    far->transform().setPosition({1.2f, 8, 0});
    Frame();
    Frame({InputEvent::keyDown(engine::Key::Space)});
    ASSERT_EQ(ship->lockOnTarget.get(), far);
    world.destroy(*far);
    // The key is still down, so the new target comes from the held shot without a fresh press.
    Frame();
    Frame();
    EXPECT_EQ(ship->lockOnTarget.get(), near);
}

}  // namespace
