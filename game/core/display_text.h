#pragma once
// Numbers and names as the interface shows them.
#include <cstdint>
#include <string>

#include "game/core/game_mode.h"

namespace game {

// Whole number with thousands grouped by commas: 0, 1,234,567, -1,000.
std::string GroupedNumber(int64_t value);
// One digit after the point, rounded: 1.0, 2.5.
std::string OneDecimal(float value);
// "Normal", "Hard" or "Endless"; empty for any other value.
std::string GameModeName(GameMode mode);
// "Stage " and the stage's number (stage index + 1), or "?" for the extra stage (index 5).
std::string StageCaption(int32_t stageIndex);
// "Type-A" to "Type-F" and "Unknown" for ships 0 to 6, "Null" for any other index.
std::string ShipName(int32_t ship);

}  // namespace game
