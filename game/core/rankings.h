#pragma once
// The local ranking of a mode in the save record.
#include <vector>

#include "game/core/game_mode.h"
#include "game/persistence/save_data.h"

namespace game {

// The list of `mode`; Normal's for a value outside the three.
inline std::vector<RankingData>& RankingList(SaveData& save, GameMode mode) {
    std::vector<RankingData> SaveData::*const lists[] = {&SaveData::rankingDataList_normal,
                                                         &SaveData::rankingDataList_hard,
                                                         &SaveData::rankingDataList_endless};
    const auto i = static_cast<size_t>(mode);
    return save.*lists[i < std::size(lists) ? i : 0];
}
inline const std::vector<RankingData>& RankingList(const SaveData& save, GameMode mode) {
    return RankingList(const_cast<SaveData&>(save), mode);
}

}  // namespace game
