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
        .field("shotSound", &Shooter::shotSound)
        .field("targetTag", &Shooter::targetTag);
}

void Shooter::checkContent(const Shooter& shooter) {
    if (shooter.nagoyaAttack && !(shooter.shotPower > 0))
        throw engine::FieldError("shotPower: a nagoyaAttack gun's bullets wait 1 / (shotPower x " +
                                 std::to_string(kNagoyaDistanceFactor).substr(0, 4) +
                                 ") s before they can hit, so it must be above 0");
}

namespace {

// A bullet palette other than the standard one colours the bullets itself: a gun's own tint
// would muddle it, so bullets then keep only its opacity.
bool PaletteColoursBullets(const engine::World& world) {
    const Session* session = world.service<Session>();
    return session && session->activeData.gameSettings.bulletPalette != BulletPalette::Standard;
}

}  // namespace

bool Shooter::IsStopTime() const {
    return RunLink::StopTime(gameManager);
}

void Shooter::onStarted() {
    gameManager = RunLink::FindGameManager(world());
    bColor = bulletColor.Evaluate(0);
}

void Shooter::onEnabled() {
    IsShooting = false;
}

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

std::vector<Aircraft*> Shooter::HomingTargets() const {
    engine::Vec2 a, b;
    PhysicsLink::CameraArea(world(), a, b);
    std::vector<Aircraft*> targets;
    for (engine::Collider* c : PhysicsLink::OverlapArea(world(), a, b, engine::layerMask(Layers::Enemy)))
        if (Aircraft* aircraft = c->entity().getComponent<Aircraft>()) targets.push_back(aircraft);
    const engine::Vec2 here = transform().position().xy();
    std::stable_sort(targets.begin(), targets.end(), [&](Aircraft* x, Aircraft* y) {
        return engine::distance(x->transform().position().xy(), here) <
               engine::distance(y->transform().position().xy(), here);
    });
    return targets;
}

void Shooter::Fire(engine::Vec2 position, bool useTransformPosition) {
    if (!gameManager) gameManager = RunLink::FindGameManager(world());
    ObjectPool* pool = RunLink::Pool(world(), gameManager);
    const bool homing = bulletMoveType == Bullet::MoveType::HomingLaser;
    const bool atPlayer = targetTag == TagNames::Player;
    std::vector<Aircraft*> targets;
    if (homing && !atPlayer) targets = HomingTargets();
    int hits = 0;

    const int w = numOfShots - (lessWayOnceEveryTwice && isTwice ? 1 : 0);
    float s = spreadAngle;
    if (lessWayOnceEveryTwice && isTwice && spreadType == SpreadType::Regular)
        s = spreadAngle / static_cast<float>(numOfShots) * static_cast<float>(w);
    if (w == 1 && spreadType == SpreadType::Regular) s = 0;
    const int n = IsHyper ? line + 2 : line;

    const bool paletteColours = PaletteColoursBullets(world());
    bool noTemplate = !pool;
    for (int i = 1; !noTemplate && w > 0 && i <= n; ++i) {
        for (int j = 0; !noTemplate && j < w; ++j) {
            const engine::Vec2 p = useTransformPosition ? transform().position().xy() : position;
            Bullet* bullet = pool->InstantiateBullet(bulletType);
            if (!bullet) {
                noTemplate = true;
                break;
            }
            bullet->moveType = bulletMoveType;

            const float z0 = transform().rotation();
            float a;
            if (spreadType == SpreadType::Regular)
                a = z0 +
                    engine::lerp(-s, s, w > 1 ? static_cast<float>(j) / static_cast<float>(w - 1) : 0.0f);
            else
                a = z0 + world().random().range(-s, s);
            const float r = a + angleOffSet;

            engine::Vec2 o;
            if (lineAxis == LineAxis::Vertical) {
                o = engine::upFromRotation(r) * (lineSpace * static_cast<float>(i));
            } else {
                const float h = n % 2 == 0 ? 0.5f * lineSpace : 0.0f;
                const int centre = (n + 1) / 2;  // ceil(n / 2)
                o = engine::rotate({1, 0}, r) * (static_cast<float>(i - centre) * lineSpace - h);
            }
            engine::Transform& bt = bullet->transform();
            const engine::Vec3 spawn(p + o, 0);
            bt.setPosition(spawn);
            bt.setRotation(r);
            if (moveWithShooter) bt.setParent(&transform(), true);
            bt.setLocalScale(bulletScale);

            if (bulletColorType == BulletColorType::NumOfShots)
                bColor =
                    bulletColor.Evaluate(w > 1 ? static_cast<float>(j) / static_cast<float>(w - 1) : 0.0f);
            else if (bulletColorType == BulletColorType::Line)
                bColor = bulletColor.Evaluate(n > 1 ? static_cast<float>(i - 1) / static_cast<float>(n - 1)
                                                    : 0.0f);
            bullet->bulletColor = paletteColours ? engine::Color{1, 1, 1, bColor.a} : bColor;
            if (engine::SpriteRenderer* sprite = bullet->spriteRenderer.get()) sprite->color = bullet->bulletColor;

            bullet->overrideEffect = overrideBulletEffect;
            bullet->isRotating = rotateBullet;
            bullet->TargetTag = targetTag;
            bullet->Speed = shotPower;
            bullet->RotateSpeed = rotationSpeed;
            bullet->Damage = damage;
            bullet->SplashRange = splashDamageRange;
            bullet->Penetration = penetration;
            bullet->InvokeDestroyBullet(range);
            bullet->penetrateWall = penetrateWall;
            bullet->guided = guided;
            if (guided) {
                bullet->guidedRange = guidedRange;
                bullet->guidedSpeed = guidedSpeed;
            }

            if (nagoyaAttack) {
                bullet->DisableBullet();
                bullet->invoke("EnableBullet", 1 / (shotPower * kNagoyaDistanceFactor),
                               [bullet] { bullet->EnableBullet(); });
            }

            if (homing) {
                if (!atPlayer) {
                    if (!targets.empty()) {
                        bullet->homingTarget = &targets.front()->entity();
                        ++hits;
                        // Each target takes as many lasers as its hit points need; the last takes the rest.
                        if (targets.front()->HP <= damage * static_cast<float>(hits) && targets.size() > 1) {
                            hits = 0;
                            targets.erase(targets.begin());
                        }
                    }
                } else if (engine::Entity* aim = RunLink::PlayerAim(world(), gameManager)) {
                    bullet->homingTarget = aim;
                }
            }

            bullet->entity().setLayer(atPlayer ? Layers::EnemyBullet : Layers::PlayerBullet);
            if (engine::TrailRenderer* trail = bullet->trailRenderer.get()) trail->clear();

            if (shotEffect != ObjectPool::EffectType::None)
                if (Effect* effect = pool->InstantiateEffect(shotEffect)) {
                    // The spawn placement: a bullet with no lifetime left is already parked.
                    effect->transform().setPosition(spawn);
                    effect->transform().setRotation(r);
                }
        }
    }
    isTwice = !isTwice;
    if (shotSound) RunLink::PlayShotSE(gameManager, shotSound, transform().position().x);
}

engine::Sequence Shooter::ShotCorutine(engine::Vec2 position, bool thisPosition) {
    if (IsShooting || CantShot) co_return;
    IsShooting = true;
    const float step = world().clock().fixedDeltaTime;
    const float rotationAtStart = transform().rotation();
    float counter = 0;
    for (int k = 0; k < burstTimes; ++k) {
        if (!IsShooting) co_return;
        if (bulletColorType == BulletColorType::BurstShot)
            bColor = bulletColor.Evaluate(static_cast<float>(k) / static_cast<float>(burstTimes));
        if (fixedRotationWhileBurst) transform().setRotation(rotationAtStart);
        Fire(thisPosition ? transform().position().xy() : position, thisPosition);
        counter = 0;
        if (burstCycle > 0) {
            do {
                co_await engine::NextPhysicsStep();
                if (!IsStopTime()) counter += step;
            } while (counter + kStepTolerance < burstCycle);
        }
    }
    counter = 0;
    while (counter + kStepTolerance < cycle) {
        co_await engine::NextPhysicsStep();
        if (!IsStopTime()) counter += step;
    }
    IsShooting = false;
}

engine::Sequence Shooter::ShotMultithred(engine::Vec2 position) {
    for (int k = 0; k < burstTimes; ++k) {
        Fire(position, false);
        if (burstCycle > 0) co_await engine::Seconds(burstCycle);
    }
}

void Shooter::StopShooter() {
    stopAllSequences();
    IsShooting = false;
}

void Shooter::StopShooter(float time) {
    StopShooter();
    // A lock in force runs out on its own schedule: a later call neither prolongs it nor,
    // by stopping the sequences, leaves it on for good.
    if (CantShot) return;
    CantShot = true;
    invoke("CantShot", time, [this] { CantShot = false; });
}

void Shooter::hashState(engine::StateHash& hash) const {
    hash.add(IsShooting);
    hash.add(CantShot);
    hash.add(IsHyper);
    hash.add(isTwice);
}

}  // namespace game
