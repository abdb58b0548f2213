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

    bool operator==(const RankingData&) const = default;
};

}  // namespace game
