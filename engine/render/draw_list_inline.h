#pragma once
// Inline definitions for draw_list.h (every sprite of every frame goes through them); include
// draw_list.h, not this file.
#include <algorithm>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

inline uint32_t packColor(Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
#if defined(__SSE2__)
    // Every sprite of every frame comes here: the four channels at once, with the same
    // steps as below (clamp, times 255, plus a half, truncate), so the same bytes.
    __m128 v = _mm_mul_ps(_mm_setr_ps(c.r, c.g, c.b, 1.0f), _mm_set1_ps(a));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    v = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    const __m128i words = _mm_cvttps_epi32(v);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
    return uint32_t(_mm_cvtsi128_si32(bytes));
#else
    auto q = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return q(c.r * a) | q(c.g * a) << 8 | q(c.b * a) << 16 | q(a) << 24;
#endif
}

inline DrawList::Item& DrawList::item(uint32_t texture, Sorting sorting, Blend blend) {
    const int64_t key = (int64_t(sorting.layer) << 32) + int64_t(sorting.order);
    // A command that continues the previous one's state joins it (a trail, a tile map, a
    // screen of bullets of one kind).
    if (!items_.empty()) {
        Item& last = items_.back();
        if (last.key == key && last.texture == texture && last.blend == blend &&
            last.firstQuad + last.quadCount == quadCount())
            return last;
    }
    return newItem(key, texture, blend);
}

inline void DrawList::sprite(const SpriteDraw& d, Vec2 axis) {
    Vec2 size{1, 1}, pivot{0.5f, 0.5f};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    uint32_t texture = kWhiteTexture;
    if (d.sprite) {
        size = d.sprite->size();
        pivot = d.sprite->pivot;
        u0 = d.sprite->u0, v0 = d.sprite->v0, u1 = d.sprite->u1, v1 = d.sprite->v1;
        texture = d.sprite->texture;
    }
    if (d.flipX) std::swap(u0, u1);
    if (d.flipY) std::swap(v0, v1);
    float w = size.x * d.scale.x, h = size.y * d.scale.y;
    float left = -pivot.x * w, bottom = -pivot.y * h;
    const float c = axis.x, s = axis.y;
    // Axes of the rotated rectangle, scaled to its edges.
    Vec2 ax{c * w, s * w}, ay{-s * h, c * h};
    Vec2 o = d.position + Vec2{c * left - s * bottom, s * left + c * bottom};
    const uint32_t rgba = packColor(d.tint);
    item(texture, d.sorting, d.blend).quadCount++;
    // Each field stored straight into the list: corners built aside and copied in would be
    // read back in wide loads across the narrow stores that made them, a stall every sprite.
    const size_t at = vertices_.size();
    vertices_.resize(at + 4);
    Vertex* v = vertices_.data() + at;
    auto corner = [](Vertex& out, float x, float y, uint16_t u, uint16_t tv, uint32_t color) {
        out.x = x;
        out.y = y;
        out.u = u;
        out.v = tv;
        out.rgba = color;
    };
    const uint16_t tu0 = uvUnit(u0), tu1 = uvUnit(u1), tv0 = uvUnit(v0), tv1 = uvUnit(v1);
    corner(v[0], o.x, o.y, tu0, tv1, rgba);
    corner(v[1], o.x + ax.x, o.y + ax.y, tu1, tv1, rgba);
    corner(v[2], o.x + ax.x + ay.x, o.y + ax.y + ay.y, tu1, tv0, rgba);
    corner(v[3], o.x + ay.x, o.y + ay.y, tu0, tv0, rgba);
}

}  // namespace engine
