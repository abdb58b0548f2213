#pragma once
// One entry of a mode's local ranking. A fresh entry (seed and ship -1) is a placeholder.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct RankingData {
    std::vector<std::string> powerUps;  // ids, in the order collected, repeats included
    int64_t score = 0;
    int32_t seed = -1;
    int32_t playerType = -1;
    // The run's replay in replays/ ("20240305-140709-123456.qvr"); empty for none. Not a
    // member of the save file: "Ranking Replays.json" beside it holds it (ranking_replays.h).
    std::string replayName;

    bool operator==(const RankingData&) const = default;
};

}  // namespace game
