// A swarm's sprites: one pass over its arrays, four vertices an element written where the
// renderer uploads them from, with the arithmetic DrawList::sprite uses.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/draw_list.h"
#include "engine/scene/swarm.h"

namespace engine {

namespace {

#if defined(__SSE2__)
// One vertex in one store that goes around the caches: the list is read next by the driver's
// copy, not by this pass, so its lines need not be fetched before they are written. (The
// same values as the field-by-field writes below.)
inline void streamVertex(Vertex* to, float x, float y, uint32_t uv, uint32_t rgba) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to),
                     _mm_set_epi32(int(rgba), int(uv), std::bit_cast<int>(y), std::bit_cast<int>(x)));
}
#endif

}  // namespace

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
#if defined(__SSE2__)
    static_assert(sizeof(Vertex) == 16 && offsetof(Vertex, u) == 8 && offsetof(Vertex, v) == 10 &&
                  offsetof(Vertex, rgba) == 12);
    // Only a list larger than the caches would keep is streamed; a smaller one is read back
    // by the driver's copy from the caches, where ordinary stores leave it.
    constexpr size_t kStreamedBytes = size_t(2) << 20;
    const bool streamed = (reinterpret_cast<uintptr_t>(out) & 15) == 0 &&
                          swarm.count() * 4 * sizeof(Vertex) >= kStreamedBytes;
    // A vertex's u and v as one word: u in the low half, as they lie in memory.
    const uint32_t uv01 = uint32_t(u0) | uint32_t(v1) << 16, uv11 = uint32_t(u1) | uint32_t(v1) << 16,
                   uv10 = uint32_t(u1) | uint32_t(v0) << 16, uv00 = uint32_t(u0) | uint32_t(v0) << 16;
#endif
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
#if defined(__SSE2__)
        if (streamed) {
            streamVertex(v, ox, oy, uv01, rgba);
            streamVertex(v + 1, ox + axX, oy + axY, uv11, rgba);
            streamVertex(v + 2, ox + axX + ayX, oy + axY + ayY, uv10, rgba);
            streamVertex(v + 3, ox + ayX, oy + ayY, uv00, rgba);
            v += 4;
            continue;
        }
#endif
        // Field by field into the list, as DrawList::sprite writes them.
        v[0].x = ox, v[0].y = oy, v[0].u = u0, v[0].v = v1, v[0].rgba = rgba;
        v[1].x = ox + axX, v[1].y = oy + axY, v[1].u = u1, v[1].v = v1, v[1].rgba = rgba;
        v[2].x = ox + axX + ayX, v[2].y = oy + axY + ayY, v[2].u = u1, v[2].v = v0, v[2].rgba = rgba;
        v[3].x = ox + ayX, v[3].y = oy + ayY, v[3].u = u0, v[3].v = v0, v[3].rgba = rgba;
        v += 4;
    }
#if defined(__SSE2__)
    if (streamed) _mm_sfence();  // the streamed stores land before anyone reads the list
#endif
    list.endQuads(size_t(v - out) / 4);
}

}  // namespace engine
