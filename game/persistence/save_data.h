#pragma once
// Everything that outlives a run: statistics, settings, bindings, rankings, ship unlocks,
// the collection and two one-time flags. The record in use is the session's activeData; each
// scene's SaveDataManager reloads it from the file when the scene starts.
#include <array>
#include <string_view>
#include <vector>

#include "game/persistence/flag.h"
#include "game/persistence/game_settings.h"
#include "game/persistence/online_settings.h"
#include "game/persistence/play_data.h"
#include "game/persistence/ranking_data.h"

namespace game {

// The seven ships (Type-A to Unknown): the length of the save file's per-ship lists.
inline constexpr int kShipCount = 7;

struct SaveData {
    PlayData playData;
    GameSettings gameSettings;
    std::vector<RankingData> rankingDataList_normal;  // best first
    std::vector<RankingData> rankingDataList_hard;
    std::vector<RankingData> rankingDataList_endless;
    std::array<bool, kShipCount> ships{true, false, false, false, false, false, false};  // unlocked, by index
    std::vector<Flag> collectionList;
    bool isRequestedReview = false;
    bool isFirstPlay = true;
    OnlineSettings onlineSettings;  // after the members the file had before it

    // The first collection entry under `key` is set; false when there is none.
    bool HasPowerUp(std::string_view key) const {
        for (const Flag& flag : collectionList)
            if (flag.key == key) return flag.value;
        return false;
    }

    bool operator==(const SaveData&) const = default;
};

}  // namespace game
