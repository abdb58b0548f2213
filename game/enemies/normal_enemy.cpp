/*
 * Drives an ordinary enemy from start to death. At start it picks the gun set for the game mode.
 * Each unfrozen frame then turns the enemy, derives the phase from `count`, lets the pattern set a
 * velocity and perhaps fire, and only then advances the clocks. The body carries out the velocity;
 * nothing here writes the position. Visibility, contact and death arrive as separate callbacks,
 * which share `shooters_current` and the clocks with the frame update.
 */
#include "game/enemies/normal_enemy.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/math_assistant.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/shooter.h"

namespace game {

namespace {

// The four directions of the patterns' moves (unit vectors, not tunings).
constexpr engine::Vec2 kDown{0, -1}, kUp{0, 1}, kRight{1, 0}, kLeft{-1, 0};
// Below this speed (world units per second) a course has no direction to turn toward: a
// limit of the arithmetic, not of the design.
constexpr float kCourseSpeed = 0.001f;

}  // namespace

void NormalEnemy::Shooters::describe(engine::Fields<Shooters>& f) {
    f.field("shooters", &Shooters::shooters)
        .field("shooters_onVisible", &Shooters::shooters_onVisible)
        .field("shooters_shootBack", &Shooters::shooters_shootBack);
}

void NormalEnemy::Shooters::SetTargetTag() {
    for (auto* list : {&shooters, &shooters_onVisible, &shooters_shootBack})
        for (const auto& gun : *list)
            if (gun) gun->targetTag = std::string(TagNames::Player);
}

// `rect` is not among the fields, so content cannot change the firing window through them.
void NormalEnemy::describe(engine::Fields<NormalEnemy>& f) {
    describeEnemy(f);
    f.field("ai", &NormalEnemy::ai)
        .field("rotationSpeed", &NormalEnemy::rotationSpeed)
        .field("speed", &NormalEnemy::speed)
        .field("speed_waiting", &NormalEnemy::speed_waiting)
        .field("moveTime", &NormalEnemy::moveTime)
        .field("waitTime", &NormalEnemy::waitTime)
        .field("shooters", &NormalEnemy::shooters)
        .field("shooters_hard", &NormalEnemy::shooters_hard)
        .field("rotateManager", &NormalEnemy::rotateManager)
        .field("lookMoveDir", &NormalEnemy::lookMoveDir)
        .field("lookPlayer", &NormalEnemy::lookPlayer)
        .field("dontTouch", &NormalEnemy::dontTouch)
        .field("dontShotBackNearPlayer", &NormalEnemy::dontShotBackNearPlayer)
        .field("dontShotOnInvisible", &NormalEnemy::dontShotOnInvisible)
        .field("dontDestroyOnInvisible", &NormalEnemy::dontDestroyOnInvisible)
        .field("dontResetParent", &NormalEnemy::dontResetParent)
        .field("isBoss", &NormalEnemy::isBoss)
        .field("useBombOnDied", &NormalEnemy::useBombOnDied)
        .field("leaveGuard", &NormalEnemy::leaveGuard)
        .field("shootBackClearance", &NormalEnemy::shootBackClearance);
}

void NormalEnemy::onStarted() {
    Enemy::onStarted();
    if (ai == AI::Static) {
        if (rb2d) rb2d->setKind(engine::BodyKind::Kinematic);
    } else if (ai == AI::Homing) {
        engine::Vec3 ship;
        if (PlayerPosition(ship)) moveDir = ship.xy() - transform().position().xy();
        // No signed angle exceeds 180 degrees, so this turns the enemy all the way at once. The
        // aim is taken only here; later frames follow the facing, which changes only if one of the
        // look flags turns it.
        LookAt(moveDir, 180);
    }
    SetShooterCurrent();
    if (!dontResetParent) transform().setParent(nullptr, true);
}

// Without a session or an active run the pointer keeps its value, which is null at first, and the
// pattern then fires nothing. In Endless, loop 0 uses the Normal guns and loop 1 onward the Hard
// ones.
void NormalEnemy::SetShooterCurrent() {
    const Session* session = world().service<Session>();
    const RunData* run = session ? session->activeRunData.get() : nullptr;
    if (run) {
        switch (run->gameMode) {
            case GameMode::Normal:
                shooters_current = &shooters;
                break;
            case GameMode::Hard:
                shooters_current = &shooters_hard;
                break;
            case GameMode::Endless:
                shooters_current = session->loop > 0 ? &shooters_hard : &shooters;
                break;
        }
    }
    if (shooters_current) shooters_current->SetTargetTag();
}

NormalEnemy::Phase NormalEnemy::CurrentPhase() const {
    // With `moveTime` 2 and `waitTime` 3, the enemy waits from 2.0 up to but not including 5.0. A
    // `waitTime` of 0 skips the wait phase, and both at 0 start it in the after phase.
    if (count < moveTime) return Phase::Move;
    if (count < moveTime + waitTime) return Phase::Wait;
    return Phase::After;
}

void NormalEnemy::onUpdate() {
    if (gameManager && gameManager->stopTime) {
        // The velocity has to be cleared, since the body would otherwise go on drifting with the
        // last one set. Returning here also holds both clocks, so a freeze uses up no phase time.
        if (rb2d) rb2d->setVelocity({});
        return;
    }
    const engine::Vec2 velocity = rb2d ? rb2d->velocity() : engine::Vec2{};
    // An enemy with both look flags faces its course while moving and the player while it stands
    // still, because a course too slow to have a direction falls through to the second test.
    if (lookMoveDir && velocity.length() > kCourseSpeed) {
        LookAt(velocity, rotationSpeed);
    } else if (lookPlayer) {
        engine::Vec3 ship;
        if (PlayerPosition(ship)) LookAt(ship.xy() - transform().position().xy(), rotationSpeed);
    }
    // Runs after the turning because Homing and Straight move along the facing, so a turn takes
    // effect in the same frame.
    Pattern(CurrentPhase());
    const float dt = world().clock().frameDeltaTime;
    count += dt;
    counter2 += dt;
}

void NormalEnemy::Pattern(Phase phase) {
    const engine::Vec2 facing = transform().up();
    const engine::Vec2 none{};
    switch (ai) {
        case AI::Homing:
            Move(phase == Phase::Wait ? none : facing);
            break;
        case AI::MoveDown:
            Move(phase == Phase::Wait ? none : kDown);
            Shot();
            break;
        case AI::ReturnUp:
        case AI::ReturnDown:
            if (phase == Phase::Move) {
                Move(kDown);
            } else if (phase == Phase::Wait) {
                // Drifts on at `speed_waiting`, whereas the sideways patterns below stop dead.
                // Shot is called on every frame of a firing phase, not once per phase.
                Wait(kDown);
                Shot();
            } else {
                Move(ai == AI::ReturnUp ? kUp : kDown);
            }
            break;
        case AI::ReturnRight:
        case AI::ReturnLeft:
            if (phase == Phase::Move) {
                Move(kDown);
            } else if (phase == Phase::Wait) {
                Move(none);
                Shot();
            } else {
                Move(ai == AI::ReturnRight ? kRight : kLeft);
            }
            break;
        case AI::Static:
            if (phase == Phase::Wait) Shot();
            break;
        case AI::Straight:
            if (phase == Phase::Wait)
                Wait(facing);
            else
                Move(facing);
            Shot();
            break;
    }
}

void NormalEnemy::Move(engine::Vec2 moveVector) {
    if (rb2d) rb2d->setVelocity(moveVector * speed);
}

void NormalEnemy::Wait(engine::Vec2 moveVector) {
    if (rb2d) rb2d->setVelocity(moveVector * speed_waiting);
}

void NormalEnemy::LookAt(engine::Vec2 dir, float turnSpeed) {
    engine::Transform& t = transform();
    const float a = MathAssistant::AngleWithSign(t.up(), dir);
    // Snapping within the last step prevents swinging back and forth across the target. At time
    // scale 1 and 10 degrees per frame, a 25 degree turn takes steps of 10 and 10, then snaps the
    // last 5.
    if (std::fabs(a) <= turnSpeed) {
        t.setRotation(engine::rotationFromUp(dir));
        return;
    }
    const float step = turnSpeed * world().clock().timeScale;
    t.setRotation(t.rotation() + (a > 0 ? step : -step));
}

void NormalEnemy::Shot() {
    // With the default window, an enemy at viewport y 1.02 holds its fire until it has come below
    // the top edge, while one at x -0.05, slightly past the left edge, still fires. The on-visible
    // and shoot-back guns go straight to FireAll and skip this test.
    if (dontShotOnInvisible && !rect.contains(WorldToViewport(transform().position().xy()))) return;
    if (shooters_current) FireAll(shooters_current->shooters);
}

void NormalEnemy::FireAll(const std::vector<engine::Ref<Shooter>>& guns) {
    for (const auto& gun : guns)
        if (gun) gun->Shot();
}

void NormalEnemy::onBecameVisible() {
    entity().setTag(std::string(TagNames::Enemy));
    if (shooters_current) FireAll(shooters_current->shooters_onVisible);
}

void NormalEnemy::onBecameInvisible() {
    // The guard compares play time, not time on screen: with 0.5, an enemy leaving at 0.3 s stays.
    // Removal does not go through OnDied here, so this path itself drops no coins and counts no
    // kill.
    if (dontDestroyOnInvisible || counter2 < leaveGuard) return;
    world().destroy(entity());
}

void NormalEnemy::onContactBegin(const engine::Contact& contact) {
    if (dontTouch || !contact.other) return;
    if (Aircraft* ship = PlayerHullOf(contact.other->entity())) ship->Damage(1, false);
}

void NormalEnemy::OnDied() {
    Enemy::OnDied();
    // Covers an enemy that dies before a set was chosen, so its shoot-back guns can still fire.
    if (!shooters_current) SetShooterCurrent();
    engine::Vec3 ship;
    // Only height counts, not sideways distance. With a clearance of 5 and the ship at y -4, an
    // enemy dying at y 0 stays silent and one at y 3 shoots back. An enemy below the ship is also
    // silent; with no ship position the guns fire.
    const bool nearShip = dontShotBackNearPlayer && PlayerPosition(ship) &&
                          transform().position().y - ship.y < shootBackClearance;
    if (shooters_current && !nearShip) FireAll(shooters_current->shooters_shootBack);
    // Comes before the bomb so that CollectAllItems runs after the coins have been dropped.
    DropCoins(false);
    if (useBombOnDied)
        if (ObjectPool* pool = Pool()) {
            pool->DestroyAllBullets(std::string(TagNames::Player), true);
            pool->CollectAllItems();
        }
    if (Session* session = world().service<Session>())
        AddToCounter(session->activeData.playData.enemiesDefeated);
    if (ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr)
        score->CountEnemyDestroyed();
}

void NormalEnemy::hashState(engine::StateHash& hash) const {
    hash.add(count);
    hash.add(counter2);
    hash.add(moveDir);
    // Hashes which set is in use as a small number, since a pointer's value can differ between
    // identical runs.
    hash.add(shooters_current == &shooters ? 1 : shooters_current == &shooters_hard ? 2 : 0);
    hash.add(entity().tag());
}

}  // namespace game
