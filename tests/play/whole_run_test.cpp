// Whole runs from the title to their end, on the game's content with every stage cut short
// (one area: a frigate of a few hit points), flown by the bot: a Normal run that clears its
// fifth stage and a Hard run that clears the sixth end at the title's result, ranked, counted
// and unlocking their ships and achievements; an Endless run goes on into its second loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/io/files.h"
#include "game/persistence/save_data.h"
#include "game/persistence/save_data_json.h"
#include "tests/play/run_game.h"
#include "tests/play/short_stages.h"

namespace fs = std::filesystem;

namespace {

// Keys pressed one frame each.
std::string KeyScript(const std::string& dir, const std::vector<std::pair<int, std::string>>& presses) {
    const std::string path = dir + "/keys.txt";
    std::ofstream out(path);
    for (const auto& [frame, key] : presses)
        out << frame << " key_down " << key << "\n" << frame + 1 << " key_up " << key << "\n";
    return path;
}

std::vector<std::string> Achievements(const nlohmann::json& services) {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : services["achievements"].items()) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(WholeRun, ClearingTheLastStageEndsTheRunAtTheResultRankedCountedAndUnlocking) {
    setenv("GALLIUM_NOOP", "true", 1);
    const std::string content = ShortStagesContent();
    struct Case {
        const char* mode;
        std::vector<std::string> modeKeys;  // from the mode panel to the mode
        int stages;
        std::array<bool, 7> ships;  // what the clear unlocks, with ship 0 (Type-A)
        std::vector<std::string> achievements;
    };
    const Case cases[] = {
        {"Normal", {}, 5, {true, true, true, false, false, false, false},
         {"achievement_stage1", "achievement_stage2", "achievement_stage3", "achievement_stage4",
          "achievement_stage5", "achievement_typeA"}},
        {"Hard", {"Down"}, 6, {true, false, false, false, false, false, true},
         {"achievement_secretBoss", "achievement_stage1", "achievement_stage2", "achievement_stage3",
          "achievement_stage4", "achievement_stage5", "achievement_typeA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string dir = freshDataDir();
        // The touch screen, Start, the mode, take off with the first ship; the bot flies.
        std::vector<std::pair<int, std::string>> keys{{20, "Enter"}, {40, "Enter"}};
        int frame = 60;
        for (const std::string& k : c.modeKeys) keys.emplace_back(frame += 10, k);
        keys.emplace_back(frame += 20, "Enter");
        keys.emplace_back(frame += 20, "Enter");
        GameRun run = runGame({"--headless", "--bot", "--content", content, "--frames", "12000", "--input",
                               KeyScript(dir, keys), "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.summary["scene"], "Title");
        EXPECT_EQ(run.summary["menu"], "Result") << run.summary.dump();
        EXPECT_EQ(run.summary["mode"], c.mode);
        EXPECT_EQ(run.summary["cleared"], c.stages);
        const int64_t score = run.summary["score"].get<int64_t>();
        EXPECT_GT(score, 0);

        engine::DataFolder folder(dir);
        std::optional<game::SaveData> save = game::SaveDataFromJson(folder.read("Save Data.json").value_or(""));
        ASSERT_TRUE(save);
        EXPECT_EQ(save->playData.gamePlayedTimes, 1);
        EXPECT_EQ(save->playData.gameClearedTimes, 1);
        EXPECT_EQ(save->playData.bossesDefeated, c.stages);
        EXPECT_EQ(save->ships, c.ships);
        const auto& ranking = std::string(c.mode) == "Hard" ? save->rankingDataList_hard : save->rankingDataList_normal;
        ASSERT_EQ(ranking.size(), 3u);
        EXPECT_EQ(ranking[0].score, score);
        const nlohmann::json services = nlohmann::json::parse(folder.read("Services.json").value_or("null"));
        EXPECT_EQ(Achievements(services), c.achievements);
        const std::string board = std::string("leaderboard_") + (std::string(c.mode) == "Hard" ? "hard" : "normal");
        ASSERT_EQ(services["leaderboards"][board].size(), 1u) << services.dump();
        EXPECT_EQ(services["leaderboards"][board][0]["score"], score);
    }
}

TEST(WholeRun, AnEndlessRunGoesOnIntoItsSecondLoop) {
    setenv("GALLIUM_NOOP", "true", 1);
    const std::string content = ShortStagesContent();
    // Five stages in the first loop, six in the second: after the eleventh clear, loop 2.
    GameRun run = runGame({"--headless", "--bot", "--content", content, "--scene", "Main", "--mode", "Endless",
                           "--invulnerable", "--frames", "9000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["scene"], "Main");
    EXPECT_EQ(run.summary["state"], "Playing");
    EXPECT_GE(run.summary["cleared"].get<int>(), 11) << run.summary.dump();
    EXPECT_EQ(run.summary["loop"], 2);
}

}  // namespace
