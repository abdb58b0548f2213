// A swarm's elements against the world's colliders: each element posed as a collider of the
// swarm's shape would be on an entity at its place, and tested as the world tests its own
// pairs (exact shapes, touching counts, fast movers along their path unless they touched
// before), so that an element meets what a bullet entity would have met, in the same step.
#include <algorithm>
#include <cmath>

#include "engine/physics/collision_world.h"
#include "engine/physics/physics.h"

namespace engine {

using collision::Aabb;
using collision::Shape;

namespace {

// Up to this many colliders on the layers a swarm meets are tested one by one against each
// element (bounds first); more go through the world's grid, one query an element.
constexpr size_t kFewColliders = 16;

uint64_t keyOf(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

// Where element i's shape is now: as PhysicsWorld poses a collider of that shape on an
// entity with the element's placement and scale.
inline Shape elementShape(const SwarmCore& s, const SwarmShape& shape, uint32_t i) {
    const float sx = std::abs(s.scaleX[i]), sy = std::abs(s.scaleY[i]);
    const Vec2 center{s.x[i], s.y[i]};
    if (shape.shape != ColliderShape::Capsule)
        return collision::circleShape(center, shape.radius * std::max(sx, sy));
    const float w = std::abs(shape.size.x) * sx, h = std::abs(shape.size.y) * sy;
    Shape out = collision::boxShape(center, {}, Vec2{s.axisX[i], s.axisY[i]});
    if (shape.direction == CapsuleDirection::Vertical) {
        out.radius = w * 0.5f;
        out.half.y = std::max(0.0f, h * 0.5f - out.radius);
    } else {
        out.radius = h * 0.5f;
        out.half.x = std::max(0.0f, w * 0.5f - out.radius);
    }
    return out;
}

bool within(const Aabb& inner, const Aabb& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y;
}

}  // namespace

bool swarmShapeOf(const Collider& collider, SwarmShape& out) {
    if (collider.offset() != Vec2{}) return false;
    switch (collider.shape()) {
        case ColliderShape::Circle:
            out = {ColliderShape::Circle, static_cast<const CircleCollider&>(collider).radius(), {}, {}};
            return true;
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            out = {ColliderShape::Capsule, 0, capsule.size(), capsule.direction()};
            return true;
        }
        case ColliderShape::Box:
            break;
    }
    return false;
}

uint32_t PhysicsWorld::reserveSerial() {
    return core_->nextSerial();
}

void overlapSwarm(const SwarmCore& swarm, const SwarmShape& shape, Vec2 center, float radius, uint32_t mask,
                  std::vector<uint32_t>& out) {
    out.clear();
    const Shape query = collision::circleShape(center, std::abs(radius));
    const Aabb box = query.bounds();
    const size_t n = swarm.size();
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t f = swarm.flags[i];
        if (!(f & SwarmCore::kLive) || !(f & SwarmCore::kPosed) || !((mask >> swarm.layer[i]) & 1u)) continue;
        const Shape s = elementShape(swarm, shape, i);
        if (s.bounds().overlaps(box) && collision::overlaps(s, query)) out.push_back(i);
    }
}

const SwarmContacts::Pair* SwarmContacts::before(uint64_t key, SwarmHandle element) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key && it->element == element ? &*it : nullptr;
}

void SwarmContacts::step(const PhysicsWorld& physics, SwarmCore& swarm, const SwarmShape& shape, float dt,
                         bool held, const Collider* view, std::vector<uint32_t>& leftView,
                         std::vector<SwarmContact>& begins) {
    leftView.clear();
    begins.clear();
    found_.clear();
    const collision::CollisionWorld& core = *physics.core_;
    const auto& masks = physics.layers_.masks();
    const size_t n = swarm.size();

    // The layers the elements meet, and the colliders on them.
    uint32_t present = 0;
    for (size_t i = 0; i < n; ++i) present |= 1u << (swarm.layer[i] & 31u);
    uint32_t meets = 0;
    for (int l = 0; l < 32; ++l)
        if ((present >> l) & 1u) meets |= masks[size_t(l)];

    const bool haveView =
        view && view->inSimulation_ && view->physics_ == &physics && core.found(view->slot_);
    const uint32_t viewSlot = haveView ? view->slot_ : UINT32_MAX;
    Shape viewShape;
    Aabb viewSwept, viewBox;
    Vec2 viewMoved;
    int viewLayer = 0;
    bool viewFast = false, viewUpright = false;
    if (haveView) {
        viewShape = core.shape(viewSlot);
        viewSwept = core.sweptBounds(viewSlot);
        viewBox = viewShape.bounds();
        viewMoved = core.displacement(viewSlot);
        viewLayer = core.layer(viewSlot);
        viewFast = core.fast(viewSlot);
        // An unturned box holds every shape whose bounds lie in its own.
        viewUpright = viewShape.radius == 0 && viewShape.axis == Vec2{1, 0};
    }

    candidates_.clear();
    for (uint32_t slot : core.active())
        if (slot != viewSlot && core.found(slot) && ((meets >> core.layer(slot)) & 1u))
            candidates_.push_back(slot);
    std::sort(candidates_.begin(), candidates_.end(),
              [&](uint32_t a, uint32_t b) { return core.serial(a) < core.serial(b); });
    const bool few = candidates_.size() <= kFewColliders;

    swarm.beginStep();
    for (uint32_t i = 0; i < n; ++i) {
        if (!(swarm.flags[i] & SwarmCore::kLive)) continue;
        const Vec2 moved = swarm.step(i, dt, held);
        if (!(swarm.flags[i] & SwarmCore::kPosed)) continue;  // joined too late for this step
        const Shape s = elementShape(swarm, shape, i);
        const Aabb bounds = s.bounds();
        const Aabb swept = bounds.sweptBy(-moved);
        const float thickness = s.thickness();
        const bool fast = moved.lengthSquared() > thickness * thickness;
        const uint32_t meetsHere = masks[swarm.layer[i] & 31u];

        if (haveView && ((meetsHere >> viewLayer) & 1u)) {
            const bool was = swarm.flags[i] & SwarmCore::kInView;
            bool touching = false;
            if (swept.overlaps(viewSwept)) {
                if (viewUpright && within(bounds, viewBox)) {
                    touching = true;
                } else {
                    touching = collision::overlaps(s, viewShape);
                    const Vec2 relative = moved - viewMoved;
                    if (!touching && (fast || viewFast) && !was && relative != Vec2{})
                        touching = collision::overlaps(collision::sweep(s, -relative), viewShape);
                }
            }
            if (touching != was) {
                swarm.flags[i] ^= SwarmCore::kInView;
                if (was) leftView.push_back(i);
            }
        }

        auto test = [&](uint32_t slot) {
            if (!swept.overlaps(core.sweptBounds(slot))) return;
            const Shape& q = core.shape(slot);
            const SwarmHandle element = swarm.handleOf(i);
            const uint64_t key = keyOf(swarm.serial[i], core.serial(slot));
            bool touching = collision::overlaps(s, q);
            if (!touching && (fast || core.fast(slot))) {
                // A crossing within the step counts only for a pair that was apart before it.
                const Vec2 relative = moved - core.displacement(slot);
                if (relative != Vec2{} && !before(key, element))
                    touching = collision::overlaps(collision::sweep(s, -relative), q);
            }
            if (touching) found_.push_back({key, element, slot});
        };
        if (few) {
            for (uint32_t slot : candidates_)
                if ((meetsHere >> core.layer(slot)) & 1u) test(slot);
        } else {
            core.candidates(swept, meetsHere, nearby_);
            std::sort(nearby_.begin(), nearby_.end(),
                      [&](uint32_t a, uint32_t b) { return core.serial(a) < core.serial(b); });
            for (uint32_t slot : nearby_)
                if (slot != viewSlot && core.found(slot)) test(slot);
        }
    }

    swarm.endStep();

    // Begins in the world's order: by the pair's serials.
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Pair& a, const Pair& b) { return a.key < b.key; });
    for (const Pair& f : found_) {
        if (before(f.key, f.element)) continue;
        const uint32_t i = swarm.find(f.element);
        const uint32_t colliderSerial = core.serial(f.slot);
        begins.push_back(
            {i, static_cast<Collider*>(core.user(f.slot)), swarm.serial[i] < colliderSerial, f.key});
    }
    pairs_.swap(found_);
}

}  // namespace engine
