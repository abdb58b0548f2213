#pragma once
// Lifetime play statistics.
#include <cstdint>

#include "game/persistence/simple_time_span.h"

namespace game {

struct PlayData {
    SimpleTimeSpan playTime;
    int32_t gamePlayedTimes = 0;   // runs started
    int32_t gameClearedTimes = 0;  // Normal or Hard runs cleared
    int32_t damagedTimes = 0;      // kept in the file; nothing counts it
    int32_t itemsCollected = 0;    // value of the coins collected
    int32_t powerUpsCollected = 0;
    int32_t enemiesDefeated = 0;
    int32_t bossesDefeated = 0;

    bool operator==(const PlayData&) const = default;
};

}  // namespace game
