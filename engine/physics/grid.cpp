/*
 * Turns item bounds into the two arrays that a query walks: starts_ gives each bucket's range
 * within entries_, which holds slots. One pass counts the entries per bucket, a running sum turns
 * the counts into offsets, and a second pass places the slots. An item is stored once per cell it
 * covers, so queries rely on the stamps to visit it once.
 */
#include "engine/physics/grid.h"

#include <algorithm>

namespace engine::collision {

uint64_t Grid::cellsCovered(const Aabb& box) const {
    uint64_t w = static_cast<uint64_t>(cell(box.max.x) - cell(box.min.x) + 1);
    uint64_t h = static_cast<uint64_t>(cell(box.max.y) - cell(box.min.y) + 1);
    return w * h;
}

void Grid::build(const std::vector<uint32_t>& items, const Aabb* bounds, size_t slotCount) {
    // Counting sort of (bucket, slot) entries into one array.
    ranges_.clear();
    size_t total = 0;
    for (uint32_t slot : items) {
        const Aabb& box = bounds[slot];
        const Range r{cell(box.min.x), cell(box.max.x), cell(box.min.y), cell(box.max.y)};
        total += static_cast<size_t>(r.x1 - r.x0 + 1) * static_cast<size_t>(r.y1 - r.y0 + 1);
        ranges_.push_back(r);
    }
    // The count stays a power of two so that mask_ can replace a modulo: 40 entries need at least
    // 80 buckets and get 128.
    size_t buckets = 64;
    while (buckets < total * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    starts_.assign(buckets + 1, 0);
    scratchBuckets_.clear();
    scratchBuckets_.reserve(total);
    for (const Range& r : ranges_)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                const uint32_t b = bucket(x, y);
                scratchBuckets_.push_back(b);
                // Counting one place ahead makes the running sum leave each bucket's first index
                // in starts_[b].
                ++starts_[b + 1];
            }
    for (size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
    entries_.resize(total);
    cursor_.assign(starts_.begin(), starts_.end() - 1);
    size_t k = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Range& r = ranges_[i];
        const size_t n = static_cast<size_t>(r.x1 - r.x0 + 1) * static_cast<size_t>(r.y1 - r.y0 + 1);
        for (size_t j = 0; j < n; ++j) entries_[cursor_[scratchBuckets_[k++]]++] = items[i];
    }
    if (stamps_.size() < slotCount) stamps_.resize(slotCount, 0);
    built_ = true;
}

}  // namespace engine::collision
