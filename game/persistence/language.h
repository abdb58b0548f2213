#pragma once
#include <cstdint>

namespace game {

// Language of the game's texts, saved as its integer code.
enum class Language : int32_t { Japanese = 0, English = 1 };

}  // namespace game
