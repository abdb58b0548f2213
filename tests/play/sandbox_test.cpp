#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace {

// Start, hold fire, fly left under the fan turret and stay there, then drift right under
// the ring turret: the ship shoots turrets down and, standing still, is hit in return.
constexpr const char* kScript =
    "30 key_down Space\n31 key_up Space\n"
    "40 key_down Space\n"
    "60 key_down Left\n95 key_up Left\n"
    "200 key_down Right\n213 key_up Right\n";

std::string writeScript(const std::string& dir) {
    std::string path = dir + "/input.txt";
    std::ofstream(path) << kScript;
    return path;
}

GameRun runSandbox(int frames, const std::string& dir) {
    return runGame({"--headless", "--scene", "Sandbox", "--frames", std::to_string(frames), "--input",
                    writeScript(dir), "--data-dir", dir});
}

}  // namespace

TEST(Sandbox, TurretsFallAndTheShipIsLostAndRevivedFromTheStock) {
    std::string dir = freshDataDir();
    GameRun run = runSandbox(450, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["scene"], "Sandbox");
    EXPECT_EQ(s["state"], "Playing");
    EXPECT_GE(s["turretsDestroyed"].get<int>(), 2);
    EXPECT_GE(s["score"].get<int>(), 2 * 800);  // a turret is worth 800 before the multiplier
    EXPECT_GT(s["multiplier"].get<double>(), 1.0);
    EXPECT_LT(s["stock"].get<int>(), 2);    // hit at least once...
    EXPECT_EQ(s["ship"]["active"], true);   // ...and back in play
    EXPECT_GT(s["bullets"].get<int>(), 0);  // the turrets fire
}

TEST(Sandbox, TheRunEndsWhenTheStockIsSpentAndTheTitleFollows) {
    std::string dir = freshDataDir();
    GameRun run = runSandbox(1800, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["scene"], "Title");
    EXPECT_EQ(run.summary["stock"], 0);
    auto saved =
        nlohmann::json::parse(engine::DataFolder(dir).read("Save Data.json").value_or("{}"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["playData"]["gamePlayedTimes"], 1);
    EXPECT_EQ(saved["rankingDataList_normal"][0]["score"], run.summary["score"]);
    EXPECT_GT(run.summary["score"].get<int>(), 0);
}

TEST(Sandbox, TheSameRunTwiceEndsTheSame) {
    GameRun first = runSandbox(450, freshDataDir());
    GameRun second = runSandbox(450, freshDataDir());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.summary.is_object());
    EXPECT_EQ(first.summary.dump(), second.summary.dump());
}

// Statistics at their largest stay there: the run's count, its coins and its play time stop
// at the top instead of wrapping round to negative numbers.
TEST(Sandbox, StatisticsAtTheirLargestStayThere) {
    std::string dir = freshDataDir();
    const std::string most = "2147483647";
    ASSERT_TRUE(engine::DataFolder(dir).write(
        "Save Data.json", R"({"playData":{"playTime":{"hours":)" + most + R"(,"minutes":59,"seconds":59},)" +
                              R"("gamePlayedTimes":)" + most + R"(,"itemsCollected":)" + most +
                              R"(,"enemiesDefeated":)" + most + R"(,"bossesDefeated":)" + most + "}}"));
    GameRun run = runSandbox(1800, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.summary["scene"], "Title");
    auto saved =
        nlohmann::json::parse(engine::DataFolder(dir).read("Save Data.json").value_or("{}"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const nlohmann::json& play = saved["playData"];
    EXPECT_EQ(play["playTime"],
              nlohmann::json::parse(R"({"hours":)" + most + R"(,"minutes":59,"seconds":59})"));
    for (const char* counter : {"gamePlayedTimes", "itemsCollected", "enemiesDefeated", "bossesDefeated"})
        EXPECT_EQ(play[counter], 2147483647) << counter;
}
