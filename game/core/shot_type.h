#pragma once
// The kind of the ship's main shot, which shot power-ups switch.
#include <cstdint>

#include "engine/scene/fields.h"

namespace game {

enum class ShotType : int32_t { Normal = 0, Sharp = 1, Missile = 2, Laser = 3, Railgun = 4, Fire = 5 };

}  // namespace game

template <>
struct engine::EnumNames<game::ShotType> {
    static constexpr const char* names[] = {"Normal", "Sharp", "Missile", "Laser", "Railgun", "Fire"};
};
