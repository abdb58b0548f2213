#pragma once
// Desktop icons from sprites: the sprite scaled up by whole pixels, so pixel art stays crisp,
// centred in a square and ringed by an outline that keeps it readable on light and dark panels
// alike. Needs no GL context (the build draws the icons).
#include "engine/render/sprites.h"

namespace engine {

struct IconStyle {
    Color outline{0, 0, 0, 1};
    float outlineWidth = 0.02f;  // of the icon's side; at least one pixel when above 0
};

// The `size` × `size` icon of `sprite` (both premultiplied RGBA): the sprite at the largest
// whole scale, at least 1, at which it fits inside its outline.
Image drawIcon(const Image& sprite, int size, const IconStyle& style = {});

}  // namespace engine
