#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/play/run_game.h"

namespace {

// Scenes played the same way every time, with what they came to when every bullet was an
// entity of its own: the store that now keeps most of them must give the same hits (that
// cost hit points), grazes, coins and score, frame for frame.
struct Recorded {
    const char* name;
    std::vector<std::string> args;
    int64_t score;
    int hits, grazes, coins, stock;
};

const std::string kCrowded = std::string(QV_TEST_DIR) + "/crowded_sandbox.input";

const Recorded kRecorded[] = {
    // Under the barrier, which takes most bullets before they come near enough to graze.
    {"SandboxUnderTheBarrier",
     {"--scene", "Sandbox", "--frames", "2400", "--grant",
      "wide_shot,shot_line,option_normal,barrier,guided,homing_shot", "--input", kCrowded},
     236240,
     946,
     22,
     49,
     0},
    // Without it: grazes, the ship lost and revived (each revival clears the bullets).
    {"SandboxWithoutBarrier",
     {"--scene", "Sandbox", "--frames", "2400", "--grant",
      "wide_shot,shot_line,option_normal,guided,homing_shot,satellite", "--input", kCrowded},
     242770,
     1049,
     18,
     51,
     1},
    // Two minutes of stage 1 in Hard flown by the bot: formations, their coins, grazes.
    {"HardStageByTheBot",
     {"--scene", "Main", "--mode", "Hard", "--bot", "--frames", "7200"},
     212400,
     551,
     88,
     48,
     2},
};

void PrintTo(const Recorded& r, std::ostream* out) {
    *out << r.name;
}

class RecordedPlay : public testing::TestWithParam<Recorded> {};

TEST_P(RecordedPlay, GivesTheHitsGrazesCoinsAndScoreItGaveBefore) {
    const Recorded& r = GetParam();
    std::vector<std::string> args = {"--headless", "--data-dir", freshDataDir()};
    args.insert(args.end(), r.args.begin(), r.args.end());
    GameRun run = runGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["hits"].get<int>(), r.hits);
    EXPECT_EQ(s["grazes"].get<int>(), r.grazes);
    EXPECT_EQ(s["coins"].get<int>(), r.coins);
    EXPECT_EQ(s["score"].get<int64_t>(), r.score);
    EXPECT_EQ(s["stock"].get<int>(), r.stock);
}

INSTANTIATE_TEST_SUITE_P(Play, RecordedPlay, testing::ValuesIn(kRecorded),
                         [](const testing::TestParamInfo<Recorded>& info) { return info.param.name; });

}  // namespace
