#pragma once
// How bullets, the ship's shots, coins and pickups are coloured, saved as its integer code.
// Standard is the authored look; HighContrast gives enemy bullets white cores with dark
// outlines over a dimmed background; the three colour-blind palettes keep the four kinds apart
// by lightness and shape as well as by hues that a player with that colour vision tells apart.
#include <cstdint>
#include <string_view>

#include "engine/scene/fields.h"

namespace game {

enum class BulletPalette : int32_t {
    Standard = 0,
    HighContrast = 1,
    Deuteranopia = 2,
    Protanopia = 3,
    Tritanopia = 4
};
inline constexpr int kBulletPaletteCount = 5;

}  // namespace game

template <>
struct engine::EnumNames<game::BulletPalette> {
    static constexpr std::string_view names[] = {"Standard", "HighContrast", "Deuteranopia", "Protanopia",
                                                 "Tritanopia"};
};
