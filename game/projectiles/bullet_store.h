#pragma once
// The pool's store: the bullets that need no entity of their own, one swarm a kind, their
// fields side by side in arrays (engine/scene/swarm.h). A kind lives here when its template
// is a plain flying shape: a body with one circle or capsule collider and the Bullet, and
// at most one child that only draws its sprite. Such a bullet flies straight, turns, is aimed
// or spun, steers when guided, hits, splashes and ends by the same rules as a bullet entity
// (bullet_rules.h), in the same steps. Kinds that need more stay entities, and the pool
// clones them as before: the homing kinds (their path is set up when their entity starts,
// and a trail follows them), the missile (its trail), the bursting orb (its gun, which
// fires where it ends), and any template with another component, a second collider, an
// offset or a child that is more than its sprite.
//
// In each physics step, once the world has moved its bodies and found its own contacts, one
// pass a kind moves every bullet and tests it against the view and the colliders of the
// layers it meets (the ship's hit circle and its barrier for the enemies' bullets, the
// enemies and walls for the ship's); the world then tells these contacts among its own, in
// one order (a ContactTaker, physics.h). Once a frame the bullets age (their lifetime), and
// their sprites are written straight into the frame's vertices.
//
// Each stored bullet takes the place in the order of colliders that its entity would have
// had (the kind's parked entities, first in first out, and their bodies' last velocities),
// so its contacts come when and in the order they came with entities.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/swarm.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/stored_bullet.h"

namespace engine {
class StateHash;
}

namespace game {

class Bullet;

class BulletStore : public engine::ContactTaker {
public:
    explicit BulletStore(ObjectPool& pool);
    ~BulletStore();

    // Whether bullets of this template can live here (see above).
    static bool Keeps(const Bullet& prototype);

    // Takes the kinds whose templates it keeps, from the pool's table; made at the pool's start.
    void Open();
    bool Holds(ObjectPool::BulletType kind) const;
    // The places kept ready for a kind: what would be its parked entities.
    size_t Parked(ObjectPool::BulletType kind) const;
    // One parked bullet of a warm kind: a place (and a serial) kept ready, as a parked entity.
    void Warm(ObjectPool::BulletType kind);

    // A bullet of `kind` as the shot says. Empty when the kind is not here; one that reads
    // empty at once when the shot's lifetime is 0 or less (it ended, with its splash).
    StoredBullet Fire(ObjectPool::BulletType kind, const BulletShot& shot);
    // Ends it, once; nothing for one that has ended.
    void Destroy(StoredBullet bullet);

    bool Exists(StoredBullet bullet) const;
    engine::Vec2 PositionOf(StoredBullet bullet) const;
    float RotationOf(StoredBullet bullet) const;
    std::string_view TargetTagOf(StoredBullet bullet) const;
    // The tag its kind's template has ("Bullet" for the enemies' kinds, "Untagged" for the ship's).
    std::string_view TagOf(ObjectPool::BulletType kind) const;
    // Appends every stored bullet, kind by kind, each kind in the order handed out.
    void Each(std::vector<BulletInPlay>& out) const;
    size_t Count() const;
    // Stored bullets on the layers of `mask` touching the circle, as of the last physics step.
    void In(engine::Vec2 center, float radius, uint32_t mask, std::vector<StoredBullet>& out) const;
    // Kept ready without growing: at least `count` bullets of `kind`.
    void Reserve(ObjectPool::BulletType kind, size_t count);

    // The physics step's part in the world's (its contacts are found after the world's own
    // and told among them), what the step leaves to do after the world's (the pool runs it
    // after the physics world's own step), the frame's ageing
    // (from the pool's sequence, where the bullets' lifetime timers ran), the frame's steering
    // of guided bullets (the pool's frame update) and the frame's drawing.
    void findContacts(const engine::PhysicsWorld& physics, std::vector<ContactTaker::Event>& ends,
                      std::vector<ContactTaker::Event>& begins) override;
    void tellContact(const ContactTaker::Event& event, bool begin) override;
    void Step();
    void Age();
    void Steer();
    void Draw(engine::DrawList& list, engine::Vec2 viewMin, engine::Vec2 viewMax) const;
    void Hash(engine::StateHash& hash) const;

private:
    struct Kind;
    struct Shot;
    struct Rare;
    Kind* KindOf(ObjectPool::BulletType kind) const;
    uint32_t IndexOf(StoredBullet bullet, const Kind*& kind) const;
    void End(Kind& kind, uint32_t i);
    void EndOfLife(Kind& kind, uint32_t i);
    void StopSteering(Kind& kind, uint32_t i);
    void Hit(Kind& kind, uint32_t i, engine::Collider& collider);
    void Tell(Kind& kind, uint32_t i, engine::Collider& collider);
    void LeaveMark(const Kind& kind, uint32_t i) const;
    uint8_t TagIndex(std::string_view tag);
    uint32_t NewRare();
    engine::World& world() const;
    const engine::Collider* ViewArea();
    bool Frozen();  // the run's short freeze

    ObjectPool& pool_;
    std::vector<std::unique_ptr<Kind>> kinds_;  // by kind; null for the kinds that stay entities
    std::deque<std::string> tags_;              // the target tags bullets carry, by index (they stay put)
    std::vector<Rare> rare_;                    // guided and harmless bullets' extra fields
    std::vector<uint32_t> freeRare_;
    uint64_t agedFrame_ = 0;    // the frame Age() last ran in
    uint64_t steppedStep_ = 0;  // the physics step the store's pass has run in
    engine::EntityRef view_;
    // Scratch of the step, kept for its capacity.
    std::vector<engine::SwarmContact> left_, begins_;
    struct Event {
        Kind* kind;
        uint32_t element;
        engine::SwarmContact contact;
    };
    std::vector<Event> events_;
    mutable std::vector<uint32_t> found_;
};

}  // namespace game
