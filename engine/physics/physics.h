#pragma once
// The trigger world: bodies that move by velocity or by a move to a position within a step,
// circle / box / capsule colliders that follow their entity's world transform, layers and
// their interaction matrix, contact begin and end, overlap queries and casts.
//
// Every collider is a trigger: nothing pushes anything. Set up with addPhysics(world); the
// world then runs once per physics step (0.02 s of scaled time), after the components'
// physics steps: bodies move, contacts are found, then begin and end are delivered.
//
// Contacts. A pair of colliders whose layers meet is in contact while their shapes overlap
// (touching counts), whatever their bodies are: dynamic, kinematic, or no body at all. A body
// that moves farther than its own thickness in one step is tested along its path (translation
// only), so a crossing that starts and ends inside the step reports begin, then end at the
// next step. Begin and end go to every component of the collider's own entity and, when the
// collider sits on a child of its body's entity, to every component of the body's entity
// too (Contact::self is the collider in both cases). They are delivered after the step's
// detection, ends before begins, each list in collider creation order.
// End is also delivered at once when a collider is disabled, its body switched off or
// disabled, or its entity deactivated or destroyed; no side ever gets an end without its
// begin. Destroying or deactivating entities inside a contact callback is safe.
//
// Bodies. A collider belongs to the Body on its own entity, else to that of its nearest
// ancestor; it is found when the collider is enabled or a body above it is enabled. Without a
// body the collider never moves by physics (its transform still moves it). Colliders of one
// body never contact each other.
//
// Queries see the colliders as of the last physics step (or syncTransforms()): a collider
// enabled since is found from the next step on; one switched off since is never returned.
// Results are exact against the shapes; overlaps come in collider creation order, casts by
// distance (equal distances in creation order).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/scene/swarm.h"

namespace engine {

class ContentRegistry;

namespace collision {
class CollisionWorld;
struct ContactEvent;
struct Shape;
}  // namespace collision

inline constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t layerMask(int layer) {
    return 1u << layer;
}

// Which of the layers 0 to 31 meet (symmetric). A new matrix lets every pair meet.
class LayerMatrix {
public:
    LayerMatrix();
    static LayerMatrix none();  // no pair meets
    void setMeets(int a, int b, bool meet);
    bool meets(int a, int b) const;
    uint32_t mask(int layer) const { return masks_[layer]; }  // the layers `layer` meets
    const std::array<uint32_t, 32>& masks() const { return masks_; }
    void setName(int layer, std::string name);
    const std::string& name(int layer) const { return names_[layer]; }
    int layerNamed(std::string_view name) const;  // -1 when no layer has that name

private:
    std::array<uint32_t, 32> masks_;
    std::array<std::string, 32> names_;
};

// Reads {"layers": {"Player": 10, ...}, "meets": [["PlayerBullet", "Enemy"], ...]}: the named
// layers, and only the listed pairs meet. Throws FieldError naming the bad entry.
LayerMatrix readLayerMatrix(const Json& json);
// The game's layers from physics.json of a content folder, read before the content that names
// them: the default matrix (every pair meets) without the file, ContentError for a bad one.
LayerMatrix readContentLayers(const std::string& contentDir);

enum class BodyKind { Dynamic, Kinematic };
template <>
struct EnumNames<BodyKind> {
    static constexpr const char* names[] = {"Dynamic", "Kinematic"};
};

class PhysicsWorld;
class Collider;

// Moves its entity. Dynamic: by its velocity, integrated each step. Kinematic: never by
// velocity. Both: by movePosition. Switched off (simulated false, or the component disabled):
// no motion, and its colliders have no contacts and are not found by queries.
class Body : public Component {
public:
    static constexpr const char* kTypeName = "Body";
    static void describe(Fields<Body>& f);

    BodyKind kind() const { return kind_; }
    void setKind(BodyKind kind) { kind_ = kind; }
    bool simulated() const { return simulated_; }
    void setSimulated(bool on);
    Vec2 velocity() const { return velocity_; }  // world units per second
    void setVelocity(Vec2 velocity) {
        if (!sameBits(velocity_, velocity)) velocity_ = velocity;  // most steps set what is there already
    }
    // The body reaches this world position at the end of the next physics step (touching
    // triggers on the way); the last call before the step counts, and it beats velocity.
    void movePosition(Vec2 target);
    Vec2 position() const { return transform().position().xy(); }

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void hashState(StateHash& hash) const override;

private:
    friend class PhysicsWorld;
    // What the step reads of every body first, in the component's first cache line.
    bool simulated_ = true;
    bool moveQueued_ = false;
    BodyKind kind_ = BodyKind::Dynamic;
    Vec2 velocity_;
    Vec2 moveTarget_;
    PhysicsWorld* physics_ = nullptr;
    int32_t index_ = -1;  // in the world's list of bodies while enabled
    uint32_t group_ = 0;  // tells its colliders apart from other bodies' (0: not yet numbered)
    std::vector<Collider*> colliders_;
};

enum class ColliderShape { Circle, Box, Capsule };
class SwarmContacts;
enum class CapsuleDirection { Vertical, Horizontal };
template <>
struct EnumNames<CapsuleDirection> {
    static constexpr const char* names[] = {"Vertical", "Horizontal"};
};

// A trigger shape on an entity, following its world transform (position, rotation about z,
// scale). Its layer is its entity's layer. Enable and disable it as a component.
class Collider : public Component {
public:
    ColliderShape shape() const { return shape_; }
    Vec2 offset() const { return offset_; }  // local units, scaled and rotated with the entity
    void setOffset(Vec2 offset) {
        offset_ = offset;
        shapeChanged();
    }
    Body* attachedBody() const { return body_; }
    // Taking part in the simulation: enabled and active, its body (if any) on.
    bool simulated() const { return inSimulation_; }
    // In contact with `other` as of the last delivery.
    bool touching(const Collider& other) const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    // Setters of the shape's local form call this so the world poses it anew.
    void shapeChanged();
    template <class T>
    static void describeCollider(Fields<T>& f) {
        f.field("offset", static_cast<Vec2 T::*>(&Collider::offset_));
    }

private:
    friend class PhysicsWorld;
    friend class SwarmContacts;
    ColliderShape shape_;
    Vec2 offset_;
    PhysicsWorld* physics_ = nullptr;
    uint32_t slot_ = UINT32_MAX;
    Body* body_ = nullptr;
    bool inSimulation_ = false;
};

// Radius scaled by the larger of the entity's |scale.x| and |scale.y|.
class CircleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CircleCollider";
    static void describe(Fields<CircleCollider>& f);
    CircleCollider() : Collider(ColliderShape::Circle) {}
    float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius;
        shapeChanged();
    }

private:
    float radius_ = 0.5f;
};

// Size (width, height in local units) scaled by the entity's scale, rotated with it.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void describe(Fields<BoxCollider>& f);
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) {
        size_ = size;
        shapeChanged();
    }

private:
    Vec2 size_{1, 1};
};

// A stadium within its size (width, height): Vertical has round ends top and bottom, its
// radius half the width; Horizontal round ends left and right.
class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void describe(Fields<CapsuleCollider>& f);
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) {
        size_ = size;
        shapeChanged();
    }
    CapsuleDirection direction() const { return direction_; }
    void setDirection(CapsuleDirection d) {
        direction_ = d;
        shapeChanged();
    }

private:
    Vec2 size_{0.5f, 1};
    CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

struct PhysicsSettings {
    float cellSize = 1;                // world units; a grid cell holds a few bullets
    uint32_t largeColliderCells = 16;  // a collider covering more cells is tested by bounds
    LayerMatrix layers;
};

// One hit of a cast. Transient: store a Ref, not the pointer.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;          // on the collider's surface
    Vec2 normal;         // the surface's outward normal there
    float distance = 0;  // along the direction from the origin; 0 when starting inside
    Vec2 centroid;       // where the cast circle's centre is at the hit (the point, for a ray)
};

// A collider's outline as line segments in world space, for the debug view.
struct DebugLine {
    Vec2 a, b;
    int layer = 0;
};

class SwarmContacts;
class PhysicsWorld;

// Something that takes part in a world's contacts without colliders of its own (the owner of
// a swarm, through SwarmContacts). Each step, once the world has found its own contacts, it
// finds its own; the world then tells them all together: every end first, then every begin,
// each list in the order of the pairs' serials, its own and the taker's interleaved.
class ContactTaker {
public:
    struct Event {
        uint64_t order = 0;  // the pair's serials, the lower in the high half
        uint32_t index = 0;  // the taker's own numbering of the contact
    };
    // Appends this step's ends and begins (any order; the world sorts them).
    virtual void findContacts(const PhysicsWorld& physics, std::vector<Event>& ends,
                              std::vector<Event>& begins) = 0;
    virtual void tellContact(const Event& event, bool begin) = 0;

protected:
    ~ContactTaker() = default;
};

class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setLayerMatrix(const LayerMatrix& layers);
    const LayerMatrix& layerMatrix() const { return layers_; }

    void physicsStep(World& world) override;
    void sceneUnloaded(World& world) override;
    // Re-reads every collider's transform for the queries now (contacts wait for the step).
    void syncTransforms();

    std::vector<Collider*> overlapCircle(Vec2 center, float radius, uint32_t mask = kAllLayers) const;
    // The axis-aligned rectangle between two opposite corners.
    std::vector<Collider*> overlapRect(Vec2 cornerA, Vec2 cornerB, uint32_t mask = kAllLayers) const;
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance,
                                      uint32_t mask = kAllLayers) const;
    std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float distance,
                                       uint32_t mask = kAllLayers) const;
    std::vector<RaycastHit> circleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                          uint32_t mask = kAllLayers) const;

    std::vector<DebugLine> debugOutlines() const;
    size_t colliderCount() const;  // taking part in the simulation
    size_t contactCount() const;

    // A number in the order colliders are made, for something that takes part in contacts
    // without being a collider (a swarm's element), so that its contacts come in one order
    // with the colliders' own (SwarmElement::serial).
    uint32_t reserveSerial();
    // Takers are asked in the order they were added; one must be removed before it goes.
    void addContactTaker(ContactTaker* taker) { takers_.push_back(taker); }
    void removeContactTaker(ContactTaker* taker) { std::erase(takers_, taker); }
    // The clock's physicsStepCount of the step whose bodies this world moved last: equal to
    // the current count once its own part of the step has begun.
    uint64_t lastStepBegun() const { return lastStepBegun_; }

private:
    friend class Body;
    friend class Collider;
    friend class SwarmContacts;
    void addBody(Body& body);
    void removeBody(Body& body);
    void forgetBody(Body& body);
    void enableCollider(Collider& collider);
    void refresh(Collider& collider);
    void destroyCollider(Collider& collider);
    void attach(Collider& collider, Body* body);
    void updateSource(const Collider& collider);
    void updateSources(const Body& body);
    void moveBodies(float dt);
    void poseColliders(bool withDisplacement);
    void deliver(const collision::ContactEvent& event, bool begin);
    void deliver(const std::vector<collision::ContactEvent>& events, bool begin);
    std::vector<RaycastHit> cast(Vec2 origin, float radius, Vec2 direction, float distance,
                                 uint32_t mask) const;

    LayerMatrix layers_;
    std::unique_ptr<collision::CollisionWorld> core_;
    std::vector<Body*> bodies_;
    uint32_t nextGroup_ = 1;
    uint64_t lastStepBegun_ = 0;
    std::vector<ContactTaker*> takers_;
    struct TakerEvent {
        ContactTaker::Event event;
        ContactTaker* taker = nullptr;
    };
    std::vector<ContactTaker::Event> takerScratchEnds_, takerScratchBegins_;
    std::vector<TakerEvent> takerEnds_, takerBegins_;
    void findTakersContacts();

    // What posing a collider reads, by slot: its local shape and where its transform and
    // body are. Kept here, and set when a collider joins, changes shape or changes body, so
    // that the step's pass over thousands of colliders touches no component.
    struct PoseSource {
        const Transform* transform = nullptr;
        ColliderShape shape = ColliderShape::Circle;
        CapsuleDirection direction = CapsuleDirection::Vertical;
        Vec2 offset;
        Vec2 size;           // a circle's radius in x
        int32_t body = -1;   // index in bodies_ while the collider's body is enabled
        uint32_t group = 0;  // the body's, 0 without one
    };
    static collision::Shape worldShape(const PoseSource& source);  // where it is now
    std::vector<PoseSource> sources_;
    std::vector<Vec2> displacements_;  // by body index: world units moved by the last step
};

// ---- Swarms (engine/scene/swarm.h) ------------------------------------------------------
// A swarm's elements take part in contacts as if each were a collider of its own, on its
// own layer, on a body moved by its velocity: touching counts, fast movers are tested along
// their path, and a contact begins once and lasts while they touch. They never touch one
// another.

// The shape of every element of a swarm before its scale: a circle, or a capsule whose size
// runs across and along its facing (Vertical: round ends ahead and behind).
struct SwarmShape {
    ColliderShape shape = ColliderShape::Circle;  // Circle or Capsule
    float radius = 0.5f;
    Vec2 size{0.5f, 1};
    CapsuleDirection direction = CapsuleDirection::Vertical;
};
// The shape of a circle or capsule collider without offset, for a swarm that stands for
// entities like its own; false for any other.
bool swarmShapeOf(const Collider& collider, SwarmShape& out);

// Elements whose shape overlaps the circle, on the layers of `mask`, in the swarm's order.
// Like the world's queries it sees them as of the last step: one added since is not found.
void overlapSwarm(const SwarmCore& swarm, const SwarmShape& shape, Vec2 center, float radius, uint32_t mask,
                  std::vector<uint32_t>& out);

// A contact that began between an element and a collider. Transient: the collider may be
// switched off by an earlier contact's callback (check simulated()), the element removed.
struct SwarmContact {
    uint32_t element = 0;  // index in the swarm
    Collider* collider = nullptr;
    bool elementFirst = false;  // the element's side is told first (it is the older of the two)
    uint64_t order = 0;         // the pair's serials: contacts of several swarms sort by it
};

// One swarm's contacts with the colliders of a PhysicsWorld, kept from step to step.
class SwarmContacts {
public:
    // Once a physics step, after the world's own (its colliders posed where they end it):
    // steps every element by `dt` as SwarmCore::move does (`held`: none flies), and finds in
    // the same pass what each touches. `view` (the camera's area, or null) is tested with every element and
    // its contact kept in the element's kInView flag; those that stop touching it come out in `leftView`. The
    // other colliders on layers the elements meet come out in `begins` when their contact begins, in the
    // order the world tells its own (by serials, the older first). Uses few colliders one by one and many
    // through the world's grid.
    void step(const PhysicsWorld& physics, SwarmCore& swarm, const SwarmShape& shape, float dt, bool held,
              const Collider* view, std::vector<SwarmContact>& leftView, std::vector<SwarmContact>& begins);
    size_t pairCount() const { return pairs_.size(); }
    void clear() {
        pairs_.clear();
        forgetWatched();
    }

    // A circle queried again and again (a counter around the ship): from the next step on,
    // the step also keeps the elements that may touch it, and overlapWatched() answers a
    // query that lies within it from those alone, as overlapSwarm would. A radius below 0
    // watches nothing.
    void watch(Vec2 center, float radius) { wanted_ = {center, radius}; }
    // False when it cannot answer (no watch kept in the last step, or the circle is not within
    // it): ask overlapSwarm then. Call forgetWatched() when the elements move other than by step().
    bool overlapWatched(const SwarmCore& swarm, const SwarmShape& shape, Vec2 center, float radius, uint32_t mask,
                        std::vector<uint32_t>& out) const;
    void forgetWatched() {
        kept_.radius = -1;
        watched_.clear();
    }

private:
    struct Pair {
        uint64_t key = 0;  // the lower serial in the high half
        SwarmHandle element;
        uint32_t slot = 0;  // the collider's proxy
    };
    struct Near {  // a collider the elements may meet: its bounds over the step, its layer
        Vec2 min, max;
        uint32_t layerBit = 0, slot = 0, serial = 0;
    };
    const Pair* before(uint64_t key, SwarmHandle element) const;
    struct Circle {
        Vec2 center;
        float radius = -1;
    };
    Circle wanted_, kept_;               // the watch asked for, and the one watched_ was kept for
    std::vector<SwarmHandle> watched_;   // in the swarm's order
    std::vector<Pair> pairs_, found_;
    std::vector<Near> near_;
    std::vector<uint32_t> nearby_;
};

// Adds an owned PhysicsWorld to the world and publishes it as its service.
PhysicsWorld& addPhysics(World& world, PhysicsSettings settings = {});

// Lets content name the physics components (Body, CircleCollider, BoxCollider,
// CapsuleCollider) and the matrix's layers by name.
void registerPhysicsContent(ContentRegistry& registry, const LayerMatrix& layers);

}  // namespace engine
