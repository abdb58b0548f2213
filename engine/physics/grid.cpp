#include "engine/physics/grid.h"

#include <algorithm>

namespace engine::collision {

uint64_t Grid::cellsCovered(const Aabb& box) const {
    uint64_t w = static_cast<uint64_t>(cell(box.max.x) - cell(box.min.x) + 1);
    uint64_t h = static_cast<uint64_t>(cell(box.max.y) - cell(box.min.y) + 1);
    return w * h;
}

void Grid::build(const std::vector<uint32_t>& items, const Aabb* bounds, size_t slotCount) {
    // Counting sort of (bucket, slot) entries into one array: two passes over the items.
    scratchBuckets_.clear();
    size_t total = 0;
    for (uint32_t slot : items) total += cellsCovered(bounds[slot]);
    size_t buckets = 64;
    while (buckets < total * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    starts_.assign(buckets + 1, 0);
    scratchBuckets_.reserve(total);
    for (uint32_t slot : items) {
        const Aabb& box = bounds[slot];
        const int x0 = cell(box.min.x), x1 = cell(box.max.x), y0 = cell(box.min.y), y1 = cell(box.max.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint32_t b = bucket(x, y);
                scratchBuckets_.push_back(b);
                ++starts_[b + 1];
            }
    }
    for (size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
    entries_.resize(total);
    std::vector<uint32_t>& cursor = cursor_;
    cursor.assign(starts_.begin(), starts_.end() - 1);
    size_t k = 0;
    for (uint32_t slot : items) {
        const uint64_t n = cellsCovered(bounds[slot]);
        for (uint64_t i = 0; i < n; ++i) entries_[cursor[scratchBuckets_[k++]]++] = slot;
    }
    if (stamps_.size() < slotCount) stamps_.resize(slotCount, 0);
    built_ = true;
}

}  // namespace engine::collision
