// A swarm's sprites: one pass over its arrays, four vertices an element written where the
// renderer uploads them from, with the arithmetic DrawList::sprite uses.
#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/scene/swarm.h"

namespace engine {

void drawSwarm(DrawList& list, const SwarmCore& swarm, const Sprite& sprite, Sorting sorting, Blend blend,
               Vec2 viewMin, Vec2 viewMax) {
    const size_t n = swarm.size();
    if (swarm.count() == 0) return;
    const Vec2 size = sprite.size(), pivot = sprite.pivot;
    const float u0 = sprite.u0, v0 = sprite.v0, u1 = sprite.u1, v1 = sprite.v1;
    // Generous for any pivot: the diagonal reaches every corner from the element.
    const float diagonal = size.length();
    Vertex* out = list.beginQuads(sprite.texture, sorting, blend, swarm.count());
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t flags = swarm.flags[i];
        if (!(flags & SwarmCore::kLive)) continue;
        const float px = swarm.x[i], py = swarm.y[i];
        const float sx = swarm.scaleX[i], sy = swarm.scaleY[i];
        const float reach = diagonal * std::max(std::abs(sx), std::abs(sy));
        if (px + reach < viewMin.x || px - reach > viewMax.x || py + reach < viewMin.y ||
            py - reach > viewMax.y)
            continue;
        const bool upright = flags & SwarmCore::kUpright;
        const float c = upright ? 1.0f : swarm.axisX[i], s = upright ? 0.0f : swarm.axisY[i];
        const float w = size.x * sx, h = size.y * sy;
        const float left = -pivot.x * w, bottom = -pivot.y * h;
        const float axX = c * w, axY = s * w, ayX = -s * h, ayY = c * h;
        const float ox = px + (c * left - s * bottom), oy = py + (s * left + c * bottom);
        const uint32_t rgba = swarm.rgba[i];
        Vertex* v = out + used * 4;
        v[0] = {ox, oy, u0, v1, rgba};
        v[1] = {ox + axX, oy + axY, u1, v1, rgba};
        v[2] = {ox + axX + ayX, oy + axY + ayY, u1, v0, rgba};
        v[3] = {ox + ayX, oy + ayY, u0, v0, rgba};
        ++used;
    }
    list.endQuads(used);
}

}  // namespace engine
