// The scene binding of the trigger world: bodies moved each step, colliders posed from their
// transforms, contacts delivered to entities, queries answered with colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/collision_world.h"
#include "engine/physics/physics.h"
#include "engine/scene/prefetch.h"

namespace engine {

using collision::ContactEvent;
using collision::Shape;

namespace {

// Where a circle collider is now (the common case of the pass over every collider, inline:
// a shape handed back through memory is read back wider than it was written, a stall a collider).
[[gnu::always_inline]] inline Shape circleShapeOf(const Transform& t, Vec2 offset, float radius) {
    const Vec3 scale = t.lossyScale();
    // The signs are dropped because a mirrored entity has negative scale: scale (-2, 1) with
    // radius 0.5 gives radius 1, not -1.
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    const Vec2 center = offset != Vec2{} ? t.transformPoint(offset) : t.position().xy();
    return collision::circleShape(center, radius * std::max(sx, sy));
}

}  // namespace

// Box and capsule come out as one kind of shape, a rotated rectangle (half) grown by a radius.
// Circles leave early through the inline helper, so the switch's circle case is never reached.
Shape PhysicsWorld::worldShape(const PoseSource& c) {
    const Transform& t = *c.transform;
    if (c.shape == ColliderShape::Circle) return circleShapeOf(t, c.offset, c.size.x);
    const Vec3 scale = t.lossyScale();
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    const Vec2 center = c.offset != Vec2{} ? t.transformPoint(c.offset) : t.position().xy();
    switch (c.shape) {
        case ColliderShape::Circle:
            break;  // above
        case ColliderShape::Box:
            // Half extents in world units: size (2, 1) at scale (-3, 1) gives (3, 0.5).
            return collision::boxShape(
                center, {std::abs(c.size.x) * sx * 0.5f, std::abs(c.size.y) * sy * 0.5f}, t.axis());
        case ColliderShape::Capsule: {
            const float w = std::abs(c.size.x) * sx, h = std::abs(c.size.y) * sy;
            Shape s = collision::boxShape(center, {}, t.axis());
            // The capsule is a segment grown by a radius, the radius being taken off the length so
            // the round ends stay within the size. Vertical (0.5, 1) at scale 1 gives radius 0.25
            // and half.y 0.25, so 2 * (0.25 + 0.25) = 1 tall. When the long side is shorter than
            // the round one, the clamp leaves a plain circle: (1, 0.5) gives radius 0.5 and half.y
            // 0.
            if (c.direction == CapsuleDirection::Vertical) {
                s.radius = w * 0.5f;
                s.half.y = std::max(0.0f, h * 0.5f - s.radius);
            } else {
                s.radius = h * 0.5f;
                s.half.x = std::max(0.0f, w * 0.5f - s.radius);
            }
            return s;
        }
    }
    return collision::circleShape(center, 0);
}

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : layers_(settings.layers),
      core_(std::make_unique<collision::CollisionWorld>(settings.cellSize, settings.largeColliderCells)) {
    core_->setLayerMasks(layers_.masks());
}

PhysicsWorld::~PhysicsWorld() {
    // Components still pointing here (a world that outlived its physics) let go quietly.
    for (Body* b : bodies_) b->physics_ = nullptr;
    // bodies_ lists enabled bodies only, so a disabled one that still has colliders is reached
    // through them.
    for (uint32_t slot = 0; slot < core_->slotCount(); ++slot)
        if (auto* c = static_cast<Collider*>(core_->user(slot))) {
            c->physics_ = nullptr;
            if (c->body_) c->body_->physics_ = nullptr;
        }
}

void PhysicsWorld::setLayerMatrix(const LayerMatrix& layers) {
    layers_ = layers;
    // The core was handed its masks separately, so it must be told whenever layers_ changes.
    core_->setLayerMasks(layers_.masks());
}

// ---- Bodies and colliders joining and leaving ---------------------------------------------

void PhysicsWorld::addBody(Body& body) {
    // A negative index means not listed, so enabling twice does not enter the body twice.
    if (body.index_ < 0) {
        body.index_ = static_cast<int32_t>(bodies_.size());
        bodies_.push_back(&body);
    }
    body.physics_ = this;
    // The number survives disabling and enabling again. Numbering starts at 1, since 0 stands for
    // a collider without a body.
    if (body.group_ == 0) body.group_ = nextGroup_++;
    // Colliders below that belong to no body or to one farther up now belong to this one.
    for (Collider* c : body.entity().getComponentsInChildren<Collider>())
        if (c->physics_ == this && c->body_ != &body && c->entity().getComponentInParent<Body>() == &body)
            attach(*c, &body);
    // Colliders that stayed attached while the body was off still hold index -1 in their sources.
    // This has to follow the setting of index_ and group_, which it copies.
    updateSources(body);
    for (size_t i = 0; i < body.colliders_.size(); ++i) refresh(*body.colliders_[i]);
}

void PhysicsWorld::removeBody(Body& body) {
    if (body.index_ >= 0) {
        // The last body fills the gap, so its index changes and its colliders' sources must be
        // rewritten: removing A from [A, B, C] leaves [C, B] with C at 0. When the body is itself
        // the last, moved is the body, which is why its index is set to -1 only after moved's is
        // assigned.
        Body* moved = bodies_.back();
        bodies_[body.index_] = moved;
        moved->index_ = body.index_;
        bodies_.pop_back();
        body.index_ = -1;
        updateSources(*moved);
        updateSources(body);
    }
    // A move asked for before the body went off must not carry it to an old target when it comes
    // back.
    body.moveQueued_ = false;
    // Indexed, with the size read each round: refresh can deliver ends, and their callbacks may
    // change colliders_ while this loop runs.
    for (size_t i = 0; i < body.colliders_.size(); ++i) refresh(*body.colliders_[i]);
}

void PhysicsWorld::forgetBody(Body& body) {
    // Done while the colliders still point at the body, so that ends raised here also reach the
    // body's entity.
    removeBody(body);
    std::vector<Collider*> orphans;
    // The list is taken out first, so callbacks run by refresh below cannot change what is being
    // walked.
    orphans.swap(body.colliders_);
    for (Collider* c : orphans) {
        c->body_ = nullptr;
        updateSource(*c);
        // With no body left to hold it back, an enabled collider whose body was switched off joins
        // the simulation here.
        refresh(*c);
    }
    body.physics_ = nullptr;
}

// Keeps both directions of the link in step: the collider's body_ and the body's colliders_. It
// returns early when nothing changes and then leaves the pose source untouched.
void PhysicsWorld::attach(Collider& c, Body* body) {
    if (c.body_ == body) return;
    if (c.body_) std::erase(c.body_->colliders_, &c);
    c.body_ = body;
    if (body) body->colliders_.push_back(&c);
    updateSource(c);
}

void PhysicsWorld::updateSource(const Collider& c) {
    // A collider has no slot before it is first enabled; enableCollider fills the source once it
    // has one.
    if (c.slot_ == UINT32_MAX) return;
    if (sources_.size() <= c.slot_) sources_.resize(core_->slotCount());
    PoseSource& s = sources_[c.slot_];
    s.transform = &c.transform();
    s.shape = c.shape();
    s.offset = c.offset();
    s.direction = CapsuleDirection::Vertical;
    switch (c.shape()) {
        case ColliderShape::Circle:
            s.size = {static_cast<const CircleCollider&>(c).radius(), 0};
            break;
        case ColliderShape::Box:
            s.size = static_cast<const BoxCollider&>(c).size();
            break;
        case ColliderShape::Capsule:
            s.size = static_cast<const CapsuleCollider&>(c).size();
            s.direction = static_cast<const CapsuleCollider&>(c).direction();
            break;
    }
    // A disabled body has index -1, so its colliders are posed without displacement, but the group
    // stays, as the link to the body does.
    s.body = c.body_ ? c.body_->index_ : -1;
    s.group = c.body_ ? c.body_->group_ : 0;
}

void PhysicsWorld::updateSources(const Body& body) {
    for (const Collider* c : body.colliders_) updateSource(*c);
}

void PhysicsWorld::enableCollider(Collider& c) {
    // The slot is made at the first enabling and kept while the collider is disabled; only
    // destroyCollider gives it back.
    if (c.slot_ == UINT32_MAX) c.slot_ = core_->create(&c);
    c.physics_ = this;
    // Looked up at each enabling, because the nearest body above may have changed in the meantime.
    attach(c, c.entity().getComponentInParent<Body>());
    // Needed even after attach, which does nothing when the body is unchanged: a new collider
    // without a body would otherwise have a source with a null transform.
    updateSource(c);
    refresh(c);
}

// Compares what the collider should be with what it is and acts only on a difference, so it can be
// called after any change to the collider or its body.
void PhysicsWorld::refresh(Collider& c) {
    if (c.slot_ == UINT32_MAX) return;
    const bool bodyOn = !c.body_ || (c.body_->isActiveAndEnabled() && c.body_->simulated_);
    const bool want = c.isActiveAndEnabled() && bodyOn;
    if (want == c.inSimulation_) return;
    // Set before the ends go out, so callbacks already see simulated() false and a nested refresh
    // finds nothing to do.
    c.inSimulation_ = want;
    if (want) {
        // Only the slot goes in; its shape and layer come with the next poseColliders pass.
        core_->insert(c.slot_);
        return;
    }
    std::vector<ContactEvent> ends;
    core_->remove(c.slot_, ends);
    deliver(ends, false);
}

void PhysicsWorld::destroyCollider(Collider& c) {
    // Leaves without asking refresh, since a collider being destroyed must go whatever its enabled
    // state says.
    if (c.inSimulation_) {
        c.inSimulation_ = false;
        std::vector<ContactEvent> ends;
        core_->remove(c.slot_, ends);
        deliver(ends, false);
    }
    // After the ends, because deliver reads body_ to tell the body's entity, and before the slot
    // is given up, because attach updates the source by slot.
    attach(c, nullptr);
    if (c.slot_ != UINT32_MAX) core_->destroy(c.slot_);
    c.slot_ = UINT32_MAX;
    c.physics_ = nullptr;
}

// ---- The step -----------------------------------------------------------------------------

void PhysicsWorld::moveBodies(float dt) {
    // Zeroed for every body, so those skipped below count as not having moved.
    displacements_.assign(bodies_.size(), Vec2{});
    for (size_t i = 0; i < bodies_.size(); ++i) {
        // Fetched in two stages: the body from farther ahead, then its entity, whose address is
        // read from the body.
        if (i + 2 * kPrefetchAhead < bodies_.size()) prefetch(bodies_[i + 2 * kPrefetchAhead]);
        if (i + kPrefetchAhead < bodies_.size()) prefetch(&bodies_[i + kPrefetchAhead]->entity());
        Body* b = bodies_[i];
        if (!b->simulated_) {
            b->moveQueued_ = false;
            continue;
        }
        const bool byVelocity = b->kind_ == BodyKind::Dynamic && b->velocity_ != Vec2{};
        if (!b->moveQueued_ && !byVelocity) continue;
        Transform& t = b->transform();
        const Vec3 at = t.position();
        const Vec2 start = at.xy();
        // A velocity of (10, 0) with a step of 0.02 s moves the body 0.2 units.
        const Vec2 target = b->moveQueued_ ? b->moveTarget_ : start + b->velocity_ * dt;
        b->moveQueued_ = false;
        // Physics works in the plane, so the entity keeps its z.
        t.setPosition(Vec3(target, at.z));
        // Kept by the same index the pose sources hold; poseColliders passes it to the core as the
        // path of each of the body's colliders.
        displacements_[i] = target - start;
    }
}

void PhysicsWorld::poseColliders(bool withDisplacement) {
    auto pose = [&](uint32_t slot) {
        const PoseSource& s = sources_[slot];
        // Colliders without an enabled body, or whose body has no entry in displacements_, are
        // posed as not having moved.
        const Vec2 moved = withDisplacement && s.body >= 0 && size_t(s.body) < displacements_.size()
                               ? displacements_[size_t(s.body)]
                               : Vec2{};
        // Read at each pose, so a change of the entity's layer needs no call to updateSource.
        const int layer = s.transform->entity().layer();
        if (s.shape == ColliderShape::Circle)
            core_->setPose(slot, circleShapeOf(*s.transform, s.offset, s.size.x), layer, moved, s.group);
        else
            core_->setPose(slot, worldShape(s), layer, moved, s.group);
    };
    const std::vector<uint32_t>& active = core_->active();
    const uint32_t slots = core_->slotCount();
    // With 100 slots, 40 active ones take the list (80 < 100) and 50 take the walk over all slots.
    if (active.size() * 2 < slots) {
        // Most slots parked (a pool at rest): the active list alone.
        for (size_t i = 0; i < active.size(); ++i) {
            if (i + 2 * kPrefetchAhead < active.size()) prefetch(&sources_[active[i + 2 * kPrefetchAhead]]);
            if (i + kPrefetchAhead < active.size()) prefetch(sources_[active[i + kPrefetchAhead]].transform);
            pose(active[i]);
        }
        return;
    }
    // In slot order, not the active list's (which removals shuffle): the sources, the proxies
    // and, mostly, the colliders' entities then come in the order they were made.
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (slot + kPrefetchAhead < sources_.size()) prefetch(sources_[slot + kPrefetchAhead].transform);
        if (core_->inserted(slot)) pose(slot);
    }
}

void PhysicsWorld::sceneUnloaded(World&) {
    core_->reuseLowestSlotsFirst();
}

void PhysicsWorld::findTakersContacts() {
    takerEnds_.clear();
    takerBegins_.clear();
    for (ContactTaker* taker : takers_) {
        takerScratchEnds_.clear();
        takerScratchBegins_.clear();
        taker->findContacts(*this, takerScratchEnds_, takerScratchBegins_);
        for (const ContactTaker::Event& e : takerScratchEnds_) takerEnds_.push_back({e, taker});
        for (const ContactTaker::Event& e : takerScratchBegins_) takerBegins_.push_back({e, taker});
    }
    auto byOrder = [](const TakerEvent& a, const TakerEvent& b) { return a.event.order < b.event.order; };
    // Stable, so events of equal order stay in the order their takers were added.
    std::stable_sort(takerEnds_.begin(), takerEnds_.end(), byOrder);
    std::stable_sort(takerBegins_.begin(), takerBegins_.end(), byOrder);
}

void PhysicsWorld::physicsStep(World& world) {
    lastStepBegun_ = world.clock().physicsStepCount;
    // The order matters: moving fills displacements_, posing reads them along with the new
    // transforms, detection needs the poses, and the takers test against colliders already posed
    // at the step's end.
    moveBodies(world.clock().fixedDeltaTime);
    poseColliders(true);
    core_->detect();
    findTakersContacts();
    // Every end, then every begin, the world's own and the takers' in one order of serials.
    const std::vector<ContactEvent> ends = core_->takeEnds();
    size_t t = 0;
    for (const ContactEvent& e : ends) {
        const uint64_t key = core_->orderOf(e.a, e.b);
        // A merge of two sorted lists: taker events 3 and 8 with an own contact 5 are told as 3,
        // 5, 8, the 8 by the loop after this one. On equal orders the world's own goes first.
        for (; t < takerEnds_.size() && takerEnds_[t].event.order < key; ++t)
            takerEnds_[t].taker->tellContact(takerEnds_[t].event, false);
        deliver(e, false);
    }
    for (; t < takerEnds_.size(); ++t) takerEnds_[t].taker->tellContact(takerEnds_[t].event, false);
    ContactEvent event;
    t = 0;
    for (size_t i = 0; i < core_->beginCount(); ++i) {
        const uint64_t key = core_->beginOrder(i);
        for (; t < takerBegins_.size() && takerBegins_[t].event.order < key; ++t)
            takerBegins_[t].taker->tellContact(takerBegins_[t].event, true);
        // Each side is claimed just before it is told, not both up front, because the first side's
        // callbacks may switch off a collider of the pair.
        for (int side = 0; side < 2; ++side)
            if (core_->claimBegin(i, side, event)) deliver(event, true);
    }
    for (; t < takerBegins_.size(); ++t) takerBegins_[t].taker->tellContact(takerBegins_[t].event, true);
}

void PhysicsWorld::syncTransforms() {
    // The last step's displacements are left out: this pose is where things stand, not a path to
    // test.
    poseColliders(false);
    core_->snapshot();
}

void PhysicsWorld::deliver(const ContactEvent& e, bool begin) {
    auto* a = static_cast<Collider*>(e.userA);
    auto* b = static_cast<Collider*>(e.userB);
    auto tell = [begin](Collider* self, Collider* other) {
        const Contact contact{self, other, &other->entity()};
        self->entity().sendContact(contact, begin);
        // Skipped when the body is on the collider's own entity, which would hear the contact
        // twice. body_ is read after the first callbacks, so a body they detached is not told.
        if (Body* body = self->body_; body && &body->entity() != &self->entity())
            body->entity().sendContact(contact, begin);
    };
    if (e.toA) tell(a, b);
    if (e.toB) tell(b, a);
}

void PhysicsWorld::deliver(const std::vector<ContactEvent>& events, bool begin) {
    for (const ContactEvent& e : events) deliver(e, begin);
}

// ---- Queries ------------------------------------------------------------------------------

std::vector<Collider*> PhysicsWorld::overlapCircle(Vec2 center, float radius, uint32_t mask) const {
    std::vector<uint32_t> slots;
    // A negative radius counts as its absolute value.
    core_->overlap(collision::circleShape(center, std::abs(radius)), mask, slots);
    std::vector<Collider*> out;
    out.reserve(slots.size());
    for (uint32_t s : slots) out.push_back(static_cast<Collider*>(core_->user(s)));
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapRect(Vec2 cornerA, Vec2 cornerB, uint32_t mask) const {
    std::vector<uint32_t> slots;
    core_->overlap(collision::rectShape(cornerA, cornerB), mask, slots);
    std::vector<Collider*> out;
    out.reserve(slots.size());
    for (uint32_t s : slots) out.push_back(static_cast<Collider*>(core_->user(s)));
    return out;
}

std::vector<RaycastHit> PhysicsWorld::cast(Vec2 origin, float radius, Vec2 direction, float distance,
                                           uint32_t mask) const {
    std::vector<collision::CastHit> hits;
    // Made unit length so that distances are in world units whatever the caller passes: (3, 4)
    // becomes (0.6, 0.8), and a hit at distance 5 from (0, 0) puts the centroid at (3, 4).
    const Vec2 dir = direction.normalized();
    core_->cast(origin, dir, std::max(distance, 0.0f), std::abs(radius), mask, hits);
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const auto& h : hits)
        out.push_back({static_cast<Collider*>(core_->user(h.slot)), h.ray.point, h.ray.normal, h.ray.distance,
                       origin + dir * h.ray.distance});
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t mask) const {
    // A ray is a circle cast of radius 0. All hits are gathered, and the first is the nearest
    // because they come sorted by distance.
    auto hits = cast(origin, 0, direction, distance, mask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance,
                                                 uint32_t mask) const {
    return cast(origin, 0, direction, distance, mask);
}

std::vector<RaycastHit> PhysicsWorld::circleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                    uint32_t mask) const {
    return cast(origin, radius, direction, distance, mask);
}

// ---- Debug view ---------------------------------------------------------------------------

std::vector<DebugLine> PhysicsWorld::debugOutlines() const {
    constexpr int kArcSteps = 6;  // per quarter turn
    std::vector<DebugLine> lines;
    for (uint32_t slot : core_->active()) {
        // Posed afresh from the transform, so the outline can be ahead of what queries see until
        // the next step.
        const Shape s = worldShape(sources_[slot]);
        const int layer = sources_[slot].transform->entity().layer();
        // Around the rounded rectangle: a quarter arc at each corner, joined by the sides.
        std::vector<Vec2> ring;
        // Counter-clockwise from the upper right, so that the arc at corner k starts at 90 * k
        // degrees.
        const Vec2 corners[4] = {
            {s.half.x, s.half.y}, {-s.half.x, s.half.y}, {-s.half.x, -s.half.y}, {s.half.x, -s.half.y}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= kArcSteps; ++i) {
                // For k = 1 and i = 3 this is 90 + 45 = 135 degrees, the middle of the upper left
                // arc.
                const float a = (90.0f * k + 90.0f * i / kArcSteps) * kDegToRad;
                const Vec2 p = s.toWorld(corners[k] + Vec2{std::cos(a), std::sin(a)} * s.radius);
                // Without a radius the seven points of a corner's arc coincide, and a box comes
                // down to its four corners.
                if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
            }
        while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.size() == 2) lines.push_back({ring[0], ring[1], layer});  // a box of no width
        // The modulo joins the last point to the first. A ring of one point draws nothing.
        if (ring.size() > 2)
            for (size_t i = 0; i < ring.size(); ++i)
                lines.push_back({ring[i], ring[(i + 1) % ring.size()], layer});
    }
    return lines;
}

size_t PhysicsWorld::colliderCount() const {
    // The active list gives the count because refresh and destroyCollider change inSimulation_
    // together with the core's insert and remove.
    return core_->active().size();
}

size_t PhysicsWorld::contactCount() const {
    // Counts the core's own pairs; contacts found by takers are not among them.
    return core_->pairCount();
}

PhysicsWorld& addPhysics(World& world, PhysicsSettings settings) {
    PhysicsWorld& physics = world.emplaceSystem<PhysicsWorld>(std::move(settings));
    world.setService<PhysicsWorld>(&physics);
    return physics;
}

}  // namespace engine
