#include "engine/physics/collision_world.h"

#include <algorithm>
#include <functional>

namespace engine::collision {

namespace {

// Below this many proxies on one side, a plain pass beats building a grid for the other.
constexpr size_t kPlainPassLimit = 8;

bool meets(const LayerMasks& masks, int a, int b) {
    return (masks[a] >> b) & 1u;
}

}  // namespace

CollisionWorld::CollisionWorld(float cellSize, uint32_t largeCells) : largeCells_(largeCells) {
    masks_.fill(~0u);
    for (Grid& g : grids_) g.setCellSize(cellSize);
}

uint32_t CollisionWorld::create(void* user) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(proxies_.size());
        proxies_.emplace_back();
        bounds_.emplace_back();
        swept_.emplace_back();
    }
    Proxy& p = proxies_[slot];
    p = Proxy{};
    p.user = user;
    p.serial = nextSerial_++;
    return slot;
}

void CollisionWorld::destroy(uint32_t slot) {
    std::vector<ContactEvent> dropped;
    remove(slot, dropped);
    proxies_[slot] = Proxy{};
    freeSlots_.push_back(slot);
}

void CollisionWorld::reuseLowestSlotsFirst() {
    std::sort(freeSlots_.begin(), freeSlots_.end(), std::greater<>());
}

void CollisionWorld::insert(uint32_t slot) {
    Proxy& p = proxies_[slot];
    if (p.active >= 0) return;
    p.active = static_cast<int32_t>(active_.size());
    p.posed = false;
    p.found = false;
    active_.push_back(slot);
}

void CollisionWorld::remove(uint32_t slot, std::vector<ContactEvent>& ends) {
    Proxy& p = proxies_[slot];
    if (p.active < 0) return;
    // Its contacts as of the last detection; those it already ended are marked so.
    const size_t first = slot + 1 < pairStart_.size() ? pairStart_[slot] : 0;
    const size_t last = slot + 1 < pairStart_.size() ? pairStart_[slot + 1] : 0;
    for (size_t i = first; i < last; ++i) {
        Pair& pair = pairs_[pairList_[i]];
        if (pair.ended) continue;
        pair.ended = true;
        if (pair.toldA || pair.toldB)
            ends.push_back(
                {pair.a, pair.b, proxies_[pair.a].user, proxies_[pair.b].user, pair.toldA, pair.toldB});
    }
    uint32_t moved = active_.back();
    active_[p.active] = moved;
    proxies_[moved].active = p.active;
    active_.pop_back();
    p.active = -1;
    p.found = false;
    p.posed = false;
}

void CollisionWorld::classify() {
    for (auto& list : layers_) list.clear();
    large_.clear();
    auto place = [&](uint32_t slot) {
        Proxy& p = proxies_[slot];
        p.found = p.posed;
        if (p.posed) (p.large ? large_ : layers_[p.layer]).push_back(slot);
    };
    // In slot order when most slots take part (the active list is shuffled by removals): the
    // proxies are then read in order, and the pairs come out mostly sorted (see sortFound).
    if (active_.size() * 2 < proxies_.size()) {
        for (uint32_t slot : active_) place(slot);
    } else {
        for (uint32_t slot = 0; slot < proxies_.size(); ++slot)
            if (proxies_[slot].active >= 0) place(slot);
    }
    for (Grid& g : grids_) g.invalidate();
    plainQueries_.fill(0);
}

const Grid& CollisionWorld::gridOf(int layer) const {
    Grid& g = grids_[layer];
    if (!g.built()) g.build(layers_[layer], swept_.data(), proxies_.size());
    return g;
}

template <class Visit>
void CollisionWorld::visitLayer(int layer, const Aabb& box, bool useGrid, Visit&& visit) const {
    if (useGrid) {
        gridOf(layer).query(box, visit);
    } else {
        for (uint32_t slot : layers_[layer]) visit(slot);
    }
}

template <class Visit>
void CollisionWorld::visitCandidates(const Aabb& box, uint32_t mask, Visit&& visit) const {
    for (int l = 0; l < 32; ++l) {
        const auto& list = layers_[l];
        if (!((mask >> l) & 1u) || list.empty()) continue;
        // The grid pays off only for a crowded layer and a box that covers few of its cells,
        // and only once it serves more than one query: one plain pass costs what building it does.
        bool useGrid = list.size() > 4 * kPlainPassLimit && grids_[l].cellsCovered(box) <= list.size();
        if (useGrid && !grids_[l].built() && plainQueries_[l] == 0) {
            useGrid = false;
            ++plainQueries_[l];
        }
        visitLayer(l, box, useGrid, visit);
    }
    for (uint32_t g : large_)
        if ((mask >> proxies_[g].layer) & 1u) visit(g);
}

const CollisionWorld::Pair* CollisionWorld::findPair(uint64_t key) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

bool CollisionWorld::touching(uint32_t slotA, uint32_t slotB) const {
    const Pair* p = findPair(keyOf(proxies_[slotA].serial, proxies_[slotB].serial));
    return p && !p->ended;
}

inline void CollisionWorld::test(uint32_t p, uint32_t q) {
    if (!swept_[p].overlaps(swept_[q])) return;
    const Proxy& P = proxies_[p];
    const Proxy& Q = proxies_[q];
    if (P.group != 0 && P.group == Q.group) return;
    const uint64_t key = keyOf(P.serial, Q.serial);
    bool touching = overlaps(P.shape, Q.shape);
    if (!touching && (P.fast || Q.fast)) {
        // A crossing within the step counts only for a pair that was apart before it;
        // a pair that was touching and is apart at the step's end has simply separated.
        const Vec2 relative = P.displacement - Q.displacement;
        const Pair* before = findPair(key);
        if (relative != Vec2{} && !(before && !before->ended))
            touching = overlaps(sweep(P.shape, -relative), Q.shape);
    }
    if (!touching) return;
    Found& f = found_.emplace_back();  // filled in place (see mergePairs)
    f.key = key;
    f.a = P.serial < Q.serial ? p : q;
    f.b = P.serial < Q.serial ? q : p;
}

void CollisionWorld::testAll(uint32_t p, const std::vector<uint32_t>& others) {
    // The bounds first, here: most of a crowded layer is nowhere near (a ship among thousands
    // of bullets), and those then cost no call.
    const Aabb box = swept_[p];
    const Aabb* swept = swept_.data();
    for (uint32_t q : others) {
        // All four sides at once, one branch: which bullets are near is a coin toss per side.
        const Aabb& o = swept[q];
        const bool near =
            (box.min.x <= o.max.x) & (o.min.x <= box.max.x) & (box.min.y <= o.max.y) & (o.min.y <= box.max.y);
        if (near) test(p, q);
    }
}

void CollisionWorld::findPairs() {
    found_.clear();
    for (int la = 0; la < 32; ++la) {
        const auto& listA = layers_[la];
        if (listA.empty()) continue;
        for (int lb = la; lb < 32; ++lb) {
            const auto& listB = layers_[lb];
            if (listB.empty() || !meets(masks_, la, lb)) continue;
            if (la == lb) {
                if (listA.size() <= kPlainPassLimit) {
                    for (size_t i = 0; i < listA.size(); ++i)
                        for (size_t j = i + 1; j < listA.size(); ++j) test(listA[i], listA[j]);
                } else {
                    const Grid& grid = gridOf(la);
                    for (uint32_t p : listA)
                        grid.query(swept_[p], [&](uint32_t q) {
                            if (proxies_[q].serial > proxies_[p].serial) test(p, q);
                        });
                }
                continue;
            }
            const bool aSmaller = listA.size() <= listB.size();
            const auto& small = aSmaller ? listA : listB;
            const int bigLayer = aSmaller ? lb : la;
            if (small.size() <= kPlainPassLimit) {
                for (uint32_t p : small) testAll(p, layers_[bigLayer]);
            } else {
                const Grid& grid = gridOf(bigLayer);
                for (uint32_t p : small) grid.query(swept_[p], [&](uint32_t q) { test(p, q); });
            }
        }
    }
    // Large proxies: one bounds test against each proxy of a layer they meet.
    for (size_t i = 0; i < large_.size(); ++i) {
        const uint32_t g = large_[i];
        const int lg = proxies_[g].layer;
        for (int l = 0; l < 32; ++l)
            if (meets(masks_, lg, l)) testAll(g, layers_[l]);
        for (size_t j = i + 1; j < large_.size(); ++j)
            if (meets(masks_, lg, proxies_[large_[j]].layer)) test(g, large_[j]);
    }
}

// Thousands of pairs a step (every bullet with the camera's area). With the layer lists in
// slot order they mostly come as a few runs already in order (one per layer the camera's
// area meets), which a few merges put together; otherwise a byte-wise radix sort beats a
// comparison sort, and bytes that no key differs in cost nothing. Both are stable.
void CollisionWorld::sortFound() {
    constexpr size_t kMergedRuns = 16;
    runs_.clear();
    runs_.push_back(0);
    for (size_t i = 1; i < found_.size() && runs_.size() <= kMergedRuns; ++i)
        if (found_[i].key < found_[i - 1].key) runs_.push_back(i);
    if (runs_.size() <= kMergedRuns) {
        mergeRuns();
        return;
    }
    uint64_t all = ~uint64_t{0}, any = 0;
    for (const Found& f : found_) {
        all &= f.key;
        any |= f.key;
    }
    const uint64_t differing = all ^ any;
    scratch_.resize(found_.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xffu) == 0) continue;
        size_t counts[257] = {};
        for (const Found& f : found_) ++counts[((f.key >> shift) & 0xffu) + 1];
        for (int d = 0; d < 256; ++d) counts[d + 1] += counts[d];
        for (const Found& f : found_) scratch_[counts[(f.key >> shift) & 0xffu]++] = f;
        found_.swap(scratch_);
    }
}

void CollisionWorld::mergeRuns() {
    const auto before = [](const Found& a, const Found& b) { return a.key < b.key; };
    runs_.push_back(found_.size());
    scratch_.resize(found_.size());
    // Neighbouring runs merged pairwise, halving their number each pass.
    while (runs_.size() > 2) {
        size_t kept = 0;
        for (size_t r = 0; r + 1 < runs_.size(); r += 2) {
            const size_t from = runs_[r], middle = runs_[r + 1];
            const size_t to = r + 2 < runs_.size() ? runs_[r + 2] : middle;
            std::merge(found_.begin() + long(from), found_.begin() + long(middle),
                       found_.begin() + long(middle), found_.begin() + long(to),
                       scratch_.begin() + long(from), before);
            runs_[kept++] = from;
        }
        runs_[kept++] = found_.size();
        runs_.resize(kept);
        found_.swap(scratch_);
    }
}

void CollisionWorld::mergePairs() {
    sortFound();
    nextPairs_.clear();
    begins_.clear();
    ends_.clear();
    auto endOf = [&](const Pair& old) {
        if (old.ended || !(old.toldA || old.toldB)) return;
        ends_.push_back({old.a, old.b, proxies_[old.a].user, proxies_[old.b].user, old.toldA, old.toldB});
    };
    // Field by field into the list's own storage: a pair built aside and copied in whole is
    // read back before its parts have been written (a stall on every pair).
    auto add = [&](const Found& f, const Pair* carried) {
        if (!carried) begins_.push_back(nextPairs_.size());
        Pair& p = nextPairs_.emplace_back();
        p.key = f.key;
        p.a = f.a;
        p.b = f.b;
        p.toldA = carried && carried->toldA;
        p.toldB = carried && carried->toldB;
    };
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
            endOf(pairs_[i++]);
        } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
            add(found_[j++], nullptr);
        } else {
            const Pair& old = pairs_[i++];
            add(found_[j++], old.ended ? nullptr : &old);
        }
    }
    pairs_.swap(nextPairs_);
    // Each slot's pairs, as ranges of one list (counted, summed, then filled).
    pairStart_.assign(proxies_.size() + 1, 0);
    for (const Pair& p : pairs_) {
        ++pairStart_[p.a + 1];
        ++pairStart_[p.b + 1];
    }
    for (size_t k = 1; k < pairStart_.size(); ++k) pairStart_[k] += pairStart_[k - 1];
    pairFill_.assign(pairStart_.begin(), pairStart_.end() - 1);
    pairList_.resize(pairs_.size() * 2);
    for (size_t k = 0; k < pairs_.size(); ++k) {
        pairList_[pairFill_[pairs_[k].a]++] = static_cast<uint32_t>(k);
        pairList_[pairFill_[pairs_[k].b]++] = static_cast<uint32_t>(k);
    }
}

void CollisionWorld::detect() {
    classify();
    findPairs();
    mergePairs();
}

void CollisionWorld::snapshot() {
    classify();
}

size_t CollisionWorld::pairCount() const {
    return static_cast<size_t>(
        std::count_if(pairs_.begin(), pairs_.end(), [](const Pair& p) { return !p.ended; }));
}

std::vector<ContactEvent> CollisionWorld::takeEnds() {
    std::vector<ContactEvent> out;
    out.swap(ends_);
    return out;
}

bool CollisionWorld::claimBegin(size_t i, int side, ContactEvent& event) {
    Pair& p = pairs_[begins_[i]];
    bool& told = side == 0 ? p.toldA : p.toldB;
    if (p.ended || told) return false;
    told = true;
    event = {p.a, p.b, proxies_[p.a].user, proxies_[p.b].user, side == 0, side == 1};
    return true;
}

void CollisionWorld::overlap(const Shape& query, uint32_t mask, std::vector<uint32_t>& out) const {
    out.clear();
    const Aabb box = query.bounds();
    // The bounds first, all four sides at once: a plain pass over a crowded layer then reads
    // the small bounds of every collider and the whole proxy of the few near the query only.
    const Aabb* bounds = bounds_.data();
    auto consider = [&](uint32_t slot) {
        const Aabb& o = bounds[slot];
        const bool near =
            (box.min.x <= o.max.x) & (o.min.x <= box.max.x) & (box.min.y <= o.max.y) & (o.min.y <= box.max.y);
        if (!near) return;
        const Proxy& p = proxies_[slot];
        if (p.found && overlaps(p.shape, query)) out.push_back(slot);
    };
    visitCandidates(box, mask, consider);
    std::sort(out.begin(), out.end(),
              [&](uint32_t x, uint32_t y) { return proxies_[x].serial < proxies_[y].serial; });
}

void CollisionWorld::candidates(const Aabb& box, uint32_t mask, std::vector<uint32_t>& out) const {
    out.clear();
    visitCandidates(box, mask, [&](uint32_t slot) { out.push_back(slot); });
}

void CollisionWorld::cast(Vec2 origin, Vec2 direction, float distance, float radius, uint32_t mask,
                          std::vector<CastHit>& out) const {
    out.clear();
    const Vec2 end = origin + direction * distance;
    const Aabb box{{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius},
                   {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius}};
    auto consider = [&](uint32_t slot) {
        const Proxy& p = proxies_[slot];
        if (!p.found) return;
        const Aabb& b = bounds_[slot];
        if (!segmentHitsAabb(origin, end,
                             {{b.min.x - radius, b.min.y - radius}, {b.max.x + radius, b.max.y + radius}}))
            return;
        CastHit hit{slot, {}};
        if (castRay(p.shape, origin, direction, distance, radius, hit.ray)) out.push_back(hit);
    };
    visitCandidates(box, mask, consider);
    std::sort(out.begin(), out.end(), [&](const CastHit& x, const CastHit& y) {
        if (x.ray.distance != y.ray.distance) return x.ray.distance < y.ray.distance;
        return proxies_[x.slot].serial < proxies_[y.slot].serial;
    });
}

}  // namespace engine::collision
