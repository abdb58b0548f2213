// Stage practice and the daily run started from the command line, flown by the bot on stages
// cut short: each enters only what it should (a practice nothing but its replay; a daily run
// its day's board, the statistics and the stages it reached, but no ranking and no other
// board), and the day's seed is the same in every program started on that date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/replay.h"
#include "engine/io/files.h"
#include "game/core/daily_run.h"
#include "game/persistence/practice_record.h"
#include "game/persistence/save_data_json.h"
#include "tests/play/run_game.h"
#include "tests/play/short_stages.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReplaysIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir + "/replays", ec))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(PracticeAndDaily, EachEntersOnlyWhatItShould) {
    setenv("GALLIUM_NOOP", "true", 1);
    const std::string content = ShortStagesContent();
    // The second stage of Normal, reached once with two wide shots.
    const std::string practised =
        R"({"Normal":[{"stage":1,"score":5000,"powerUps":["wide_shot","wide_shot"]}],"Hard":[]})";
    const std::string today = game::TodaysDate();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int cleared;
        bool counted;
        int32_t played;                      // runs in the statistics
        const char* board;                   // the board that holds the score, or none
        std::vector<int32_t> stagesReached;  // Normal's, in the practice record afterwards
    };
    const Case cases[] = {
        {"practice", {"--mode", "Practice", "--stage", "2", "--frames", "3000"}, 1, false, 0, nullptr, {1}},
        {"daily", {"--mode", "Daily", "--frames", "12000"}, 5, true, 1, "daily", {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = freshDataDir();
        std::ofstream(dir + "/Practice.json") << practised;
        std::vector<std::string> args{"--headless", "--bot", "--content", content, "--data-dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun run = runGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.summary["menu"], "Result") << run.summary.dump();
        EXPECT_EQ(run.summary["mode"], "Normal");
        EXPECT_EQ(run.summary["cleared"], c.cleared);
        EXPECT_EQ(run.summary["counted"], c.counted);

        engine::DataFolder folder(dir);
        std::optional<game::SaveData> save =
            game::SaveDataFromJson(folder.read("Save Data.json").value_or(""));
        ASSERT_TRUE(save);
        EXPECT_EQ(save->playData.gamePlayedTimes, c.played);
        // The bot shoots bosses down in both; only a run that counts keeps them (and its clear).
        EXPECT_EQ(save->playData.bossesDefeated > 0, c.counted);
        EXPECT_EQ(save->playData.gameClearedTimes, c.counted && c.cleared == 5 ? 1 : 0);
        for (const auto* list :
             {&save->rankingDataList_normal, &save->rankingDataList_hard, &save->rankingDataList_endless})
            for (const game::RankingData& entry : *list) EXPECT_EQ(entry.score, 0) << "ranked";
        const nlohmann::json services = nlohmann::json::parse(folder.read("Services.json").value_or("{}"));
        const nlohmann::json boards = services.value("leaderboards", nlohmann::json::object());
        EXPECT_EQ(services.value("achievements", nlohmann::json::object()).empty(), !c.counted)
            << services.dump();
        const std::vector<std::string> replays = ReplaysIn(dir);
        ASSERT_EQ(replays.size(), 1u);
        if (c.board) {
            ASSERT_EQ(boards.size(), 1u) << boards.dump();
            const nlohmann::json& day = boards[game::DailyBoardId(today)];
            ASSERT_EQ(day.size(), 1u) << boards.dump();
            EXPECT_EQ(day[0]["score"], run.summary["score"]);
            EXPECT_EQ(day[0]["replay"], replays[0]);
            EXPECT_EQ(day[0]["seed"], game::DailySeed(today));
        } else {
            EXPECT_TRUE(boards.empty()) << boards.dump();
        }
        std::optional<game::PracticeRecord> record =
            game::PracticeRecordFromJson(folder.read("Practice.json").value_or(""), nullptr);
        ASSERT_TRUE(record);
        std::vector<int32_t> reached;
        for (const game::PracticeStage& s : record->stages[0]) reached.push_back(s.stage);
        EXPECT_EQ(reached, c.stagesReached);

        // The replay says what kind of run it is, so it plays back as one (and a score server
        // can rank a daily one on its day's board).
        const engine::ReplayInfo info =
            engine::parseReplayInfo(folder.read("replays/" + replays[0]).value_or(""), replays[0]);
        if (c.board) {
            EXPECT_EQ(info.game["daily"], today);
        } else {
            EXPECT_EQ(info.game["practice"],
                      nlohmann::json({{"stage", 1}, {"powerUps", {"wide_shot", "wide_shot"}}}));
        }
        GameRun again =
            runGame({"--headless", "--content", content, "--replay", dir + "/replays/" + replays[0]});
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(again.summary["replay"]["matched"], true);
    }
}

TEST(PracticeAndDaily, TheDaysSeedIsTheSameInEveryProgramOfThatDate) {
    const std::string before = game::TodaysDate();
    GameRun first = runGame({"--headless", "--mode", "Daily", "--frames", "3"});
    GameRun second = runGame({"--headless", "--mode", "Daily", "--frames", "3"});
    if (game::TodaysDate() != before) GTEST_SKIP() << "the date changed during the test";
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.summary["scene"], "Main");
    EXPECT_EQ(first.summary["seed"], game::DailySeed(before));
    EXPECT_EQ(second.summary["seed"], first.summary["seed"]);
    // Another date, another seed, from the date alone.
    EXPECT_NE(game::DailySeed("20240305"), game::DailySeed("20240306"));
    EXPECT_EQ(game::DailySeed("20240305"), game::DailySeed("20240305"));
}
