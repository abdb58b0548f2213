#pragma once
// The rendering quality level: how finely the world is drawn. One level for the program's
// whole run, held by the session and never saved; ScreenSizeFitter applies it (its Quality).
#include <cstdint>
#include <string_view>

#include "engine/scene/fields.h"

namespace game {

enum class Quality : int32_t { VeryLow = 0, Low = 1, Medium = 2 };

}  // namespace game

template <>
struct engine::EnumNames<game::Quality> {
    static constexpr std::string_view names[] = {"VeryLow", "Low", "Medium"};
};
