/*
 * Turns a gun's settings into bullets taken from the pool. Shot starts a burst sequence that holds
 * IsShooting until its bursts and its cooldown have run, while ShotMultithredAt starts bursts at a
 * given point without looking at that flag or at CantShot. Both end in Fire, which works out the
 * ways and lines of one firing, then for each bullet its angle, place and colour, loads it, and
 * aims it if it is a homing laser. Fire flips isTwice as it ends, so overlapping bursts share one
 * alternation between full and reduced fans. StopShooter ends the running sequences and can lock
 * Shot for a time.
 */
#include "game/projectiles/shooter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/scene/random.h"
#include "engine/scene/state_hash.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/physics_link.h"
#include "game/projectiles/run_link.h"

namespace game {

namespace {

// Counters of physics-step time reach their goal despite float rounding of 0.02 s steps.
constexpr float kStepTolerance = 1e-5f;

}  // namespace

// The settings alone are listed; the running state (IsShooting, CantShot, IsHyper, isTwice,
// bColor) is not.
void Shooter::describe(engine::Fields<Shooter>& f) {
    f.field("shotEffect", &Shooter::shotEffect)
        .field("bulletType", &Shooter::bulletType)
        .field("bulletMoveType", &Shooter::bulletMoveType)
        .field("overrideBulletEffect", &Shooter::overrideBulletEffect)
        .field("bulletColorType", &Shooter::bulletColorType)
        .field("bulletColor", &Shooter::bulletColor)
        .field("bulletScale", &Shooter::bulletScale)
        .field("rotateBullet", &Shooter::rotateBullet)
        .field("fixedRotationWhileBurst", &Shooter::fixedRotationWhileBurst)
        .field("moveWithShooter", &Shooter::moveWithShooter)
        .field("shotPower", &Shooter::shotPower)
        .field("rotationSpeed", &Shooter::rotationSpeed)
        .field("damage", &Shooter::damage)
        .field("splashDamageRange", &Shooter::splashDamageRange)
        .field("cycle", &Shooter::cycle)
        .field("spreadType", &Shooter::spreadType)
        .field("numOfShots", &Shooter::numOfShots)
        .field("lessWayOnceEveryTwice", &Shooter::lessWayOnceEveryTwice)
        .field("spreadAngle", &Shooter::spreadAngle)
        .field("angleOffSet", &Shooter::angleOffSet)
        .field("range", &Shooter::range)
        .field("burstTimes", &Shooter::burstTimes)
        .field("burstCycle", &Shooter::burstCycle)
        .field("line", &Shooter::line)
        .field("lineAxis", &Shooter::lineAxis)
        .field("lineSpace", &Shooter::lineSpace)
        .field("penetration", &Shooter::penetration)
        .field("guided", &Shooter::guided)
        .field("guidedRange", &Shooter::guidedRange)
        .field("guidedSpeed", &Shooter::guidedSpeed)
        .field("penetrateWall", &Shooter::penetrateWall)
        .field("nagoyaAttack", &Shooter::nagoyaAttack)
        .field("nagoyaDistanceFactor", &Shooter::nagoyaDistanceFactor)
        .field("shotSound", &Shooter::shotSound)
        .field("targetTag", &Shooter::targetTag);
}

void Shooter::checkContent(const Shooter& shooter) {
    // LoadShot divides by shotPower x nagoyaDistanceFactor, so both must be positive. Writing the
    // test as a negated "above 0" also refuses NaN, which "<= 0" would let through. The factor is
    // cut to four characters for the message: 0.5 prints as 0.50.
    if (shooter.nagoyaAttack && !(shooter.shotPower > 0))
        throw engine::FieldError("shotPower: a nagoyaAttack gun's bullets wait 1 / (shotPower x " +
                                 std::to_string(shooter.nagoyaDistanceFactor).substr(0, 4) +
                                 ") s before they can hit, so it must be above 0");
    if (shooter.nagoyaAttack && !(shooter.nagoyaDistanceFactor > 0))
        throw engine::FieldError(
            "nagoyaDistanceFactor: a nagoyaAttack gun's bullets wait 1 / (shotPower x "
            "nagoyaDistanceFactor) s before they can hit, so it must be above 0");
}

namespace {

// A bullet palette other than the standard one colours the bullets itself: a gun's own tint
// would muddle it, so bullets then keep only its opacity.
bool PaletteColoursBullets(const engine::World& world) {
    // Without a Session the answer is false, and the gun's own tint applies.
    const Session* session = world.service<Session>();
    return session && session->activeData.gameSettings.bulletPalette != BulletPalette::Standard;
}

}  // namespace

bool Shooter::IsStopTime() const {
    return RunLink::StopTime(gameManager);
}

// The colour sampled here is what a firing uses until ShotColor or a burst samples another, for
// example when Fire is called directly on a BurstShot gun.
void Shooter::onStarted() {
    gameManager = RunLink::FindGameManager(world());
    bColor = bulletColor.Evaluate(0);
}

// A firing that was cut off before its last line would leave IsShooting set, and ShotCorutine
// would then refuse each later shot. CantShot is left alone, since its own timer clears it.
void Shooter::onEnabled() {
    IsShooting = false;
}

// The sequence itself decides whether the gun may fire. The position passed here goes unused,
// because the true flag makes each burst read the gun's place again.
void Shooter::Shot() {
    if (!entity().activeInHierarchy()) return;
    startSequence(ShotCorutine(transform().position().xy(), true));
}

void Shooter::ShotMultithredAt(engine::Vec2 position) {
    if (!entity().activeInHierarchy()) return;
    startSequence(ShotMultithred(position));
}

void Shooter::Fire() {
    Fire(transform().position().xy(), true);
}

// Lists the enemy aircraft inside the main camera's view, nearest to the gun first. Colliders
// whose own entity has no Aircraft are dropped.
std::vector<Aircraft*> Shooter::HomingTargets() const {
    engine::Vec2 a, b;
    PhysicsLink::CameraArea(world(), a, b);
    std::vector<Aircraft*> targets;
    for (engine::Collider* c : PhysicsLink::OverlapArea(world(), a, b, engine::layerMask(Layers::Enemy)))
        if (Aircraft* aircraft = c->entity().getComponent<Aircraft>()) targets.push_back(aircraft);
    const engine::Vec2 here = transform().position().xy();
    // The stable sort keeps equally distant targets in the order the query gave them.
    std::stable_sort(targets.begin(), targets.end(), [&](Aircraft* x, Aircraft* y) {
        return engine::distance(x->transform().position().xy(), here) <
               engine::distance(y->transform().position().xy(), here);
    });
    return targets;
}

Shooter::Spread Shooter::SpreadOfThisFiring() const {
    // Every second firing of a lessWayOnceEveryTwice gun has a way fewer, and a regular fan
    // narrows with it so that its ways keep their spacing.
    const bool wayFewer = lessWayOnceEveryTwice && isTwice;
    // With numOfShots 5 and spreadAngle 30, a full firing has 5 ways from -30 to 30 degrees and a
    // reduced regular one 4 ways from -24 to 24 (30 / 5 x 4). With numOfShots 1 the reduced firing
    // has 0 ways, and Fire then makes no bullet.
    Spread spread{numOfShots - (wayFewer ? 1 : 0), spreadAngle};
    if (wayFewer && spreadType == SpreadType::Regular)
        spread.halfAngle = spreadAngle / static_cast<float>(numOfShots) * static_cast<float>(spread.ways);
    // WayRotation puts way 0 at -halfAngle, so a lone way would leave at the fan's edge; a zero
    // half angle sends it straight ahead.
    if (spread.ways == 1 && spreadType == SpreadType::Regular) spread.halfAngle = 0;
    return spread;
}

float Shooter::WayRotation(const Spread& spread, int way) {
    const float facing = transform().rotation();
    // Each bullet draws its own angle, so the lines of one way do not share a direction here.
    if (spreadType != SpreadType::Regular)
        return facing + world().random().range(-spread.halfAngle, spread.halfAngle);
    // Three ways with a half angle of 20 get across 0, 0.5 and 1, which is -20, 0 and 20 degrees.
    // The test for one way avoids dividing by zero.
    const float across =
        spread.ways > 1 ? static_cast<float>(way) / static_cast<float>(spread.ways - 1) : 0.0f;
    return facing + engine::lerp(-spread.halfAngle, spread.halfAngle, across);
}

engine::Vec2 Shooter::LineOffset(int lineNumber, int lines, float rotation) const {
    // Lines count from 1, so the first one already stands one lineSpace ahead of the gun.
    if (lineAxis == LineAxis::Vertical)
        return engine::upFromRotation(rotation) * (lineSpace * static_cast<float>(lineNumber));
    // Side by side, centred on the gun: an even count leaves the gun between two lines.
    const float evenShift = lines % 2 == 0 ? 0.5f * lineSpace : 0.0f;
    // In units of lineSpace, 3 lines have middle 2 and land at -1, 0 and 1; 4 lines also have
    // middle 2, and the shift of a half puts them at -1.5, -0.5, 0.5 and 1.5.
    const int middle = (lines + 1) / 2;  // ceil(lines / 2)
    return engine::rotate({1, 0}, rotation) *
           (static_cast<float>(lineNumber - middle) * lineSpace - evenShift);
}

engine::Color Shooter::ShotColor(int way, int ways, int lineNumber, int lines) {
    // Across the ways or across the lines; a burst's colour was sampled when its firing began.
    if (bulletColorType == BulletColorType::NumOfShots)
        bColor =
            bulletColor.Evaluate(ways > 1 ? static_cast<float>(way) / static_cast<float>(ways - 1) : 0.0f);
    else if (bulletColorType == BulletColorType::Line)
        bColor = bulletColor.Evaluate(
            lines > 1 ? static_cast<float>(lineNumber - 1) / static_cast<float>(lines - 1) : 0.0f);
    // For the other colour types bColor passes through unchanged. Ways count from 0 and lines from
    // 1, hence the minus one for lines above.
    return bColor;
}

void Shooter::LoadShot(Bullet& bullet, const ShotDefinition& shot) {
    bullet.moveType = bulletMoveType;
    engine::Transform& placed = bullet.transform();
    placed.setPosition(shot.spawn);
    placed.setRotation(shot.rotation);
    if (moveWithShooter) placed.setParent(&transform(), true);
    // Set after the parenting, so for a bullet carried by the gun this scale is relative to the
    // gun's own.
    placed.setLocalScale(bulletScale);
    bullet.bulletColor = shot.color;
    if (engine::SpriteRenderer* sprite = bullet.spriteRenderer.get()) sprite->color = shot.color;

    // These are written for each shot because a pooled bullet may still carry the values of the
    // gun that used it last.
    bullet.overrideEffect = overrideBulletEffect;
    bullet.isRotating = rotateBullet;
    bullet.TargetTag = targetTag;
    bullet.Speed = shotPower;
    bullet.RotateSpeed = rotationSpeed;
    bullet.Damage = damage;
    bullet.SplashRange = splashDamageRange;
    bullet.Penetration = penetration;
    // The range setting is handed over as a lifetime, not as a distance.
    bullet.InvokeDestroyBullet(range);
    bullet.penetrateWall = penetrateWall;
    bullet.guided = guided;
    if (guided) {
        bullet.guidedRange = guidedRange;
        bullet.guidedSpeed = guidedSpeed;
    }
    // The bullet is placed but stays disabled for a while: shotPower 10 and factor 0.5 give 1 / 5
    // = 0.2 s, and doubling shotPower halves the wait. The delay is set on the bullet, not on the
    // gun.
    if (nagoyaAttack) {
        bullet.DisableBullet();
        Bullet* armed = &bullet;
        bullet.invoke("EnableBullet", 1 / (shotPower * nagoyaDistanceFactor),
                      [armed] { armed->EnableBullet(); });
    }
}

// With no ship to aim at, or no enemy in view, homingTarget is left as the pool handed the bullet
// out.
void Shooter::AimHoming(Bullet& bullet, HomingShare& share) const {
    if (targetTag == TagNames::Player) {
        if (engine::Entity* aim = RunLink::PlayerAim(world(), gameManager)) bullet.homingTarget = aim;
        return;
    }
    if (share.targets.empty()) return;
    Aircraft* nearest = share.targets.front();
    bullet.homingTarget = &nearest->entity();
    // With damage 10 and a target of 25 HP, the third laser meets the need (25 <= 30) and the next
    // one starts on the following target. HP is only read here, and the count lives in the share,
    // so it starts afresh with each firing.
    ++share.lasersOnNearest;
    // Each target takes as many lasers as its hit points need; the last takes the rest.
    if (nearest->HP <= damage * static_cast<float>(share.lasersOnNearest) && share.targets.size() > 1) {
        share.lasersOnNearest = 0;
        share.targets.erase(share.targets.begin());
    }
}

void Shooter::Fire(engine::Vec2 position, bool useTransformPosition) {
    // Fire can be called before onStarted has looked the controller up.
    if (!gameManager) gameManager = RunLink::FindGameManager(world());
    ObjectPool* pool = RunLink::Pool(world(), gameManager);
    const bool homing = bulletMoveType == Bullet::MoveType::HomingLaser;
    HomingShare share;
    // Searched once per firing, so that the lasers of all ways and lines divide the same list.
    if (homing && targetTag != TagNames::Player) share.targets = HomingTargets();

    const Spread spread = SpreadOfThisFiring();
    const int lines = IsHyper ? line + 2 : line;
    const bool paletteColours = PaletteColoursBullets(world());
    // Clearing pool inside the loop ends the outer loop too, where break alone would go on with
    // the next line. Without a pool the firing makes no bullet, yet still flips isTwice and
    // reaches the sound.
    for (int lineNumber = 1; pool && spread.ways > 0 && lineNumber <= lines; ++lineNumber) {
        for (int way = 0; way < spread.ways; ++way) {
            Bullet* bullet = pool->InstantiateBullet(bulletType);
            if (!bullet) {
                pool = nullptr;  // no template: nothing more this firing
                break;
            }
            const engine::Vec2 from = useTransformPosition ? transform().position().xy() : position;
            ShotDefinition shot;
            // The offset is added before LineOffset is asked, so the lines turn together with the
            // bullet's final direction.
            shot.rotation = WayRotation(spread, way) + angleOffSet;
            shot.spawn = engine::Vec3(from + LineOffset(lineNumber, lines, shot.rotation), 0);
            shot.color = ShotColor(way, spread.ways, lineNumber, lines);
            if (paletteColours) shot.color = engine::Color{1, 1, 1, shot.color.a};
            LoadShot(*bullet, shot);
            if (homing) AimHoming(*bullet, share);
            bullet->entity().setLayer(targetTag == TagNames::Player ? Layers::EnemyBullet
                                                                    : Layers::PlayerBullet);
            // Must follow LoadShot, which moves the bullet here from its parking place.
            if (engine::TrailRenderer* trail = bullet->trailRenderer.get()) trail->clear();

            if (shotEffect != ObjectPool::EffectType::None)
                if (Effect* effect = pool->InstantiateEffect(shotEffect)) {
                    // The spawn placement: a bullet with no lifetime left is already parked.
                    effect->transform().setPosition(shot.spawn);
                    effect->transform().setRotation(shot.rotation);
                }
        }
    }
    isTwice = !isTwice;
    // One sound for the whole firing, however many bullets it made.
    if (shotSound) RunLink::PlayShotSE(gameManager, shotSound, transform().position().x);
}

engine::Sequence Shooter::ShotCorutine(engine::Vec2 position, bool thisPosition) {
    // A call during a burst, a cooldown or a lock is dropped, not queued.
    if (IsShooting || CantShot) co_return;
    IsShooting = true;
    const float step = world().clock().fixedDeltaTime;
    const float rotationAtStart = transform().rotation();
    float counter = 0;
    for (int k = 0; k < burstTimes; ++k) {
        // The flag can be cleared while the sequence waits, as onEnabled does; the remaining
        // bursts are then given up.
        if (!IsShooting) co_return;
        // Four bursts sample the gradient at 0, 0.25, 0.5 and 0.75; its end is not reached.
        if (bulletColorType == BulletColorType::BurstShot)
            bColor = bulletColor.Evaluate(static_cast<float>(k) / static_cast<float>(burstTimes));
        if (fixedRotationWhileBurst) transform().setRotation(rotationAtStart);
        Fire(thisPosition ? transform().position().xy() : position, thisPosition);
        counter = 0;
        // A burstCycle of 0.1 takes five steps of 0.02 s, and the tolerance prevents a sixth when
        // the sum falls just short. Frozen steps are waited through but not counted. At 0 the
        // bursts all fire in the same step.
        if (burstCycle > 0) {
            do {
                co_await engine::NextPhysicsStep();
                if (!IsStopTime()) counter += step;
            } while (counter + kStepTolerance < burstCycle);
        }
    }
    // The cooldown starts after the last burst's own wait: 3 bursts, burstCycle 0.1 and cycle 0.5
    // keep the gun busy for about 0.8 s.
    counter = 0;
    while (counter + kStepTolerance < cycle) {
        co_await engine::NextPhysicsStep();
        if (!IsStopTime()) counter += step;
    }
    IsShooting = false;
}

// Fires from the fixed point even if the gun moves. It waits in plain seconds without asking
// IsStopTime, and does not sample a BurstShot colour for each burst.
engine::Sequence Shooter::ShotMultithred(engine::Vec2 position) {
    for (int k = 0; k < burstTimes; ++k) {
        Fire(position, false);
        if (burstCycle > 0) co_await engine::Seconds(burstCycle);
    }
}

// A stopped sequence does not reach the line that clears IsShooting, so it is cleared here.
void Shooter::StopShooter() {
    stopAllSequences();
    IsShooting = false;
}

void Shooter::StopShooter(float time) {
    StopShooter();
    // A lock in force runs out on its own schedule: a later call neither prolongs it nor,
    // by stopping the sequences, leaves it on for good.
    if (CantShot) return;
    // The lock turns away Shot; direct calls of Fire and ShotMultithredAt do not look at it.
    CantShot = true;
    invoke("CantShot", time, [this] { CantShot = false; });
}

// These flags decide whether the next Shot is accepted and how many lines and ways it has.
void Shooter::hashState(engine::StateHash& hash) const {
    hash.add(IsShooting);
    hash.add(CantShot);
    hash.add(IsHyper);
    hash.add(isTwice);
}

}  // namespace game
