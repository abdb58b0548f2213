// Watching runs from the title: a ranked run's replay plays back from its ranking entry to the
// same end, at every speed, and the title comes back to the panel it was watched from, with
// the player's record as it was; a replay that is missing, damaged or no longer plays as
// recorded says so on its row and in a notice; watching writes nothing in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "engine/app/app.h"
#include "engine/app/replay.h"
#include "engine/app/replay_viewer.h"
#include "engine/io/files.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/persistence/practice_record.h"
#include "game/persistence/save_data_json.h"
#include "game/title/ranking_node.h"
#include "game/title/replay_list_ui.h"
#include "game/title/title_manager.h"
#include "game/title/title_ui_manager.h"
#include "tests/play/run_game.h"

namespace fs = std::filesystem;
using Menu = game::TitleManager::Menu;

namespace {

// The program in this process, headless, on a data folder of its own.
struct Program {
    game::Session session;
    std::unique_ptr<engine::Application> app;

    Program(const std::string& dir, const std::string& scene, const std::string& script = {}) {
        engine::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.scene = scene;
        if (!script.empty()) {
            options.inputScript = dir + "/input.txt";
            std::ofstream(options.inputScript) << script;
        }
        app = std::make_unique<engine::Application>(game::GameDefinition(session), options,
                                                    std::string(QV_BINARY_DIR) + "/quorvane");
    }
    ~Program() { app->stop(); }
    // Frames until `done` holds (or `most` frames have passed); whether it came to hold.
    template <class Done>
    bool runUntil(Done done, int most = 20000) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            app->frame();
        }
        return done();
    }
    engine::World& world() { return app->world(); }
    game::TitleManager* title() { return game::TitleManager::FindTitleManager(world()); }
    const engine::ReplayViewer& viewer() { return *world().service<engine::ReplayViewer>(); }
    // The title has started (its first frame is over), showing `menu`.
    bool inTitle(game::TitleManager::Menu menu) {
        return world().sceneName() == "Title" && title() && title()->selectedMenu == menu;
    }
};

// Every file of the folder with its text, but the program's log.
std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "last-run.log")
            files[fs::relative(e.path(), dir).string()] =
                engine::readWholeFile(e.path().string()).value_or("");
    return files;
}

// Start the stage and do nothing: an Endless run (no spare ship) ends at its first hit.
constexpr const char* kStartAndWait = "30 key_down Space\n31 key_up Space\n";

}  // namespace

TEST(Watching, ARankedRunPlaysBackFromItsEntryToTheSameEndAndTheTitleComesBack) {
    const std::string dir = freshDataDir();
    Program program(dir, "Main", kStartAndWait);
    program.session.selectedGameMode = game::GameMode::Endless;
    ASSERT_TRUE(program.runUntil([&] { return program.inTitle(Menu::Result); }));
    const game::RankingData entry = program.session.activeData.rankingDataList_endless.at(0);
    ASSERT_GT(entry.score, 0);
    ASSERT_FALSE(entry.replayName.empty());
    EXPECT_TRUE(fs::exists(dir + "/replays/" + entry.replayName));

    game::TitleManager& title = *program.title();
    title.OpenRanking();
    title.ChangeRanking(false);  // Normal to Endless
    program.app->frame();
    game::RankingNode& first = *title.titleUIManager->rankingUI.rankingNodes.at(0);
    ASSERT_TRUE(first.watchButton);
    EXPECT_EQ(first.watchText->text, "Watch");
    const auto before = Files(dir);
    first.watchButton->onClick();
    program.app->frame();
    ASSERT_TRUE(program.viewer().watching());
    EXPECT_EQ(program.world().sceneName(), "Main");
    ASSERT_TRUE(program.runUntil([&] { return program.inTitle(Menu::Ranking); }));
    const engine::WatchResult& result = *program.viewer().last();
    EXPECT_EQ(result.outcome, engine::WatchOutcome::Ended) << result.problem;
    EXPECT_EQ(result.frame, result.frames);
    EXPECT_EQ(program.title()->titleUIManager->rankingUI.selectedMode, game::GameMode::Endless);
    EXPECT_EQ(Files(dir), before);
}

namespace {

// A data folder whose Endless ranking holds one run with its replay; returns the folder and
// the replay's name.
std::pair<std::string, std::string> RankedRun() {
    const std::string dir = freshDataDir();
    Program program(dir, "Main", kStartAndWait);
    program.session.selectedGameMode = game::GameMode::Endless;
    EXPECT_TRUE(program.runUntil([&] { return program.inTitle(Menu::Result); }));
    return {dir, program.session.activeData.rankingDataList_endless.at(0).replayName};
}

std::string Copy(const std::string& from) {
    const std::string to = freshDataDir();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to;
}

std::string Notices(const nlohmann::json& summary) {
    std::string all;
    for (const auto& n : summary.value("notices", nlohmann::json::array()))
        all += n.get<std::string>() + "\n";
    return all;
}

}  // namespace

TEST(Watching, ThePlayersRecordIsAsItWasAfterwardsAndNothingIsWrittenMeanwhile) {
    // A ranked run, after which the player changed settings the run was not played with.
    const auto [dir, name] = RankedRun();
    ASSERT_FALSE(name.empty());
    {
        const std::string file = dir + "/Save Data.json";
        std::optional<game::SaveData> save = game::SaveDataFromJson(engine::readWholeFile(file).value_or(""));
        ASSERT_TRUE(save);
        save->gameSettings.screenShake = false;
        save->gameSettings.bgmVolume = 0.25f;
        save->gameSettings.reducedFlashing = true;
        save->gameSettings.bulletPalette = game::BulletPalette::HighContrast;
        save->gameSettings.textSize = 150;
        save->gameSettings.gameSpeed = 50;
        std::ofstream(file, std::ios::trunc) << game::SaveDataToJson(*save);
    }
    Program program(dir, "Title");
    program.app->frame();
    game::TitleManager& title = *program.title();
    auto shown = [&](auto open) {
        open();
        program.app->frame();
        return program.app->summary()["texts"];
    };
    const std::string record = game::SaveDataToJson(program.session.activeData);
    const std::string practice = game::PracticeRecordToJson(program.session.practiceRecord);
    const auto boards = program.session.gamesService.leaderboards();
    ASSERT_NE(record.find("\"screenShake\":false"), std::string::npos) << record;
    const auto statistics = shown([&] { title.OpenStatistics(); });
    const auto ranking = shown([&] {
        title.OpenRanking();
        title.ChangeRanking(false);
    });
    const auto files = Files(dir);

    title.titleUIManager->rankingUI.rankingNodes.at(0)->watchButton->onClick();
    ASSERT_TRUE(program.runUntil([&] { return program.viewer().watching(); }, 2));
    // Halfway, the run's own record plays, shown as the watcher sees play (it still plays as
    // recorded: it ends, below), and nothing has been written.
    for (int i = 0; i < 200; ++i) program.app->frame();
    ASSERT_TRUE(program.viewer().watching());
    EXPECT_NE(game::SaveDataToJson(program.session.activeData), record);
    const game::GameSettings& shownBy = program.session.activeData.gameSettings;
    EXPECT_EQ(shownBy.gameSpeed, 100);
    EXPECT_FALSE(shownBy.screenShake);
    EXPECT_FLOAT_EQ(shownBy.bgmVolume, 0.25f);
    EXPECT_TRUE(shownBy.reducedFlashing);
    EXPECT_EQ(shownBy.bulletPalette, game::BulletPalette::HighContrast);
    EXPECT_EQ(shownBy.textSize, 150);
    EXPECT_EQ(Files(dir), files);
    ASSERT_TRUE(program.runUntil([&] { return program.inTitle(Menu::Ranking); }));
    EXPECT_EQ(program.viewer().last()->outcome, engine::WatchOutcome::Ended);

    // Back on the panel it was watched from: the same rows, the same record, settings and
    // statistics, and the same files.
    program.app->frame();
    EXPECT_EQ(program.app->summary()["texts"], ranking);
    EXPECT_EQ(game::SaveDataToJson(program.session.activeData), record);
    EXPECT_EQ(game::PracticeRecordToJson(program.session.practiceRecord), practice);
    EXPECT_EQ(program.session.gamesService.leaderboards(), boards);
    EXPECT_TRUE(program.session.persistent);
    EXPECT_FALSE(program.session.replaying);
    EXPECT_EQ(shown([&] { program.title()->OpenStatistics(); }), statistics);
    EXPECT_EQ(Files(dir), files);
}

TEST(Watching, ARunShownWithEveryOtherWayOfSeeingAndHearingPlayStillPlaysAsRecorded) {
    // A minute of the first stage flown by the bot with the usual settings: shots, hits,
    // explosions, pickups.
    const std::string dir = freshDataDir();
    GameRun flown =
        runGame({"--headless", "--bot", "--data-dir", dir, "--scene", "Main", "--frames", "3600"});
    ASSERT_EQ(flown.exitCode, 0) << flown.output;
    ASSERT_GT(flown.summary["score"].get<int64_t>(), 0);
    {
        // The run counted for nothing, so the record is the first one but for these.
        game::SaveData save;
        save.isFirstPlay = false;
        game::GameSettings& s = save.gameSettings;
        s.language =
            s.language == game::Language::English ? game::Language::Japanese : game::Language::English;
        s.bgmVolume = s.seVolume = 0;
        s.bloomEffect = !s.bloomEffect;
        s.alwaysShowHitbox = !s.alwaysShowHitbox;
        s.screenShake = !s.screenShake;
        s.bulletPalette = game::BulletPalette::HighContrast;
        s.reducedFlashing = !s.reducedFlashing;
        s.textSize = 150;
        std::ofstream(dir + "/Save Data.json", std::ios::trunc) << game::SaveDataToJson(save);
    }
    Program program(dir, "Title");
    program.app->frame();
    program.title()->OpenReplays();
    program.app->frame();
    const auto& listings = program.title()->titleUIManager->replayListUI->Listings();
    ASSERT_EQ(listings.size(), 1u);
    program.title()->Watch(listings[0].name);
    ASSERT_TRUE(program.runUntil([&] { return program.viewer().watching(); }, 2));
    ASSERT_TRUE(program.runUntil([&] { return !program.viewer().watching(); }, 5000));
    const engine::WatchResult& result = *program.viewer().last();
    EXPECT_EQ(result.outcome, engine::WatchOutcome::Ended) << result.problem;
    EXPECT_EQ(result.frame, 3600);
}

TEST(Watching, EscapeGoesBackToTheReplayListItWasWatchedFrom) {
    const auto [ranked, name] = RankedRun();
    // Enter on the list's newest row, and Escape a second and a half into the replay.
    Program program(Copy(ranked), "Title",
                    "10 key_down Enter\n11 key_up Enter\n100 key_down Escape\n101 key_up Escape\n");
    program.app->frame();
    program.title()->OpenReplays();
    ASSERT_TRUE(program.runUntil([&] { return program.viewer().watching(); }, 20));
    ASSERT_TRUE(program.runUntil([&] { return !program.viewer().watching(); }, 200));
    const engine::WatchResult& result = *program.viewer().last();
    EXPECT_EQ(result.file, "replays/" + name);
    EXPECT_EQ(result.outcome, engine::WatchOutcome::Stopped);
    EXPECT_GT(result.frame, 60);
    EXPECT_LT(result.frame, result.frames);
    ASSERT_TRUE(program.runUntil([&] { return program.inTitle(Menu::Replays); }, 5));
    ASSERT_EQ(program.title()->titleUIManager->replayListUI->Listings().size(), 1u);
    // Went back, not wrong: the row still offers it.
    const nlohmann::json summary = program.app->summary();
    bool offered = false;
    for (const auto& text : summary["texts"])
        offered = offered || text.get<std::string>().ends_with("   Watch");
    EXPECT_TRUE(offered) << summary["texts"].dump();
}

TEST(Watching, AReplayThatIsMissingDamagedOrDivergesSaysSoOnItsRowsAndInANoticeAndStaysListed) {
    const auto [ranked, name] = RankedRun();
    ASSERT_FALSE(name.empty());
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> spoil;
        engine::WatchOutcome outcome;
        const char* row;
        const char* notice;
    };
    const Case cases[] = {
        {"missing", [](const std::string& file) { fs::remove(file); }, engine::WatchOutcome::Missing,
         "Missing", "is missing"},
        {"cut short",
         [](const std::string& file) {
             std::string text = engine::readWholeFile(file).value_or("");
             std::ofstream(file, std::ios::trunc) << text.substr(0, text.rfind("end "));
         },
         engine::WatchOutcome::Damaged, "Damaged", "is damaged"},
        {"another hash at frame 300",
         [](const std::string& file) {
             std::string text = engine::readWholeFile(file).value_or("");
             const size_t at = text.find("\n300 hash ") + 10;
             text[at] = text[at] == '0' ? '1' : '0';
             std::ofstream(file, std::ios::trunc) << text;
         },
         engine::WatchOutcome::Diverged, "Diverges", "does not play as it was recorded (from 0:05)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Copy(ranked);
        c.spoil(dir + "/replays/" + name);
        Program program(dir, "Title");
        program.app->frame();
        game::TitleManager& title = *program.title();
        title.OpenRanking();
        title.ChangeRanking(false);
        program.app->frame();
        title.titleUIManager->rankingUI.rankingNodes.at(0)->watchButton->onClick();
        ASSERT_TRUE(program.runUntil([&] {
            return program.viewer().last() && !program.viewer().watching() && program.inTitle(Menu::Ranking);
        }));
        program.app->frame();
        EXPECT_EQ(program.viewer().last()->outcome, c.outcome) << program.viewer().last()->problem;
        const nlohmann::json summary = program.app->summary();
        EXPECT_NE(Notices(summary).find(c.notice), std::string::npos) << Notices(summary);
        EXPECT_EQ(program.title()->titleUIManager->rankingUI.rankingNodes.at(0)->watchText->text, c.row);
        // Still listed, with the same word.
        program.title()->OpenReplays();
        program.app->frame();
        const auto& listings = program.title()->titleUIManager->replayListUI->Listings();
        ASSERT_EQ(listings.size(), 1u);
        EXPECT_EQ(listings[0].name, name);
        bool said = false;
        const nlohmann::json listed = program.app->summary();
        for (const auto& text : listed["texts"])
            said = said || text.get<std::string>().find(std::string("   ") + c.row) != std::string::npos;
        EXPECT_TRUE(said) << listed["texts"].dump();
    }
}

TEST(Watching, EverySpeedEndsInTheSameStateAndThePauseAndTheJumpStopWhereTheyShould) {
    const auto [dir, name] = RankedRun();
    const std::string replay = dir + "/replays/" + name;
    const engine::Replay recorded = engine::parseReplay(engine::readWholeFile(replay).value_or(""), replay);
    const long frames = static_cast<long>(recorded.frames.size());
    ASSERT_FALSE(recorded.marks.empty());
    const std::string keys = freshDataDir() + "/keys.txt";
    struct Case {
        const char* keys;  // the viewer's, from its first frame
        std::vector<std::string> more;
        long shown;   // frames the program shows
        long played;  // frames of the replay played by then
        int speed;
        bool paused;
    };
    const Case cases[] = {
        {"", {}, frames, frames, 1, false},
        {"0 key_down 2\n", {}, (frames + 1) / 2, frames, 2, false},
        {"0 key_down 4\n", {}, (frames + 3) / 4, frames, 4, false},
        // Right steps up a speed a frame: 2 frames, then 4 a frame.
        {"0 key_down Right\n1 key_up Right\n1 key_down Right\n",
         {},
         1 + (frames - 2 + 3) / 4,
         frames,
         4,
         false},
        {"0 key_down Space\n", {"--frames", "30"}, 30, 0, 1, true},
        {"0 key_down N\n", {"--frames", "1"}, 1, recorded.marks.front(), 1, false},
    };
    std::string hash;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::ofstream(keys, std::ios::trunc) << c.keys;
        std::vector<std::string> args{"--headless", "--replay", replay, "--input", keys};
        args.insert(args.end(), c.more.begin(), c.more.end());
        GameRun run = runGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const nlohmann::json& r = run.summary["replay"];
        EXPECT_EQ(r["matched"], true);
        EXPECT_EQ(r["played"], c.played);
        EXPECT_EQ(r["speed"], c.speed);
        EXPECT_EQ(r["paused"], c.paused);
        EXPECT_EQ(run.summary["frames"], c.shown);
        if (c.played != frames) continue;
        if (hash.empty()) hash = run.summary["hash"];
        EXPECT_EQ(run.summary["hash"], hash);
    }
}
