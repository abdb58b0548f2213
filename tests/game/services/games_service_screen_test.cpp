// The local games service's own screens over the real title: the boards' best scores and the
// achievements, opened from the Rankings tab and closed by back.
#include "tests/game/title/title_world.h"

#include "game/services/games_service_screen.h"
#include "game/services/leader_board_manager.h"

using namespace game;
using engine::Key;
using Menu = TitleManager::Menu;
using Type = LeaderBoardManager::LeaderBoardType;

namespace {

// Opens the title at its ranking menu, so each test begins one step away from the service's
// screens. The screen sits on a canvas of its own, and the title's menu state is expected to stay
// on RankingSelect throughout.
class ServiceScreens : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        openTitle();
        press(Key::Enter);
        title().OpenRankingSelect();
        frame();
        screen = &get<GamesServiceScreen>("ServiceCanvas");
    }
    std::vector<std::string> shownRows() {
        std::vector<std::string> rows;
        // Goes through the visible texts in the whole world and keeps the direct children of the
        // list's content, which leaves out the heading, the buttons and the title behind.
        for (const engine::ui::Text* t : engine::ui::visibleTexts(world))
            if (t->entity().transform().parent() == &at("ServiceCanvas/Screen/List/Content").transform())
                rows.push_back(t->text);
        return rows;
    }
    GamesServiceScreen* screen = nullptr;
};

}  // namespace

TEST_F(ServiceScreens, LeaderboardsShowEachBoardsScoresBestFirstAndBackCloses) {
    LeaderBoardManager& board = *title().leaderboardManager;
    session.activeRunData = std::make_unique<RunData>();
    session.activeRunData->seed = 123456;
    session.activeRunData->playerType = 1;
    board.SendScore(1500, Type::Normal);
    board.SendScore(98765, Type::Normal);
    board.SendScore(10, Type::Hard);

    press(Key::Down);
    press(Key::Enter);
    EXPECT_EQ(title().selectedMenu, Menu::RankingSelect);  // the service's screen, not a menu
    ASSERT_TRUE(screen->IsShowing());
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Normal");
    std::vector<std::string> rows = shownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("1. 98,765  Type-B  Seed 123456  ")) << rows[0];
    EXPECT_TRUE(rows[1].starts_with("2. 1,500")) << rows[1];

    press(Key::Right);
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Hard");
    EXPECT_EQ(shownRows().size(), 1u);
    press(Key::Right);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"No scores yet"}));
    // The daily boards follow the modes', the latest date first, and round to Normal's.
    board.SendDailyScore(300, "20240305");
    board.SendDailyScore(400, "20240306");
    press(Key::Right);
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Daily 2024-03-06");
    press(Key::Right);
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Daily 2024-03-05");
    ASSERT_EQ(shownRows().size(), 1u);
    EXPECT_TRUE(shownRows()[0].starts_with("1. 300")) << shownRows()[0];
    press(Key::Right);
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Normal");
    press(Key::Left);  // round backwards: the oldest daily board, then on to the modes'
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Daily 2024-03-05");
    press(Key::Left);
    press(Key::Left);
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "Leaderboard: Endless");
    EXPECT_EQ(title().selectedMenu, Menu::RankingSelect);  // the title takes no keys meanwhile
    // A click takes the focus away; the keys still work the screen, not the title behind it.
    frame({engine::InputEvent::mouseMove({270, 480}), engine::InputEvent::mouseDown(0)});
    frame({engine::InputEvent::mouseUp(0)});
    press(Key::Enter);
    EXPECT_FALSE(screen->IsShowing());  // Enter on its close button
    EXPECT_EQ(title().selectedMenu, Menu::RankingSelect);
    get<engine::ui::Button>("Canvas/RankingSelect/Column/Leaderboards").click();
    frame();

    press(Key::Escape);
    EXPECT_FALSE(screen->IsShowing());
    EXPECT_EQ(title().selectedMenu, Menu::RankingSelect);
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/RankingSelect/Column/Leaderboards"));
}

TEST_F(ServiceScreens, AchievementsListEveryOneWithTheDatesOfThoseUnlocked) {
    // A progress of 0 still unlocks the achievement, as the star on the first row shows.
    title().leaderboardManager->ReportProgress(LeaderBoardManager::IDs::achievement_stage1, 0);
    // Set before the screen opens, so that its heading and rows are made in Japanese.
    session.activeData.gameSettings.language = Language::Japanese;
    get<engine::ui::Button>("Canvas/RankingSelect/Column/Achievements").click();
    frame();
    ASSERT_TRUE(screen->IsShowing());
    EXPECT_EQ(text("ServiceCanvas/Screen/Title"), "実績");
    std::vector<std::string> rows = shownRows();
    // Locked achievements are listed too: one was unlocked, yet there are 13 rows.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_TRUE(rows[0].starts_with("★ ステージ1クリア  20")) << rows[0];
    // A locked row has no date, so the whole text can be compared. The unlocked one above is
    // matched up to the first digits of its year.
    EXPECT_EQ(rows[12], "☆ Unknownでクリア");
    get<engine::ui::Button>("ServiceCanvas/Screen/Close").click();
    frame();
    EXPECT_FALSE(screen->IsShowing());
}
