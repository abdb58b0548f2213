#pragma once
// Uniform-grid broadphase: items (slot numbers with bounds) hashed into square cells, so a
// query visits only the items of the cells its bounds cover. Built afresh each physics step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/shapes.h"

namespace engine::collision {

class Grid {
public:
    explicit Grid(float cellSize = 1) { setCellSize(cellSize); }
    void setCellSize(float cellSize) {
        cellSize_ = cellSize;
        inverse_ = 1 / cellSize;
    }
    float cellSize() const { return cellSize_; }

    // Items are slots; bounds[slot] gives each one's bounds. Slots must be below `slotCount`.
    void build(const std::vector<uint32_t>& items, const Aabb* bounds, size_t slotCount);
    bool built() const { return built_; }
    void invalidate() { built_ = false; }

    // How many cells the bounds cover (to choose between the grid and a plain pass).
    uint64_t cellsCovered(const Aabb& box) const;

    // Calls visit(slot) once for each item stored in a cell that the bounds cover; the caller
    // tests the item's own bounds (cells share hash buckets).
    template <class Visit>
    void query(const Aabb& box, Visit&& visit) const {
        if (++stampValue_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            stampValue_ = 1;
        }
        const int x0 = cell(box.min.x), x1 = cell(box.max.x), y0 = cell(box.min.y), y1 = cell(box.max.y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint32_t b = bucket(x, y);
                for (uint32_t i = starts_[b], end = starts_[b + 1]; i < end; ++i) {
                    const uint32_t slot = entries_[i];
                    if (stamps_[slot] == stampValue_) continue;
                    stamps_[slot] = stampValue_;
                    visit(slot);
                }
            }
    }

private:
    int cell(float v) const {
        float c = std::floor(v * inverse_);
        c = c < -1048576.0f ? -1048576.0f : c;  // far-off coordinates share the edge cells
        c = c > 1048576.0f ? 1048576.0f : c;
        return static_cast<int>(c);
    }
    uint32_t bucket(int x, int y) const {
        return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) & mask_;
    }

    float cellSize_ = 1, inverse_ = 1;
    bool built_ = false;
    uint32_t mask_ = 0;
    std::vector<uint32_t> starts_{0, 0};  // per bucket, into entries_ (one past the end last)
    std::vector<uint32_t> entries_;
    struct Range {
        int x0, x1, y0, y1;
    };
    std::vector<Range> ranges_;             // cells of each item, in build order
    std::vector<uint32_t> scratchBuckets_;  // bucket of each entry, in build order
    std::vector<uint32_t> cursor_;
    mutable std::vector<uint32_t> stamps_;  // per slot: the query that last visited it
    mutable uint32_t stampValue_ = 0;
};

}  // namespace engine::collision
