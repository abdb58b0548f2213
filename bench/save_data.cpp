// The save record to its file text and back, with every list filled as in a long-played game.
#include <benchmark/benchmark.h>

#include "game/persistence/save_data_json.h"

namespace {

// Each of the three rankings gets three entries of 40 strings, with the large number falling from
// 370370367 through 246913578 to 123456789.
game::SaveData fullRecord() {
    game::SaveData d;
    for (auto* list : {&d.rankingDataList_normal, &d.rankingDataList_hard, &d.rankingDataList_endless})
        for (int i = 0; i < 3; ++i)
            list->push_back(
                {std::vector<std::string>(40, "power_up_wide_shot"), 123456789LL * (3 - i), 654321, i});
    // Names run from power_up_0 to power_up_28, all marked true.
    for (int i = 0; i < 29; ++i) d.collectionList.emplace_back("power_up_" + std::to_string(i), true);
    d.gameSettings.bgmVolume = 0.37f;
    return d;
}

void BM_SaveDataToJson(benchmark::State& state) {
    game::SaveData d = fullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveDataToJson(d));
}
BENCHMARK(BM_SaveDataToJson);

void BM_SaveDataFromJson(benchmark::State& state) {
    // The text is made once, ahead of the loop, so only the parsing is timed; the label gives its
    // size.
    std::string text = game::SaveDataToJson(fullRecord());
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(game::SaveDataFromJson(text));
}
BENCHMARK(BM_SaveDataFromJson);

}  // namespace
