#pragma once
// A bullet kept in the pool's store, which has no entity of its own: its kind and its handle
// there. It reads empty once the bullet has ended, also when its place serves a newer one.
//
//   StoredBullet b = pool->Fire(kind, shot).stored;
//   if (pool->Exists(b)) where = pool->PositionOf(b);
//   pool->DestroyBullet(b);   // ends it once; later calls do nothing
#include <string_view>

#include "engine/scene/scene.h"
#include "engine/scene/swarm.h"
#include "game/projectiles/object_pool.h"

namespace game {

class Bullet;

struct StoredBullet {
    ObjectPool::BulletType kind = ObjectPool::BulletType::Type1;
    engine::SwarmHandle handle;
    explicit operator bool() const { return static_cast<bool>(handle); }
    bool operator==(const StoredBullet&) const = default;
};

// What the pool's Fire handed out: a bullet entity, or a bullet in the store; `fired` is false
// only when the kind has no template (the gun fires nothing more). A bullet whose lifetime was
// over at once is fired but reads empty.
struct FiredBullet {
    Bullet* entity = nullptr;
    StoredBullet stored;
    bool fired = false;
    explicit operator bool() const { return fired; }
};

// A bullet in play as its readers see it (the bot, clearing), whichever it is.
struct BulletInPlay {
    Bullet* entity = nullptr;  // null for a stored one
    StoredBullet stored;
    uint64_t handedOut = 0;           // its place in the order bullets were handed out
    engine::Vec2 position, velocity;  // world units, world units/s
    float reach = 0;                  // half its collider's longer side, scaled (stored ones)
    std::string_view targetTag;
    bool enabled = true;  // may hit now
};

// Where a stored bullet began touching a collider: what a contact would tell the collider's
// components of a bullet entity. Transient.
struct StoredBulletContact {
    StoredBullet bullet;
    engine::Vec3 position;
    std::string_view tag;  // the tag its kind's template has ("Bullet" for the enemies' kinds)
    int layer = 0;
    const engine::Collider* self = nullptr;  // the collider it touches
};

// A component that takes stored bullets touching its entity's colliders (the barrier): told
// as a contact begins, in the order contacts are, before or after the bullet's own hit as a
// contact with a bullet entity would be.
class StoredBulletListener {
public:
    virtual void OnStoredBulletContact(const StoredBulletContact& contact) = 0;

protected:
    ~StoredBulletListener() = default;
};

}  // namespace game
