/*
 * Flies a bullet, resolves its hits and hands it to the pool at the end. The frame update does the
 * steering: guided shots turn their transform, homing lasers advance homingPosition. The physics
 * step passes the result to the body, as a velocity along the heading or, for a laser with a
 * target, as a position. Normal bullets hit through contacts and lasers through a ray cast when
 * their flight time is used up, both by way of HitBullet. Hits, leaving the view and the lifetime
 * all end in DestroyBullet, where isDestroyed lets only the first call act until SetUp clears it.
 */
#include "game/projectiles/bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/prefetch.h"
#include "engine/scene/state_hash.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/physics_link.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/run_link.h"
#include "game/projectiles/shooter.h"

namespace game {

void Bullet::describe(engine::Fields<Bullet>& f) {
    f.field("destroyedEffect", &Bullet::destroyedEffect)
        .field("spriteRenderer", &Bullet::spriteRenderer)
        .field("trailRenderer", &Bullet::trailRenderer)
        .field("rotateManager", &Bullet::rotateManager)
        .field("shooter", &Bullet::shooter)
        .field("TargetTag", &Bullet::TargetTag)
        .field("Damage", &Bullet::Damage)
        .field("SplashRange", &Bullet::SplashRange)
        .field("Speed", &Bullet::Speed)
        .field("RotateSpeed", &Bullet::RotateSpeed)
        .field("Penetration", &Bullet::Penetration)
        .field("moveType", &Bullet::moveType)
        .field("isRotating", &Bullet::isRotating)
        .field("dontDestroyOnInvisible", &Bullet::dontDestroyOnInvisible)
        .field("bulletColor", &Bullet::bulletColor)
        .field("guided", &Bullet::guided)
        .field("guidedSpeed", &Bullet::guidedSpeed)
        .field("guidedRange", &Bullet::guidedRange)
        .field("penetrateWall", &Bullet::penetrateWall)
        .field("bulletType", &Bullet::bulletType)
        .field("overrideEffect", &Bullet::overrideEffect)
        .field("homingPeriodToEnemy", &Bullet::homingPeriodToEnemy)
        .field("homingPeriodToPlayer", &Bullet::homingPeriodToPlayer)
        .field("homingRayToEnemy", &Bullet::homingRayToEnemy)
        .field("homingRayToPlayer", &Bullet::homingRayToPlayer)
        .field("maxHomingAcceleration", &Bullet::maxHomingAcceleration)
        .field("guidedSeconds", &Bullet::guidedSeconds);
}

bool Bullet::IsStopTime() const {
    return RunLink::StopTime(gameManager);
}

// Clears what an earlier flight left, as the same object can be enabled again. A destroyDelay
// still above 0 would make InvokeDestroyBullet ignore the new lifetime.
void Bullet::SetUp() {
    isDestroyed = false;
    destroyDelay = 0;
    guidedCounter = 0;
    guidedTarget.reset();
    if (!rb2d) rb2d = entity().getComponent<engine::Body>();
    if (engine::SpriteRenderer* sprite = spriteRenderer.get()) {
        sprite->color = bulletColor;
        sprite->transform().setRotation(0);
    }
}

void Bullet::onEnabled() {
    SetUp();
}

// Cleared at the end of a flight and not in SetUp, so that values set before the next enabling
// survive it.
void Bullet::onDisabled() {
    overrideEffect = ObjectPool::EffectType::None;
    homingTarget.reset();
}

void Bullet::onStarted() {
    gameManager = RunLink::FindGameManager(world());
    thisTransform = &transform();
    if (moveType == MoveType::HomingLaser) InitHomingLaser();
}

// Rotation, Speed, position and TargetTag must be set before this runs: they fix the launch
// velocity and the flight time `period`, which UpdateHomingLaser counts down.
void Bullet::InitHomingLaser() {
    homingVelocity = engine::Vec3(transform().up() * Speed);
    homingAcceleration = {};
    homingPosition = transform().position();
    period = TargetTag == TagNames::Player ? homingPeriodToPlayer : homingPeriodToEnemy;
    wasHitten = false;
}

void Bullet::onUpdate() {
    // Returning here also holds guidedCounter, so frozen time does not use up the steering time.
    if (world().clock().timeScale <= 0 || IsStopTime()) return;
    const float dt = world().clock().frameDeltaTime;
    engine::SpriteRenderer* sprite = spriteRenderer.get();
    // Written only when it differs: the sprite's line then stays clean for the drawing to read.
    if (sprite && !engine::sameBits(sprite->color, bulletColor)) sprite->color = bulletColor;
    if (RotateManager* rotator = rotateManager.get()) rotator->setEnabled(isRotating);
    if (sprite && spriteTransform_ != &sprite->transform()) spriteTransform_ = &sprite->transform();
    if (!isRotating && sprite) sprite->transform().setRotation(transform().rotation());

    if (moveType == MoveType::HomingLaser) {
        if (!homingTarget) return;
        if (wasHitten)
            homingPosition = homingPosition + homingVelocity * dt;  // past its target: straight on
        else
            UpdateHomingLaser(dt);
    } else if (guided && guidedCounter < guidedSeconds) {
        UpdateGuided();
    }
    guidedCounter += dt;
}

// Solves target = x + v·p + a·p²/2 for a, anew each frame, so a moving target is followed. With
// the target 10 ahead, speed 4 and p = 2, a = (10 - 8) · 2/4 = 1, and 8 + 1 · 4/2 = 10 arrives on
// time.
void Bullet::UpdateHomingLaser(float dt) {
    const float p = period;
    const engine::Vec3 target = homingTarget->transform().position();
    const engine::Vec3 x = homingPosition, v = homingVelocity;
    // The constant acceleration that brings the laser from x at velocity v to the target in p seconds.
    engine::Vec3 a = (target - x - v * p) * (2 / (p * p));
    // Only lasers aimed at the player are capped. The direction is kept and the length cut, so a
    // quick player can make one miss.
    if (TargetTag == TagNames::Player) {
        float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        if (length > maxHomingAcceleration) a = a * (maxHomingAcceleration / length);
    }
    homingAcceleration = a;
    period = p - dt;
    homingVelocity = v + a * dt;
    transform().setUp(homingVelocity.xy());
    homingPosition = x + homingVelocity * dt;
}

// Locks on to the nearest collider with the target tag. guidedTarget is filled only while empty,
// so a ship that comes nearer later does not take over.
void Bullet::UpdateGuided() {
    const engine::Vec2 here = transform().position().xy();
    const int layer = TargetTag == TagNames::Enemy ? Layers::Enemy : Layers::Player;
    std::vector<engine::Collider*> found =
        PhysicsLink::OverlapCircle(world(), here, guidedRange, engine::layerMask(layer));
    // Squared distances give the same order without a root; the stable sort keeps the query's
    // order for equal ones.
    std::stable_sort(found.begin(), found.end(), [&](engine::Collider* a, engine::Collider* b) {
        return (a->transform().position().xy() - here).lengthSquared() <
               (b->transform().position().xy() - here).lengthSquared();
    });
    for (engine::Collider* c : found)
        if (c->entity().tag() == TargetTag) {
            if (!guidedTarget) guidedTarget = &c->entity();
            break;
        }
    engine::Entity* target = guidedTarget.get();
    if (!target) return;
    const engine::Vec2 d = target->transform().position().xy() - here;
    const float a = engine::rotationFromTo(transform().up(), d);
    // Turns by at most guidedSpeed per update. At 5, a target 12 off that keeps its bearing takes
    // turns of 5 and 5, then the remaining 2 by aiming straight at it, so the heading does not
    // swing past.
    if (guidedSpeed >= std::fabs(a))
        transform().setUp(d);
    else
        transform().setRotation(transform().rotation() + (a > 0 ? guidedSpeed : -guidedSpeed));
}

void Bullet::onPrefetch() const {
    // Only what the coming callback reads: with many thousands of bullets the frame waits on
    // memory's throughput, and a line asked for and not used costs as much as one used.
    if (world().clock().inPhysicsStep) {
        engine::prefetch(rb2d);  // the step sets the body's velocity
        return;
    }
    // The frame update tints and turns the sprite (its first two lines) and reads this
    // component's third line (the rotator), which the world asks for no component.
    if (const auto* sprite = static_cast<const char*>(spriteRenderer.identity())) {
        engine::prefetch(sprite);
        engine::prefetch(sprite + 64);
    }
    engine::prefetch(spriteTransform_);
    // Offset 128 begins the third 64-byte line. Moving fields in the class can make this fetch the
    // wrong data with no visible error.
    engine::prefetch(reinterpret_cast<const char*>(this) + 128);
}

void Bullet::onPhysicsStep() {
    // The body would drift on with its last velocity, so a freeze has to zero it; later steps set
    // it again.
    if (IsStopTime()) {
        if (rb2d) rb2d->setVelocity({});
        return;
    }
    bool spin = true;
    // Written anew each step, over the authored value: a laser still on its way to its target may
    // leave the view and come back.
    if (moveType == MoveType::HomingLaser) {
        // Once past its target a laser of the ship's goes when it leaves the view, as a shot does.
        dontDestroyOnInvisible =
            (static_cast<bool>(homingTarget) && !wasHitten) || TargetTag == TagNames::Player;
        if (homingTarget) {
            // Once period has run out, one step resolves the hit; wasHitten is set there, so later
            // steps move the body again and the hit is not repeated.
            if (period > 0 || wasHitten) {
                if (rb2d) rb2d->movePosition(homingPosition.xy());
            } else
                ResolveHomingHit();
            return;
        }
        spin = false;  // a laser without a target flies straight
    }
    if (spin && RotateSpeed != 0) transform().rotate(RotateSpeed * world().clock().fixedDeltaTime);
    // Taken from the current heading each step, so turns by RotateSpeed or guiding bend the path.
    if (rb2d) rb2d->setVelocity(transform().up() * Speed);
}

// Call only with homingTarget set. Against enemies the ray points at the target itself; against
// the player it follows the flight direction, so a player who has moved aside can be missed.
void Bullet::ResolveHomingHit() {
    engine::Entity* target = homingTarget.get();
    const engine::Vec2 here = transform().position().xy();
    std::vector<engine::RaycastHit> hits;
    if (TargetTag == TagNames::Enemy)
        hits = PhysicsLink::RaycastAll(world(), here, target->transform().position().xy() - here,
                                       homingRayToEnemy, engine::layerMask(Layers::Enemy));
    else
        hits = PhysicsLink::RaycastAll(world(), here, homingVelocity.xy(), homingRayToPlayer,
                                       engine::layerMask(Layers::Player));
    bool hitTarget = false;
    for (const engine::RaycastHit& h : hits) {
        if (&h.collider->entity() != target) continue;
        // Moved first, because HitBullet places the burst, the splash and the effect at the
        // bullet's own position.
        transform().setPosition(engine::Vec3(h.point, 0));
        HitBullet(h.collider);
        hitTarget = true;
    }
    // A laser aimed at the player that missed flies on, harmless, until its lifetime ends.
    if (!hitTarget && TargetTag == TagNames::Enemy) {
        InstantiateEffect();
        DestroyBullet();
    }
    // Set after a hit too: a laser with Penetration left then flies straight on and does not home
    // again.
    wasHitten = true;
}

void Bullet::onContactBegin(const engine::Contact& contact) {
    if (moveType == MoveType::Normal) HitBullet(contact.other);
}

// Ending contact with the collider tagged as the main camera counts as leaving the view.
void Bullet::onContactEnd(const engine::Contact& contact) {
    if (contact.otherEntity && contact.otherEntity->tag() == TagNames::MainCamera && !dontDestroyOnInvisible)
        DestroyBullet();
}

// The early returns stand before the burst, the effect and the Penetration count, so an invisible
// ship, or one that is not the laser's target, uses up nothing.
void Bullet::HitBullet(engine::Collider* collision) {
    engine::Entity* other = collision ? &collision->entity() : nullptr;
    if (!bulletEnabled || !other || other->tag() == TagNames::MainCamera) return;
    if (other->tag() == TargetTag) {
        Aircraft* aircraft = other->getComponent<Aircraft>();
        if (!aircraft) return;
        if (homingTarget && &aircraft->entity() != homingTarget.get()) return;
        if (aircraft->isInvisible) return;
        if (Shooter* burst = shooter.get()) burst->ShotMultithredAt(transform().position().xy());
        // Explosion looks for ships around the bullet, the struck one among them, so direct damage
        // is left out to avoid hurting it twice.
        if (SplashRange > 0)
            Explosion();
        else
            aircraft->Damage(Damage, false);
        InstantiateEffect();
        // Counts the hits survived before the last one: with 2, the first two hits lower it to 0
        // and the third destroys the bullet.
        if (Penetration != 0) {
            guided = false;  // a penetrating bullet stops steering after its first hit
            --Penetration;
        } else {
            DestroyBullet();
        }
    } else if (other->tag() == TagNames::Wall && !penetrateWall) {
        InstantiateEffect();
        DestroyBullet();
    }
}

void Bullet::Explosion() {
    std::vector<engine::Collider*> found =
        PhysicsLink::OverlapCircle(world(), transform().position().xy(), SplashRange, engine::kAllLayers);
    for (engine::Collider* c : found) {
        if (c->entity().tag() != TargetTag) continue;
        Aircraft* aircraft = c->entity().getComponent<Aircraft>();
        // A tagged collider without hit points, or an invisible ship, takes nothing; the
        // others in range still do.
        if (!aircraft || aircraft->isInvisible) continue;
        aircraft->Damage(Damage, false);
    }
}

void Bullet::InstantiateEffect() {
    ObjectPool::EffectType kind =
        overrideEffect != ObjectPool::EffectType::None ? overrideEffect : destroyedEffect;
    if (kind == ObjectPool::EffectType::None) return;
    ObjectPool* pool = RunLink::Pool(world(), gameManager);
    if (!pool) return;
    if (Effect* effect = pool->InstantiateEffect(kind))
        effect->transform().setPosition(transform().position());
}

// A bullet may strike two colliders, or hit something and leave the view, before it is gone; the
// pool must get it only once.
void Bullet::DestroyBullet() {
    if (isDestroyed) return;
    isDestroyed = true;
    if (!gameManager) gameManager = RunLink::FindGameManager(world());
    stopSequence(lifetime_);  // by handle: stopping all would walk every sequence of the world
    if (ObjectPool* pool = RunLink::Pool(world(), gameManager)) pool->DestroyBullet(this, bulletType);
}

void Bullet::ShotShooter(engine::Vec2 position) {
    if (Shooter* burst = shooter.get()) burst->ShotMultithredAt(position);
}

// A lifetime already running keeps its delay, and further calls are ignored until destroyDelay is
// back at 0.
void Bullet::InvokeDestroyBullet(float delay) {
    if (destroyDelay > 0) return;
    destroyDelay = delay;
    lifetime_ = startSequence(DestroyBulletCorutine());
}

engine::Sequence Bullet::DestroyBulletCorutine() {
    float counter = 0;
    // The lifetime rounds up to whole frames: a delay of 0.05 with frames of 0.02 ends after the
    // third, at 0.06.
    while (counter < destroyDelay) {
        // The freeze is read as the wait begins: a frame that starts frozen does not count.
        const bool frozen = IsStopTime();
        co_await engine::NextFrame();
        if (!frozen) counter += world().clock().frameDeltaTime;
    }
    destroyDelay = 0;
    // Burst and splash come before DestroyBullet, while the position still belongs to this flight.
    if (shooter) ShotShooter(transform().position().xy());
    if (SplashRange > 0) Explosion();
    DestroyBullet();
}

void Bullet::hashState(engine::StateHash& hash) const {
    hash.add(Speed);
    hash.add(RotateSpeed);
    hash.add(guidedCounter);
    hash.add(Damage);
    hash.add(Penetration);
    hash.add(isDestroyed);
    hash.add(wasHitten);
    hash.add(bulletEnabled);
    hash.add(destroyDelay);
    // These fields are advanced only for homing lasers.
    if (moveType == MoveType::HomingLaser) {
        hash.add(homingVelocity);
        hash.add(homingPosition);
        hash.add(period);
    }
}

}  // namespace game
