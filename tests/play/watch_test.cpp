// Watching runs from the title: a ranked run's replay plays back from its ranking entry to the
// same end, at every speed, and the title comes back where it was; a replay that is missing,
// damaged or no longer plays as recorded says so on its row and in a notice; watching writes
// nothing in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/app/app.h"
#include "engine/app/replay_viewer.h"
#include "engine/io/files.h"
#include "game/core/session.h"
#include "game/definition.h"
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
            files[fs::relative(e.path(), dir).string()] = engine::readWholeFile(e.path().string()).value_or("");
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
