#include "game/projectiles/bullet_store.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/state_hash.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/bullet_rules.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/run_link.h"

namespace game {

namespace {

using engine::SwarmCore;

// The store's own flags of a bullet, past the swarm's.
constexpr uint32_t kPenetrateWall = SwarmCore::kOwnerFlags;
constexpr uint32_t kHarmless = SwarmCore::kOwnerFlags << 1;  // cannot hit yet (bulletEnabled off)
constexpr uint32_t kGuided = SwarmCore::kOwnerFlags << 2;
constexpr uint32_t kFresh = SwarmCore::kOwnerFlags << 3;       // handed out this frame, before the ageing
constexpr uint32_t kFrozenWait = SwarmCore::kOwnerFlags << 4;  // the freeze was on when its last wait began

constexpr uint32_t kNone = UINT32_MAX;
// A scheduled call is due within this much of its time (the world's own tolerance).
constexpr double kDueTolerance = 1e-5;

// World units a watched circle reaches past twice the radius asked about: room for the
// asker to move between questions (the ship moves well under this in the 0.05 s between
// graze checks).
constexpr float kWatchMargin = 0.5f;

constexpr size_t kKinds = std::size(engine::EnumNames<ObjectPool::BulletType>::names);

}  // namespace

// What a stored bullet carries besides what moving, testing and drawing read.
struct BulletStore::Shot {
    float damage = 0;
    float splashRange = 0;
    int32_t penetration = 0;
    uint32_t rare = kNone;    // its row of Rare, or none
    uint64_t handedOut = 0;   // the pool's count when it was handed out
    engine::Vec2 bodyBefore;  // the velocity its parked entity's body had
    uint8_t target = 0;       // index in tags_
    uint8_t overrideEffect = 0;
};

// The fields of the few bullets that steer or start harmless.
struct BulletStore::Rare {
    engine::EntityRef guidedTarget;
    float guidedSpeed = 0, guidedRange = 0;  // degrees per frame update, world units
    float guidedCounter = 0;                 // seconds of unfrozen scaled frame time
    double harmlessUntil = 0;                // the world's scaled time it may hit from
};

struct BulletStore::Kind {
    ObjectPool::BulletType type = ObjectPool::BulletType::Type1;
    engine::Swarm<Shot> swarm;
    engine::SwarmShape shape;
    engine::SwarmContacts contacts;
    const engine::Sprite* sprite = nullptr;
    engine::Sorting sorting;
    engine::Blend blend = engine::Blend::Alpha;
    ObjectPool::EffectType destroyedEffect = ObjectPool::EffectType::None;
    std::string tag;  // its template's
    float guidedSeconds = 1.2f;
    bool dontDestroyOnInvisible = false;
    size_t steering = 0;  // bullets that may still steer (kGuided)
    // The entities the kind would have parked, first in first out: where each stands in the
    // colliders' order, and the velocity its body was left with.
    struct Parked {
        uint32_t serial = 0;
        engine::Vec2 velocity;
    };
    std::deque<Parked> parked;
};

BulletStore::BulletStore(ObjectPool& pool) : pool_(pool), kinds_(kKinds) {}

BulletStore::~BulletStore() = default;

engine::World& BulletStore::world() const {
    return pool_.world();
}

bool BulletStore::Keeps(const Bullet& prototype) {
    if (prototype.trailRenderer.identity() || prototype.shooter.identity() ||
        prototype.rotateManager.identity())
        return false;
    const engine::Entity& e = prototype.entity();
    int colliders = 0;
    for (const auto& c : e.components()) {
        if (c.get() == &prototype) continue;
        if (const auto* body = dynamic_cast<const engine::Body*>(c.get())) {
            if (body->kind() != engine::BodyKind::Dynamic || !body->simulated()) return false;
            continue;
        }
        if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get())) {
            engine::SwarmShape shape;
            if (!engine::swarmShapeOf(*collider, shape)) return false;
            ++colliders;
            continue;
        }
        return false;
    }
    if (colliders != 1 || !e.getComponent<engine::Body>()) return false;
    // At most the sprite's own child, drawn where the bullet is and turned as it flies.
    const engine::SpriteRenderer* sprite = prototype.spriteRenderer.get();
    for (const engine::Transform* child : e.transform().children()) {
        const engine::Entity& c = child->entity();
        if (!sprite || &sprite->entity() != &c || c.components().size() != 1 || child->childCount() != 0)
            return false;
        if (child->localPosition() != engine::Vec3{} || child->localRotation() != 0 ||
            child->localScale() != engine::Vec3{1, 1, 1} || !c.activeSelf())
            return false;
        if (sprite->afterImage.enabled || sprite->flipX || sprite->flipY || !sprite->enabled()) return false;
    }
    if (sprite && &sprite->entity() == &e) return false;  // a sprite on the bullet itself is turned with it
    return true;
}

void BulletStore::Open() {
    for (const ObjectPool::BulletKind& row : pool_.bulletTemplates) {
        const auto index = static_cast<size_t>(row.kind);
        const Bullet* prototype = row.prototype.get();
        if (index >= kinds_.size() || !prototype || ObjectPool::FreshEachShot(row.kind) || !Keeps(*prototype))
            continue;
        auto kind = std::make_unique<Kind>();
        kind->type = row.kind;
        for (const auto& c : prototype->entity().components())
            if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get()))
                engine::swarmShapeOf(*collider, kind->shape);
        if (const engine::SpriteRenderer* sprite = prototype->spriteRenderer.get()) {
            kind->sprite = sprite->sprite;
            kind->sorting = {sprite->sortingLayer, sprite->sortingOrder};
            kind->blend = sprite->additive ? engine::Blend::Additive : engine::Blend::Alpha;
        }
        kind->destroyedEffect = prototype->destroyedEffect;
        kind->tag = prototype->entity().tag();
        kind->guidedSeconds = prototype->guidedSeconds;
        kind->dontDestroyOnInvisible = prototype->dontDestroyOnInvisible;
        kind->swarm.reserve(size_t(std::max(row.warmUp, 0)));
        kinds_[index] = std::move(kind);
    }
}

BulletStore::Kind* BulletStore::KindOf(ObjectPool::BulletType kind) const {
    const auto index = static_cast<size_t>(kind);
    return index < kinds_.size() ? kinds_[index].get() : nullptr;
}

bool BulletStore::Holds(ObjectPool::BulletType kind) const {
    return KindOf(kind) != nullptr;
}

size_t BulletStore::Parked(ObjectPool::BulletType type) const {
    const Kind* kind = KindOf(type);
    return kind ? kind->parked.size() : 0;
}

void BulletStore::Warm(ObjectPool::BulletType type) {
    Kind* kind = KindOf(type);
    if (!kind) return;
    engine::PhysicsWorld* physics = world().service<engine::PhysicsWorld>();
    kind->parked.push_back({physics ? physics->reserveSerial() : 0, {}});
}

void BulletStore::Reserve(ObjectPool::BulletType type, size_t count) {
    if (Kind* kind = KindOf(type)) kind->swarm.reserve(count);
}

uint8_t BulletStore::TagIndex(std::string_view tag) {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i] == tag) return uint8_t(i);
    // Guns name a handful of targets; past the index's range they share the last one.
    if (tags_.size() > 255) return 255;
    tags_.emplace_back(tag);
    return uint8_t(tags_.size() - 1);
}

uint32_t BulletStore::NewRare() {
    if (!freeRare_.empty()) {
        const uint32_t row = freeRare_.back();
        freeRare_.pop_back();
        rare_[row] = Rare{};
        return row;
    }
    rare_.emplace_back();
    return uint32_t(rare_.size() - 1);
}

StoredBullet BulletStore::Fire(ObjectPool::BulletType type, const BulletShot& shot) {
    Kind* kind = KindOf(type);
    if (!kind) return {};
    engine::World& w = world();
    const engine::Clock& clock = w.clock();
    engine::PhysicsWorld* physics = w.service<engine::PhysicsWorld>();
    const uint64_t handedOut = pool_.NextHandout();
    // The entity it stands for: the front of the parked ones, else a new one.
    const bool reused = !kind->parked.empty();
    Kind::Parked entity =
        reused ? kind->parked.front() : Kind::Parked{physics ? physics->reserveSerial() : 0, {}};
    if (reused) kind->parked.pop_front();
    if (shot.lifetime <= 0) {
        // Its lifetime is over as it is handed out: it splashes where it appears and goes back.
        if (shot.splashRange > 0)
            SplashDamage(w, shot.spawn.xy(), shot.splashRange, shot.targetTag, shot.damage);
        kind->parked.push_back(entity);
        return {type, {}};
    }

    engine::SwarmElement e;
    e.position = shot.spawn.xy();
    e.rotation = shot.rotation;
    e.speed = shot.speed;
    e.turn = shot.rotateSpeed;
    e.scale = {shot.scale.x, shot.scale.y};
    e.rgba = engine::packColor(shot.color);
    e.lifetime = shot.lifetime;
    e.layer = uint8_t(std::clamp(shot.layer, 0, 31));
    e.serial = entity.serial;
    // Its first step, as its entity's would have gone: after the bodies of the step moved it
    // waits for the next; after the bullets' own step (a burst fired by a timed sequence of
    // the step) it moves with the velocity its body had (a new entity's had none).
    const bool inStep = clock.inPhysicsStep;
    if (inStep && physics && physics->lastStepBegun() == clock.physicsStepCount) {
        // Bodies moved, colliders posed: it waits for the next step, unless the store's own
        // pass of this step has run (its contacts are being told), which the next step follows.
        if (steppedStep_ != clock.physicsStepCount) e.flags |= SwarmCore::kLate;
    } else if (inStep) {
        // Fired during the step's callbacks (a burst from a timed sequence, a ring from a kill
        // by a homing laser's own step): the bullets' own step has set their bodies' velocities
        // already, so it moves with what its entity's body had (a new entity's had none).
        e.flags |= SwarmCore::kDrift;
        e.drift = reused ? entity.velocity : engine::Vec2{};
    }
    if (shot.isRotating) e.flags |= SwarmCore::kUpright;
    if (shot.penetrateWall) e.flags |= kPenetrateWall;
    if (shot.guided) e.flags |= kGuided;
    if (shot.harmlessFor > 0) e.flags |= kHarmless;
    if (agedFrame_ != clock.frameCount) e.flags |= kFresh;
    if (Frozen()) e.flags |= kFrozenWait;

    Shot s;
    s.damage = shot.damage;
    s.splashRange = shot.splashRange;
    s.penetration = shot.penetration;
    s.handedOut = handedOut;
    s.bodyBefore = entity.velocity;
    s.target = TagIndex(shot.targetTag);
    s.overrideEffect = uint8_t(shot.overrideEffect);
    if (shot.guided || shot.harmlessFor > 0) {
        s.rare = NewRare();
        Rare& r = rare_[s.rare];
        r.guidedSpeed = shot.guidedSpeed;
        r.guidedRange = shot.guidedRange;
        r.harmlessUntil = clock.time + double(shot.harmlessFor);
    }
    if (shot.guided) kind->steering += 1;
    return {type, kind->swarm.add(e, s)};
}

uint32_t BulletStore::IndexOf(StoredBullet bullet, const Kind*& kind) const {
    kind = KindOf(bullet.kind);
    return kind ? kind->swarm.find(bullet.handle) : engine::SwarmCore::npos;
}

bool BulletStore::Exists(StoredBullet bullet) const {
    const Kind* kind = nullptr;
    return IndexOf(bullet, kind) != engine::SwarmCore::npos;
}

engine::Vec2 BulletStore::PositionOf(StoredBullet bullet) const {
    const Kind* kind = nullptr;
    const uint32_t i = IndexOf(bullet, kind);
    return i == engine::SwarmCore::npos ? engine::Vec2{} : kind->swarm.position(i);
}

float BulletStore::RotationOf(StoredBullet bullet) const {
    const Kind* kind = nullptr;
    const uint32_t i = IndexOf(bullet, kind);
    return i == engine::SwarmCore::npos ? 0.0f : kind->swarm.rotation[i];
}

std::string_view BulletStore::TargetTagOf(StoredBullet bullet) const {
    const Kind* kind = nullptr;
    const uint32_t i = IndexOf(bullet, kind);
    return i == engine::SwarmCore::npos ? std::string_view()
                                        : std::string_view(tags_[kind->swarm.extra(i).target]);
}

std::string_view BulletStore::TagOf(ObjectPool::BulletType type) const {
    const Kind* kind = KindOf(type);
    return kind ? std::string_view(kind->tag) : std::string_view();
}

void BulletStore::Destroy(StoredBullet bullet) {
    Kind* kind = KindOf(bullet.kind);
    if (!kind) return;
    const uint32_t i = kind->swarm.find(bullet.handle);
    if (i != engine::SwarmCore::npos) End(*kind, i);
}

void BulletStore::StopSteering(Kind& kind, uint32_t i) {
    if (!(kind.swarm.flags[i] & kGuided)) return;
    kind.swarm.flags[i] &= ~kGuided;
    kind.steering -= 1;
}

void BulletStore::End(Kind& kind, uint32_t i) {
    engine::Swarm<Shot>& swarm = kind.swarm;
    if (!swarm.live(i)) return;
    StopSteering(kind, i);
    const Shot& s = swarm.extra(i);
    kind.parked.push_back({swarm.serial[i], swarm.bodyVelocity(i, s.bodyBefore)});
    if (s.rare != kNone) {
        rare_[s.rare].guidedTarget.reset();
        freeRare_.push_back(s.rare);
    }
    swarm.remove(i);
}

size_t BulletStore::Count() const {
    size_t n = 0;
    for (const auto& kind : kinds_)
        if (kind) n += kind->swarm.count();
    return n;
}

void BulletStore::Each(std::vector<BulletInPlay>& out) const {
    for (const auto& kind : kinds_) {
        if (!kind) continue;
        const engine::Swarm<Shot>& swarm = kind->swarm;
        const engine::SwarmShape& shape = kind->shape;
        const float side = shape.shape == engine::ColliderShape::Capsule
                               ? std::max(shape.size.x, shape.size.y) * 0.5f
                               : shape.radius;
        for (uint32_t i = 0; i < swarm.size(); ++i) {
            if (!swarm.live(i)) continue;
            const float scale = std::max(std::fabs(swarm.scaleX[i]), std::fabs(swarm.scaleY[i]));
            out.push_back({nullptr,
                           {kind->type, swarm.handleOf(i)},
                           swarm.extra(i).handedOut,
                           swarm.position(i),
                           swarm.up(i) * swarm.speed[i],
                           side * scale,
                           tags_[swarm.extra(i).target],
                           !(swarm.flags[i] & kHarmless)});
        }
    }
}

void BulletStore::In(engine::Vec2 center, float radius, uint32_t mask, std::vector<StoredBullet>& out) const {
    out.clear();
    for (const auto& kind : kinds_) {
        if (!kind) continue;
        // The graze counter asks about much the same circle every few frames: the step keeps
        // the bullets near the last one asked about that it could not answer from them, a
        // little larger, so that the next questions read those few and not the whole swarm.
        if (!kind->contacts.overlapWatched(kind->swarm, kind->shape, center, radius, mask, found_)) {
            engine::overlapSwarm(kind->swarm, kind->shape, center, radius, mask, found_);
            kind->contacts.watch(center, std::abs(radius) * 2 + kWatchMargin);
        }
        for (uint32_t i : found_) out.push_back({kind->type, kind->swarm.handleOf(i)});
    }
}

bool BulletStore::Frozen() {
    // A controller made after the pool started (a test's) is found when first needed.
    if (!pool_.gameManager) pool_.gameManager = RunLink::FindGameManager(world());
    return RunLink::StopTime(pool_.gameManager);
}

const engine::Collider* BulletStore::ViewArea() {
    engine::Entity* view = view_.get();
    if (!view || !view->activeInHierarchy()) {
        view = world().findWithTag(TagNames::MainCamera);
        view_ = view;
    }
    return view ? view->getComponent<engine::Collider>() : nullptr;
}

void BulletStore::Step() {
    engine::World& w = world();
    // With a physics world the bullets have moved in its step, their contacts told with the
    // world's own; without one they only fly.
    if (!w.service<engine::PhysicsWorld>()) {
        const bool frozen = Frozen();
        for (const auto& kind : kinds_)
            if (kind) {
                kind->swarm.move(w.clock().fixedDeltaTime, frozen);
                kind->contacts.forgetWatched();
            }
    }
    events_.clear();
    for (const auto& kind : kinds_)
        if (kind) kind->swarm.tidy();
}

void BulletStore::findContacts(const engine::PhysicsWorld& physics, std::vector<ContactTaker::Event>& ends,
                               std::vector<ContactTaker::Event>& begins) {
    engine::World& w = world();
    const float dt = w.clock().fixedDeltaTime;
    const bool frozen = Frozen();
    const engine::Collider* view = ViewArea();
    events_.clear();
    steppedStep_ = w.clock().physicsStepCount;
    for (const auto& owned : kinds_) {
        if (!owned) continue;
        Kind& kind = *owned;
        kind.contacts.step(physics, kind.swarm, kind.shape, dt, frozen, view, left_, begins_);
        for (const engine::SwarmContact& c : left_) {
            ends.push_back({c.order, uint32_t(events_.size())});
            events_.push_back({&kind, c.element, c});
        }
        for (const engine::SwarmContact& c : begins_) {
            begins.push_back({c.order, uint32_t(events_.size())});
            events_.push_back({&kind, c.element, c});
        }
    }
}

void BulletStore::tellContact(const ContactTaker::Event& event, bool begin) {
    const Event& e = events_[event.index];
    Kind& kind = *e.kind;
    if (!kind.swarm.live(e.element)) return;  // gone in an earlier callback
    if (!begin) {
        // It has left the view: gone, unless its kind stays off screen.
        if (!kind.dontDestroyOnInvisible) End(kind, e.element);
        return;
    }
    engine::Collider& collider = *e.contact.collider;
    if (!collider.simulated()) return;
    if (e.contact.elementFirst) {
        Hit(kind, e.element, collider);
        if (kind.swarm.live(e.element) && collider.simulated()) Tell(kind, e.element, collider);
    } else {
        Tell(kind, e.element, collider);
        if (kind.swarm.live(e.element) && collider.simulated()) Hit(kind, e.element, collider);
    }
}

void BulletStore::LeaveMark(const Kind& kind, uint32_t i) const {
    const auto overrideEffect = static_cast<ObjectPool::EffectType>(kind.swarm.extra(i).overrideEffect);
    const ObjectPool::EffectType effect =
        overrideEffect != ObjectPool::EffectType::None ? overrideEffect : kind.destroyedEffect;
    if (effect == ObjectPool::EffectType::None) return;
    const engine::Vec3 at(kind.swarm.position(i), 0);
    if (Effect* mark = pool_.InstantiateEffect(effect)) mark->transform().setPosition(at);
}

// A bullet entity's HitBullet, for a stored one. Callbacks (a kill, a clearing) may fire new
// bullets into its swarm, so nothing of the swarm is held across them.
void BulletStore::Hit(Kind& kind, uint32_t i, engine::Collider& collider) {
    if (kind.swarm.flags[i] & kHarmless) return;
    engine::Entity& other = collider.entity();
    if (other.tag() == TagNames::MainCamera) return;
    // A copy: what the hit sets off may fire bullets that bring new tags.
    const std::string target = tags_[kind.swarm.extra(i).target];
    if (other.tag() == target) {
        Aircraft* aircraft = other.getComponent<Aircraft>();
        if (!aircraft || aircraft->isInvisible) return;
        const Shot s = kind.swarm.extra(i);
        if (s.splashRange > 0)
            SplashDamage(world(), kind.swarm.position(i), s.splashRange, target, s.damage);
        else
            aircraft->Damage(s.damage, false);
        if (!kind.swarm.live(i)) return;  // cleared by what the hit set off
        LeaveMark(kind, i);
        if (!kind.swarm.live(i)) return;
        if (s.penetration != 0) {
            // A penetrating bullet stops steering after its first hit.
            StopSteering(kind, i);
            kind.swarm.extra(i).penetration -= 1;
        } else {
            End(kind, i);
        }
    } else if (other.tag() == TagNames::Wall && !(kind.swarm.flags[i] & kPenetrateWall)) {
        LeaveMark(kind, i);
        End(kind, i);
    }
}

void BulletStore::Tell(Kind& kind, uint32_t i, engine::Collider& collider) {
    const StoredBulletContact contact{{kind.type, kind.swarm.handleOf(i)},
                                      engine::Vec3(kind.swarm.position(i), 0),
                                      kind.tag,
                                      kind.swarm.layer[i],
                                      &collider};
    auto tellEntity = [&](engine::Entity& e) {
        for (size_t c = 0; c < e.components().size(); ++c)
            if (auto* listener = dynamic_cast<StoredBulletListener*>(e.components()[c].get()))
                listener->OnStoredBulletContact(contact);
    };
    tellEntity(collider.entity());
    if (engine::Body* body = collider.attachedBody(); body && &body->entity() != &collider.entity())
        tellEntity(body->entity());
}

void BulletStore::EndOfLife(Kind& kind, uint32_t i) {
    const Shot s = kind.swarm.extra(i);
    if (s.splashRange > 0) {
        const std::string target = tags_[s.target];
        SplashDamage(world(), kind.swarm.position(i), s.splashRange, target, s.damage);
    }
    End(kind, i);
}

namespace {

constexpr uint32_t kAgedAtOnce = 32;

// Ages the kAgedAtOnce elements from `first` when each is a hole or a bullet that only grows
// older this frame (live, neither fresh, harmless nor waiting out a freeze, and not at its
// end), by the same sum the one-by-one ageing makes; false, touching nothing, otherwise.
bool AgeRun(engine::SwarmCore& swarm, uint32_t first, float dt) {
    const uint32_t* flags = swarm.flags.data() + first;
    float* age = swarm.age.data() + first;
    const float* lifetime = swarm.lifetime.data() + first;
    constexpr uint32_t kWatched = SwarmCore::kLive | kHarmless | kFresh | kFrozenWait;
    bool plain = true;
    for (uint32_t j = 0; j < kAgedAtOnce; ++j) {
        const uint32_t f = flags[j];
        const bool hole = (f & SwarmCore::kLive) == 0;
        plain &= hole | (((f & kWatched) == SwarmCore::kLive) & (age[j] + dt < lifetime[j]));
    }
    if (!plain) return false;
    for (uint32_t j = 0; j < kAgedAtOnce; ++j)
        if (flags[j] & SwarmCore::kLive) age[j] += dt;
    return true;
}

}  // namespace

void BulletStore::Age() {
    engine::World& w = world();
    const engine::Clock& clock = w.clock();
    agedFrame_ = clock.frameCount;
    const bool frozen = Frozen();
    const float dt = clock.frameDeltaTime;
    for (const auto& owned : kinds_) {
        if (!owned) continue;
        Kind& kind = *owned;
        for (uint32_t i = 0; i < kind.swarm.size(); ++i) {
            // Most bullets only grow older: a run of them is aged at once, holes stepped over,
            // and only a run that holds another (one that ends, starts or waits) goes one by one.
            if (!frozen && i % kAgedAtOnce == 0 && i + kAgedAtOnce <= kind.swarm.size() &&
                AgeRun(kind.swarm, i, dt)) {
                i += kAgedAtOnce - 1;
                continue;
            }
            const uint32_t f = kind.swarm.flags[i];
            if (!(f & SwarmCore::kLive)) continue;
            uint32_t g = f;
            if ((g & kHarmless) &&
                clock.time + kDueTolerance >= rare_[kind.swarm.extra(i).rare].harmlessUntil)
                g &= ~kHarmless;
            if (g & kFresh) {
                // Its timer waits from the frame it was handed out in to the next.
                kind.swarm.flags[i] = g & ~kFresh;
                continue;
            }
            if (!(g & kFrozenWait)) kind.swarm.age[i] += dt;
            if (!(kind.swarm.age[i] < kind.swarm.lifetime[i])) {
                kind.swarm.flags[i] = g;
                EndOfLife(kind, i);
                continue;
            }
            g = frozen ? g | kFrozenWait : g & ~kFrozenWait;
            if (g != f) kind.swarm.flags[i] = g;
        }
        kind.swarm.tidy();
    }
}

void BulletStore::Steer() {
    engine::World& w = world();
    if (w.clock().timeScale <= 0 || Frozen()) return;
    const float dt = w.clock().frameDeltaTime;
    for (const auto& owned : kinds_) {
        if (!owned || owned->steering == 0) continue;
        Kind& kind = *owned;
        for (uint32_t i = 0; i < kind.swarm.size(); ++i) {
            if (!(kind.swarm.flags[i] & kGuided)) continue;
            Rare& r = rare_[kind.swarm.extra(i).rare];
            if (r.guidedCounter < kind.guidedSeconds) {
                const float turned = GuidedRotation(w, kind.swarm.position(i), kind.swarm.rotation[i],
                                                    tags_[kind.swarm.extra(i).target], r.guidedRange,
                                                    r.guidedSpeed, r.guidedTarget);
                if (turned != kind.swarm.rotation[i]) kind.swarm.setRotation(i, turned);
            }
            r.guidedCounter += dt;
            // Past its time to steer it never will again.
            if (!(r.guidedCounter < kind.guidedSeconds)) StopSteering(kind, i);
        }
    }
}

void BulletStore::Draw(engine::DrawList& list, engine::Vec2 viewMin, engine::Vec2 viewMax) const {
    for (const auto& kind : kinds_)
        if (kind && kind->sprite)
            engine::drawSwarm(list, kind->swarm, *kind->sprite, kind->sorting, kind->blend, viewMin, viewMax);
}

void BulletStore::Hash(engine::StateHash& hash) const {
    for (const auto& owned : kinds_) {
        if (!owned) continue;
        const Kind& kind = *owned;
        const engine::Swarm<Shot>& swarm = kind.swarm;
        hash.add(uint64_t(swarm.count()));
        for (uint32_t i = 0; i < swarm.size(); ++i) {
            if (!swarm.live(i)) continue;
            const Shot& s = swarm.extra(i);
            hash.add(swarm.position(i));
            hash.add(swarm.rotation[i]);
            hash.add(swarm.speed[i]);
            hash.add(swarm.turn[i]);
            hash.add(swarm.age[i]);
            hash.add(swarm.lifetime[i]);
            hash.add(swarm.flags[i]);
            hash.add(swarm.layer[i]);
            // Not its serial: serials count on over the physics world's whole life, scenes
            // before this one included, so they would tie the hash to what came before;
            // only their order matters, and that is the order of the arrays.
            hash.add(s.damage);
            hash.add(s.splashRange);
            hash.add(s.penetration);
            hash.add(std::string_view(tags_[s.target]));
            if (s.rare != kNone) {
                hash.add(rare_[s.rare].guidedCounter);
                hash.add(rare_[s.rare].harmlessUntil);
            }
        }
        hash.add(uint64_t(kind.parked.size()));
        for (const Kind::Parked& p : kind.parked) hash.add(p.velocity);
    }
}

}  // namespace game
