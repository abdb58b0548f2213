#pragma once
// The trigger world without the scene: proxies (one per collider) with a world-space shape,
// a layer and the displacement their body made this step; contact detection with a grid per
// layer, large proxies kept apart, swept tests for fast movers; the set of touching pairs
// and its difference from the previous step; overlap queries and casts.
//
// Order: proxies are numbered by a serial in the order they were created; pairs, events and
// query results come out sorted by serials (casts by distance first), never by slot or address.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/grid.h"
#include "engine/physics/shapes.h"

namespace engine::collision {

using LayerMasks = std::array<uint32_t, 32>;  // masks[layer]: the layers it meets

// A begin or end to deliver: which proxies, and to which sides of the pair.
struct ContactEvent {
    uint32_t a = 0, b = 0;  // slots; a has the lower serial
    void* userA = nullptr;
    void* userB = nullptr;
    bool toA = false, toB = false;
};

struct CastHit {
    uint32_t slot = 0;
    RayResult ray;
};

class CollisionWorld {
public:
    explicit CollisionWorld(float cellSize = 1, uint32_t largeCells = 16);

    void setLayerMasks(const LayerMasks& masks) { masks_ = masks; }
    const LayerMasks& layerMasks() const { return masks_; }

    // A proxy slot, out of the simulation until inserted. Serials count up from 1.
    uint32_t create(void* user);
    void destroy(uint32_t slot);  // removes it first if needed (its ends are dropped)
    // Free slots are handed out lowest first from now on (after a scene's colliders went),
    // so the next scene's contacts come in the same order whatever came before it.
    void reuseLowestSlotsFirst();
    void insert(uint32_t slot);  // takes part from its next pose and detection on
    // Out of the simulation; the ends of its current contacts are appended to `ends`, for
    // the caller to deliver (it is already out when they run, so re-entry is safe).
    void remove(uint32_t slot, std::vector<ContactEvent>& ends);
    bool inserted(uint32_t slot) const { return proxies_[slot].active >= 0; }

    // Before each detection, for every inserted proxy: its shape at the step's end, its
    // layer, the displacement its body made during the step (for swept tests), and its group:
    // proxies of one group other than 0 (the colliders of one body) never touch each other.
    void setPose(uint32_t slot, const Shape& shape, int layer, Vec2 displacement, uint32_t group = 0);
    const Shape& shape(uint32_t slot) const { return proxies_[slot].shape; }
    int layer(uint32_t slot) const { return proxies_[slot].layer; }
    Vec2 displacement(uint32_t slot) const { return proxies_[slot].displacement; }
    bool fast(uint32_t slot) const { return proxies_[slot].fast; }
    const Aabb& sweptBounds(uint32_t slot) const { return swept_[slot]; }
    // Posed and taking part as of the last detect() or snapshot().
    bool found(uint32_t slot) const { return proxies_[slot].found; }
    uint32_t nextSerial() { return nextSerial_++; }
    void* user(uint32_t slot) const { return proxies_[slot].user; }
    uint32_t serial(uint32_t slot) const { return proxies_[slot].serial; }
    const std::vector<uint32_t>& active() const { return active_; }

    // Finds the touching pairs and their difference from the previous detection. The ends
    // come out first with takeEnds(); begins are claimed side by side with claimBegin, so
    // that a side removed meanwhile gets neither its begin nor an end.
    void detect();
    std::vector<ContactEvent> takeEnds();
    size_t beginCount() const { return begins_.size(); }
    // The order of begin i among all pairs, and of a pair by its slots: its serials' key.
    uint64_t beginOrder(size_t i) const { return pairs_[begins_[i]].key; }
    uint64_t orderOf(uint32_t slotA, uint32_t slotB) const {
        return keyOf(proxies_[slotA].serial, proxies_[slotB].serial);
    }
    // True when side 0 (a) or 1 (b) of begin i is still to be told; marks it told.
    bool claimBegin(size_t i, int side, ContactEvent& event);
    size_t pairCount() const;                             // pairs in contact now
    size_t slotCount() const { return proxies_.size(); }  // user() is null on a free slot
    bool touching(uint32_t slotA, uint32_t slotB) const;

    // Queries see the proxies as of the last detect() or snapshot(): those inserted since
    // are not found, those removed since are not returned.
    void snapshot();
    void overlap(const Shape& query, uint32_t mask, std::vector<uint32_t>& out) const;
    // Every proxy on a layer of `mask` whose bounds may meet `box` (the grid's candidates and
    // the large ones), in no set order; the caller tests each.
    void candidates(const Aabb& box, uint32_t mask, std::vector<uint32_t>& out) const;
    // Every proxy crossed by the cast, nearest first; `radius` 0 is a ray. Unit direction.
    void cast(Vec2 origin, Vec2 direction, float distance, float radius, uint32_t mask,
              std::vector<CastHit>& out) const;

private:
    struct Proxy {
        void* user = nullptr;
        uint32_t serial = 0;
        int32_t active = -1;  // index in active_, or -1 when out of the simulation
        int layer = 0;
        uint32_t group = 0;
        bool posed = false, fast = false, large = false, found = false;
        Shape shape;
        Vec2 displacement;
    };
    struct Pair {
        uint64_t key = 0;  // serial of a in the high half, of b in the low
        uint32_t a = 0, b = 0;
        bool toldA = false, toldB = false, ended = false;
    };
    static uint64_t keyOf(uint32_t serialA, uint32_t serialB) {
        return serialA < serialB ? (uint64_t(serialA) << 32 | serialB) : (uint64_t(serialB) << 32 | serialA);
    }
    const Pair* findPair(uint64_t key) const;
    void classify();
    void test(uint32_t p, uint32_t q);
    void testAll(uint32_t p, const std::vector<uint32_t>& others);  // test(p, q) for each q
    void findPairs();
    void mergePairs();
    const Grid& gridOf(int layer) const;
    template <class Visit>
    void visitLayer(int layer, const Aabb& box, bool useGrid, Visit&& visit) const;
    // Every collider on a layer of `mask` that may touch `box`, large ones included; a query
    // or cast then tests each exactly.
    template <class Visit>
    void visitCandidates(const Aabb& box, uint32_t mask, Visit&& visit) const;

    uint32_t largeCells_;
    LayerMasks masks_;
    std::vector<Proxy> proxies_;
    std::vector<Aabb> bounds_, swept_;  // per slot: the shape's bounds, and with the step's sweep
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> active_;
    uint32_t nextSerial_ = 1;

    std::array<std::vector<uint32_t>, 32> layers_;  // proxies of the snapshot, by layer (not large)
    std::vector<uint32_t> large_;
    mutable std::array<Grid, 32> grids_;
    mutable std::array<uint32_t, 32> plainQueries_{};  // per layer, since the last classify()

    struct Found {
        uint64_t key;
        uint32_t a, b;
    };
    std::vector<Found> found_, scratch_;
    std::vector<size_t> runs_;  // where each run of found_ in key order starts
    void sortFound();
    void mergeRuns();
    std::vector<Pair> pairs_, nextPairs_;  // sorted by key
    std::vector<size_t> begins_;           // indices into pairs_
    // By slot, the indices into pairs_ of its contacts at the last detection:
    // pairList_[pairStart_[slot] .. pairStart_[slot + 1]).
    std::vector<uint32_t> pairStart_, pairFill_, pairList_;
    std::vector<ContactEvent> ends_;
};

// Inline: the physics step poses every collider through it.
inline void CollisionWorld::setPose(uint32_t slot, const Shape& shape, int layer, Vec2 displacement,
                                    uint32_t group) {
    Proxy& p = proxies_[slot];
    p.group = group;
    p.shape = shape;
    p.layer = std::clamp(layer, 0, 31);
    p.displacement = displacement;
    p.posed = true;
    const Aabb bounds = shape.bounds();
    bounds_[slot] = bounds;
    swept_[slot] = bounds.sweptBy(-displacement);
    const float thickness = shape.thickness();
    p.fast = displacement.lengthSquared() > thickness * thickness;
    const float cells = 1 / grids_[0].cellSize();
    const Vec2 extent = bounds.max - bounds.min;
    p.large = (extent.x * cells + 1) * (extent.y * cells + 1) > static_cast<float>(largeCells_);
}

}  // namespace engine::collision
