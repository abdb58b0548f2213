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
    const uint16_t u0 = uvUnit(sprite.u0), v0 = uvUnit(sprite.v0), u1 = uvUnit(sprite.u1),
                   v1 = uvUnit(sprite.v1);
    // Generous for any pivot: the diagonal reaches every corner from the element.
    const float diagonal = size.length();
    // An unscaled sprite's corners about its element, before the turn.
    const float w1 = size.x, h1 = size.y, left1 = -pivot.x * w1, bottom1 = -pivot.y * h1;
    const uint32_t* flags = swarm.flags.data();
    const float *xs = swarm.x.data(), *ys = swarm.y.data(), *cs = swarm.axisX.data(),
                *ss = swarm.axisY.data();
    const uint32_t* colours = swarm.rgba.data();
    Vertex* out = list.beginQuads(sprite.texture, sorting, blend, swarm.count());
    Vertex* v = out;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t f = flags[i];
        if (!(f & SwarmCore::kLive)) continue;
        const float px = xs[i], py = ys[i];
        float w = w1, h = h1, left = left1, bottom = bottom1, reach = diagonal;
        if (f & SwarmCore::kScaled) {
            const float sx = swarm.scaleX[i], sy = swarm.scaleY[i];
            w = size.x * sx, h = size.y * sy, left = -pivot.x * w, bottom = -pivot.y * h;
            reach = diagonal * std::max(std::abs(sx), std::abs(sy));
        }
        if (px + reach < viewMin.x || px - reach > viewMax.x || py + reach < viewMin.y ||
            py - reach > viewMax.y)
            continue;
        const bool upright = f & SwarmCore::kUpright;
        const float c = upright ? 1.0f : cs[i], s = upright ? 0.0f : ss[i];
        const float axX = c * w, axY = s * w, ayX = -s * h, ayY = c * h;
        const float ox = px + (c * left - s * bottom), oy = py + (s * left + c * bottom);
        const uint32_t rgba = colours[i];
        // Field by field into the list, as DrawList::sprite writes them.
        v[0].x = ox, v[0].y = oy, v[0].u = u0, v[0].v = v1, v[0].rgba = rgba;
        v[1].x = ox + axX, v[1].y = oy + axY, v[1].u = u1, v[1].v = v1, v[1].rgba = rgba;
        v[2].x = ox + axX + ayX, v[2].y = oy + axY + ayY, v[2].u = u1, v[2].v = v0, v[2].rgba = rgba;
        v[3].x = ox + ayX, v[3].y = oy + ayY, v[3].u = u0, v[3].v = v0, v[3].rgba = rgba;
        v += 4;
    }
    list.endQuads(size_t(v - out) / 4);
}

}  // namespace engine
