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
    const Vec2 center{s.x[i], s.y[i]};
    if (shape.shape != ColliderShape::Capsule)
        return collision::circleShape(center, shape.radius * s.scale(i));
    const bool scaled = s.flags[i] & SwarmCore::kScaled;
    const float sx = scaled ? std::abs(s.scaleX[i]) : 1.0f, sy = scaled ? std::abs(s.scaleY[i]) : 1.0f;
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
    // Nothing of an unscaled element lies farther from it than this.
    const float reach = shape.shape == ColliderShape::Capsule
                            ? 0.5f * std::max(std::abs(shape.size.x), std::abs(shape.size.y))
                            : shape.radius;
    const size_t n = swarm.size();
    const uint32_t* flags = swarm.flags.data();
    const float *xs = swarm.x.data(), *ys = swarm.y.data();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t f = flags[i];
        if ((f & (SwarmCore::kLive | SwarmCore::kPosed)) != (SwarmCore::kLive | SwarmCore::kPosed)) continue;
        if (!(f & SwarmCore::kScaled) && (xs[i] + reach < box.min.x || xs[i] - reach > box.max.x ||
                                          ys[i] + reach < box.min.y || ys[i] - reach > box.max.y))
            continue;
        if (!((mask >> swarm.layer[i]) & 1u)) continue;
        const Shape s = elementShape(swarm, shape, i);
        if (s.bounds().overlaps(box) && collision::overlaps(s, query)) out.push_back(i);
    }
}

bool SwarmContacts::overlapWatched(const SwarmCore& swarm, const SwarmShape& shape, Vec2 center, float radius,
                                   uint32_t mask, std::vector<uint32_t>& out) const {
    if (kept_.radius < 0 || (center - kept_.center).length() + std::abs(radius) > kept_.radius) return false;
    out.clear();
    const Shape query = collision::circleShape(center, std::abs(radius));
    const Aabb box = query.bounds();
    for (SwarmHandle h : watched_) {
        const uint32_t i = swarm.find(h);
        if (i == SwarmCore::npos) continue;
        const uint32_t f = swarm.flags[i];
        if ((f & (SwarmCore::kLive | SwarmCore::kPosed)) != (SwarmCore::kLive | SwarmCore::kPosed)) continue;
        if (!((mask >> swarm.layer[i]) & 1u)) continue;
        const Shape s = elementShape(swarm, shape, i);
        if (s.bounds().overlaps(box) && collision::overlaps(s, query)) out.push_back(i);
    }
    return true;
}

const SwarmContacts::Pair* SwarmContacts::before(uint64_t key, SwarmHandle element) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key && it->element == element ? &*it : nullptr;
}

void SwarmContacts::step(const PhysicsWorld& physics, SwarmCore& swarm, const SwarmShape& shape, float dt,
                         bool held, const Collider* view, std::vector<SwarmContact>& leftView,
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
    uint32_t viewSerial = 0;
    if (haveView) {
        viewShape = core.shape(viewSlot);
        viewSwept = core.sweptBounds(viewSlot);
        viewBox = viewShape.bounds();
        viewMoved = core.displacement(viewSlot);
        viewLayer = core.layer(viewSlot);
        viewFast = core.fast(viewSlot);
        viewSerial = core.serial(viewSlot);
        // An unturned box holds every shape whose bounds lie in its own.
        viewUpright = viewShape.radius == 0 && viewShape.axis == Vec2{1, 0};
    }

    // The colliders the elements may meet, oldest first, with what the pass reads of each.
    near_.clear();
    for (uint32_t slot : core.active())
        if (slot != viewSlot && core.found(slot) && ((meets >> core.layer(slot)) & 1u))
            near_.push_back({core.sweptBounds(slot).min, core.sweptBounds(slot).max, 1u << core.layer(slot),
                             slot, core.serial(slot)});
    std::sort(near_.begin(), near_.end(), [](const Near& a, const Near& b) { return a.serial < b.serial; });
    const bool few = near_.size() <= kFewColliders;
    const bool circles = shape.shape != ColliderShape::Capsule;

    // The common element: an unscaled circle that flies straight, whose first step is over.
    // It moves here as SwarmCore::step would move it, and when it stays wholly inside the
    // view, as it was, with no collider's bounds near, nothing more can happen to it.
    const float r0 = shape.radius;
    const uint32_t special = SwarmCore::kDrift | SwarmCore::kLate | SwarmCore::kTurns | SwarmCore::kScaled;
    const bool viewFits = haveView && viewUpright;
    const Aabb inner{{viewBox.min.x + r0, viewBox.min.y + r0}, {viewBox.max.x - r0, viewBox.max.y - r0}};
    const uint32_t viewBit = 1u << viewLayer;
    uint32_t* flagsOf = swarm.flags.data();

    // The watched circle: an element is kept when its centre lies within the circle grown by
    // the farthest its shape reaches (a little more, for rounding), so every element a query
    // within the circle can find is kept.
    watched_.clear();
    kept_ = wanted_;
    const bool watching = kept_.radius >= 0;
    const float reach = circles ? r0 : 0.5f * std::max(std::abs(shape.size.x), std::abs(shape.size.y));
    const float plainReach = kept_.radius + reach + 1e-3f;
    const float plainReach2 = plainReach * plainReach;
    const Vec2 watchAt = kept_.center;

    swarm.beginStep();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t f0 = flagsOf[i];
        if (!(f0 & SwarmCore::kLive)) continue;
        Vec2 moved;
        if (circles && !(f0 & special)) {
            float px = swarm.x[i], py = swarm.y[i];
            // Written only when it changes: after its first step it stays as it is.
            const uint32_t f1 = held ? (f0 & ~SwarmCore::kMoved) | SwarmCore::kPosed | SwarmCore::kStepped
                                     : f0 | SwarmCore::kMoved | SwarmCore::kPosed | SwarmCore::kStepped;
            if (f1 != f0) flagsOf[i] = f1;
            if (!held) {
                const Vec2 velocity = upFromAxis({swarm.axisX[i], swarm.axisY[i]}) * swarm.speed[i];
                if (velocity != Vec2{}) {
                    const float nx = px + velocity.x * dt, ny = py + velocity.y * dt;
                    moved = {nx - px, ny - py};
                    swarm.x[i] = px = nx;
                    swarm.y[i] = py = ny;
                }
            }
            if (watching) {
                const float dx = px - watchAt.x, dy = py - watchAt.y;
                if (dx * dx + dy * dy <= plainReach2) watched_.push_back(swarm.handleOf(i));
            }
            const uint32_t meetsHere = masks[swarm.layer[i] & 31u];
            const bool viewSettled = !haveView || !(meetsHere & viewBit) ||
                                     (viewFits && (f0 & SwarmCore::kInView) && px >= inner.min.x &&
                                      px <= inner.max.x && py >= inner.min.y && py <= inner.max.y);
            if (viewSettled && few) {
                const Aabb swept = Aabb{{px - r0, py - r0}, {px + r0, py + r0}}.sweptBy(-moved);
                // All four sides at once, one branch: which sides a bullet is on is a coin toss.
                bool near = false;
                for (const Near& c : near_)
                    near |= ((meetsHere & c.layerBit) != 0) & (swept.min.x <= c.max.x) &
                            (c.min.x <= swept.max.x) & (swept.min.y <= c.max.y) & (c.min.y <= swept.max.y);
                if (!near) continue;
            }
        } else {
            moved = swarm.step(i, dt, held);
        }
        const uint32_t f = swarm.flags[i];
        if (!(f & SwarmCore::kPosed)) continue;  // joined too late for this step
        if (watching && !(circles && !(f0 & special))) {
            const float r = kept_.radius + reach * swarm.scale(i) + 1e-3f;
            const float dx = swarm.x[i] - watchAt.x, dy = swarm.y[i] - watchAt.y;
            if (dx * dx + dy * dy <= r * r) watched_.push_back(swarm.handleOf(i));
        }
        // Most elements are circles at their own scale: their bounds come without the shape.
        const Vec2 at{swarm.x[i], swarm.y[i]};
        Aabb bounds;
        float thickness;
        if (circles) {
            const float r = shape.radius * swarm.scale(i);
            bounds = {{at.x - r, at.y - r}, {at.x + r, at.y + r}};
            thickness = 2 * r;
        } else {
            const Shape s = elementShape(swarm, shape, i);
            bounds = s.bounds();
            thickness = s.thickness();
        }
        const Aabb swept = bounds.sweptBy(-moved);
        const bool fast = moved.lengthSquared() > thickness * thickness;
        const uint32_t meetsHere = masks[swarm.layer[i] & 31u];

        if (haveView && ((meetsHere >> viewLayer) & 1u)) {
            const bool was = f & SwarmCore::kInView;
            bool touching = false;
            if (swept.overlaps(viewSwept)) {
                if (viewUpright && within(bounds, viewBox)) {
                    touching = true;
                } else {
                    const Shape s = elementShape(swarm, shape, i);
                    touching = collision::overlaps(s, viewShape);
                    const Vec2 relative = moved - viewMoved;
                    if (!touching && (fast || viewFast) && !was && relative != Vec2{})
                        touching = collision::overlaps(collision::sweep(s, -relative), viewShape);
                }
            }
            if (touching != was) {
                swarm.flags[i] ^= SwarmCore::kInView;
                if (was)
                    leftView.push_back({i, const_cast<Collider*>(view), swarm.serial[i] < viewSerial,
                                        keyOf(swarm.serial[i], viewSerial)});
            }
        }

        auto test = [&](uint32_t slot, uint32_t serial) {
            const Shape s = elementShape(swarm, shape, i);
            const Shape& q = core.shape(slot);
            const SwarmHandle element = swarm.handleOf(i);
            const uint64_t key = keyOf(swarm.serial[i], serial);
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
            for (const Near& c : near_)
                if ((meetsHere & c.layerBit) && swept.overlaps({c.min, c.max})) test(c.slot, c.serial);
        } else {
            core.candidates(swept, meetsHere, nearby_);
            std::sort(nearby_.begin(), nearby_.end(),
                      [&](uint32_t a, uint32_t b) { return core.serial(a) < core.serial(b); });
            for (uint32_t slot : nearby_)
                if (slot != viewSlot && core.found(slot) && swept.overlaps(core.sweptBounds(slot)))
                    test(slot, core.serial(slot));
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
