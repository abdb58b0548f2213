/*
 * Draws a sprite centred in a square icon, enlarged by a whole factor so its pixels stay even,
 * with an optional outline around its covered pixels. Pixels reached by neither stay as the new
 * Image made them.
 */
#include "engine/render/icon.h"

#include <algorithm>
#include <cmath>

namespace engine {

Image drawIcon(const Image& sprite, int size, const IconStyle& style) {
    Image icon(size, size);
    if (sprite.width <= 0 || sprite.height <= 0 || size <= 0) return icon;
    // The width is a fraction of the icon's size: 0.05 of 64 rounds to a ring of 3, leaving room
    // for 58, so a 16-pixel sprite is scaled by 3.
    const int ring = style.outlineWidth > 0 ? std::max(1, int(std::lround(style.outlineWidth * size))) : 0;
    const int room = std::max(1, size - 2 * ring);
    const int scale = std::max(1, room / std::max(sprite.width, sprite.height));
    const int left = (size - sprite.width * scale) / 2, top = (size - sprite.height * scale) / 2;

    auto covered = [&](int x, int y) {  // the scaled sprite's alpha at icon pixel (x, y)
        // Division truncates towards zero, so a pixel just left of the sprite would also give sx =
        // 0; hence the test of x and y themselves.
        int sx = (x - left) / scale, sy = (y - top) / scale;
        if (x < left || y < top || sx >= sprite.width || sy >= sprite.height) return uint8_t(0);
        return sprite.pixel(sx, sy)[3];
    };
    // Premultiplied by its alpha.
    const uint8_t outline[4] = {uint8_t(std::lround(style.outline.r * style.outline.a * 255)),
                                uint8_t(std::lround(style.outline.g * style.outline.a * 255)),
                                uint8_t(std::lround(style.outline.b * style.outline.a * 255)),
                                uint8_t(std::lround(style.outline.a * 255))};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* out = icon.pixel(x, y);
            if (covered(x, y)) {
                std::copy_n(sprite.pixel((x - left) / scale, (y - top) / scale), 4, out);
                continue;
            }
            // A round pen of radius `ring` around every covered pixel.
            bool near = false;
            for (int dy = -ring; dy <= ring && !near; ++dy)
                for (int dx = -ring; dx <= ring && !near; ++dx)
                    near = dx * dx + dy * dy <= ring * ring && covered(x + dx, y + dy);
            if (near) std::copy_n(outline, 4, out);
        }
    return icon;
}

}  // namespace engine
