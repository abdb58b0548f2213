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

namespace fs = std::filesystem;

namespace {

// The game's content in a folder of its own, each stage generator of the main scene replaced
// by a short one: its boss area alone, with a frigate of 20 hit points.
std::string ShortStagesContent() {
    const std::string dir = freshDataDir() + "/content";
    fs::copy(std::string(QV_SOURCE_DIR) + "/content", dir, fs::copy_options::recursive);
    std::ofstream(dir + "/templates/short_stages.json") << R"({"templates": [
        {"id": "short_boss", "position": [0, 12.2], "components": [{"type": "Stage", "enemiesParent": "."}],
         "children": [{"template": "boss_frigate", "components": [{"type": "Aircraft", "maxHP": 20}]}]}
    ]})";
    std::ofstream(dir + "/assets/short_stages.json") << R"({"assets": [
        {"type": "StageArea", "id": "short_boss_area", "stageTemplates": ["@short_boss"],
         "startDelay": 1, "cycle": 10, "endDelay": 0}
    ]})";
    std::string scene = engine::readWholeFile(dir + "/scenes/Main.json").value_or("");
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "Stage " + std::to_string(n);
        const std::string from = R"({"template": "stage_generator_)" + std::to_string(n) + R"("})";
        const std::string to = R"({"name": ")" + name +
                               R"(", "components": [{"type": "StageGenerator", "waves": 1, )"
                               R"("stageAreas_boss": ["short_boss_area"]}]})";
        const size_t at = scene.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) scene.replace(at, from.size(), to);
    }
    std::ofstream(dir + "/scenes/Main.json") << scene;
    return dir;
}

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
