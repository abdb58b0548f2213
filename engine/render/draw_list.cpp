/*
 * Turns drawing commands into quads appended to one vertex list, with items beside it that each
 * give a sort key and state to a consecutive stretch of those quads. Lines and rectangles pass
 * through quad(), while beginQuads() and endQuads() let a caller fill the vertices itself. mark()
 * records how long both lists are, so that rewind() can cut them back or clip() can trim what came
 * later. build() comes last: it sorts the items and never moves a vertex, so the batches refer to
 * scattered runs.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Takes firstQuad from the present vertex count, so it must run before the command's vertices are
// appended; the caller then raises quadCount from 0.
DrawList::Item& DrawList::newItem(int64_t key, uint32_t texture, Blend blend) {
    return items_.emplace_back(Item{key, uint32_t(items_.size()), texture, uint32_t(quadCount()), 0, blend});
}

void DrawList::sprite(const SpriteDraw& d) {
    sprite(d, axisFromRotation(d.rotation));
}

void DrawList::quad(const Vec2 corners[4], const float uv[4], const Color colors[4], uint32_t texture,
                    Sorting sorting, Blend blend) {
    // Must precede the push_back calls: item() compares the vertex count with the end of the last
    // item to decide whether this quad can join it.
    item(texture, sorting, blend).quadCount++;
    const float us[4] = {uv[0], uv[2], uv[2], uv[0]}, vs[4] = {uv[3], uv[3], uv[1], uv[1]};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i].x, corners[i].y, uvUnit(us[i]), uvUnit(vs[i]), packColor(colors[i])});
}

Vertex* DrawList::beginQuads(uint32_t texture, Sorting sorting, Blend blend, size_t count) {
    item(texture, sorting, blend);
    // Kept as an index, since the vertex list may reallocate as it grows.
    openAt_ = vertices_.size();
    vertices_.resize(openAt_ + count * 4);
    return vertices_.data() + openAt_;
}

void DrawList::endQuads(size_t used) {
    if (openAt_ == SIZE_MAX) return;
    // Gives back the unused room, so the next command's quads follow directly on the used ones.
    // With used at 0 an item may stay without quads, which build() skips.
    vertices_.resize(openAt_ + used * 4);
    items_.back().quadCount += uint32_t(used);
    openAt_ = SIZE_MAX;
}

void DrawList::line(const LineDraw& d) {
    Vec2 dir = (d.to - d.from).normalized();
    if (dir == Vec2{}) return;
    // The direction turned a quarter counter-clockwise. From (0, 0) to (2, 0) at width 0.2 it is
    // (0, 1), so the corners start at (0, -0.1) and end at (0, 0.1).
    Vec2 n{-dir.y, dir.x};
    Vec2 corners[4] = {d.from - n * (d.startWidth / 2), d.to - n * (d.endWidth / 2),
                       d.to + n * (d.endWidth / 2), d.from + n * (d.startWidth / 2)};
    const float uv[4] = {0, 0, 1, 1};
    const Color colors[4] = {d.startColor, d.endColor, d.endColor, d.startColor};
    quad(corners, uv, colors, kWhiteTexture, d.sorting, d.blend);
}

void DrawList::rect(Vec2 min, Vec2 max, Color color, Sorting sorting, Blend blend) {
    Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const float uv[4] = {0, 0, 1, 1};
    const Color colors[4] = {color, color, color, color};
    quad(corners, uv, colors, kWhiteTexture, sorting, blend);
}

DrawList::Mark DrawList::mark() const {
    return {items_.size(), vertices_.size(), items_.empty() ? 0u : items_.back().quadCount};
}

// Belongs before build(), whose sort reorders items_, after which cutting by count could drop the
// wrong commands.
void DrawList::rewind(const Mark& m) {
    if (m.items > items_.size() || m.vertices > vertices_.size()) return;  // cleared meanwhile
    items_.resize(m.items);
    // If the last item had 3 quads at the mark and 2 more joined it, no item was added, so its
    // count must go from 5 back to 3.
    if (!items_.empty()) items_.back().quadCount = m.lastItemQuads;
    vertices_.resize(m.vertices);
    batches_.clear();
}

namespace {

// v0 bottom-left, v1 bottom-right, v2 top-right, v3 top-left, as every command writes them.
bool axisAligned(const Vertex* v) {
    // A quad turned by 90 degrees fails this too, because its v0 to v1 edge then runs vertically.
    return v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x;
}

}  // namespace

void DrawList::clip(const Mark& m, Vec2 min, Vec2 max) {
    if (m.vertices > vertices_.size()) return;
    for (size_t q = m.vertices; q + 4 <= vertices_.size(); q += 4) {
        Vertex* v = &vertices_[q];
        float qx0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x}),
              qx1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
        float qy0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y}),
              qy1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
        if (qx0 >= min.x && qx1 <= max.x && qy0 >= min.y && qy1 <= max.y) continue;
        if (qx1 <= min.x || qx0 >= max.x || qy1 <= min.y || qy0 >= max.y) {
            // The four vertices stay in place, without area, because items address quads by their
            // position in the list.
            for (int i = 1; i < 4; ++i) v[i].x = v[0].x, v[i].y = v[0].y;
            continue;
        }
        if (!axisAligned(v)) {
            for (int i = 0; i < 4; ++i) {
                v[i].x = std::clamp(v[i].x, min.x, max.x);
                v[i].y = std::clamp(v[i].y, min.y, max.y);
            }
            continue;
        }
        // Texture coordinates run linearly along each edge: u with x, v with y.
        float xa = v[0].x, xb = v[1].x, ya = v[0].y, yb = v[3].y;
        float ua = uvOf(v[0].u), ub = uvOf(v[1].u), va = uvOf(v[0].v), vb = uvOf(v[3].v);
        auto cut = [](float p, float a, float b, float ta, float tb) {
            return a == b ? ta : ta + (p - a) / (b - a) * (tb - ta);
        };
        float nxa = std::clamp(xa, min.x, max.x), nxb = std::clamp(xb, min.x, max.x);
        float nya = std::clamp(ya, min.y, max.y), nyb = std::clamp(yb, min.y, max.y);
        // Both cuts measure from the original edges. With x from 0 to 4, u from 0 to 1 and max.x
        // at 3, the right edge gets u = 0.75; a mirrored quad, with xa above xb, works the same
        // way.
        float nua = cut(nxa, xa, xb, ua, ub), nub = cut(nxb, xa, xb, ua, ub);
        float nva = cut(nya, ya, yb, va, vb), nvb = cut(nyb, ya, yb, va, vb);
        v[0].x = v[3].x = nxa, v[1].x = v[2].x = nxb;
        v[0].y = v[1].y = nya, v[2].y = v[3].y = nyb;
        v[0].u = v[3].u = uvUnit(nua), v[1].u = v[2].u = uvUnit(nub);
        v[0].v = v[1].v = uvUnit(nva), v[2].v = v[3].v = uvUnit(nvb);
    }
}

void DrawList::clear() {
    vertices_.clear();
    items_.clear();
    batches_.clear();
    runs_.clear();
}

const std::vector<Batch>& DrawList::build() {
    // seq settles equal keys, so std::sort, which isn't stable, still keeps submission order.
    auto before = [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; };
    if (!std::is_sorted(items_.begin(), items_.end(), before))
        std::sort(items_.begin(), items_.end(), before);
    batches_.clear();
    runs_.clear();
    for (const Item& it : items_) {
        if (it.quadCount == 0) continue;
        if (batches_.empty() || batches_.back().texture != it.texture || batches_.back().blend != it.blend)
            batches_.push_back({it.texture, it.blend, uint32_t(runs_.size()), 0, 0});
        Batch& batch = batches_.back();
        // Items that follow each other in the vertex list make one run.
        if (batch.runCount > 0 && runs_.back().first + runs_.back().count == it.firstQuad) {
            runs_.back().count += it.quadCount;
        } else {
            // Quads 0-1 and 5 on one texture and key, with 2-4 on another texture in a higher
            // layer, give one batch with runs {0, 2} and {5, 1}, then a batch with run {2, 3}.
            runs_.push_back({it.firstQuad, it.quadCount});
            ++batch.runCount;
        }
        batch.quadCount += it.quadCount;
    }
    return batches_;
}

}  // namespace engine
