#pragma once
// Lifetime play statistics.
#include <algorithm>
#include <cstdint>
#include <limits>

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

// Adds `amount` to a counter, which stops at its largest value rather than overflow (years of
// play cannot reach it, an edited file can) and at 0 going down.
inline void AddToCounter(int32_t& counter, int64_t amount = 1) {
    counter = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(counter) + amount, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace game
