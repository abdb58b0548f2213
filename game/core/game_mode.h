#pragma once
// The three ways to play a run.
#include <cstdint>
#include <string_view>

#include "engine/scene/fields.h"

namespace game {

enum class GameMode : int32_t { Normal = 0, Hard = 1, Endless = 2 };

}  // namespace game

template <>
struct engine::EnumNames<game::GameMode> {
    static constexpr std::string_view names[] = {"Normal", "Hard", "Endless"};
};
