/*
 * Posts scores, achievements and review requests through a leaderboard manager and checks what
 * reaches the session's games service, the log and Services.json in a temporary folder. The folder
 * and the session are registered with the world before start() adds the manager and steps one
 * frame, which is enough for sign-in to finish. Tests then fill in the active run before posting,
 * since a posted score takes its seed, ship and replay from there. A second session or service
 * over the same folder shows what survives in the file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/scene/scene.h"
#include "game/core/session.h"
#include "game/services/leader_board_manager.h"
#include "tests/game/temp_folder.h"

using namespace game;
using Type = LeaderBoardManager::LeaderBoardType;

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages of every kind are collected, so log.back() is the outcome of the latest call.
        subscription =
            world.log().subscribe([this](engine::LogKind, std::string_view m) { log.emplace_back(m); });
        world.setService(&temp.folder);
        world.setService(&session);
        session.activeRunData = std::make_unique<RunData>();
    }
    // The callback writes to log, which is declared after world and so is destroyed before it;
    // unsubscribing here keeps a late message from reaching a dead vector.
    void TearDown() override { world.log().unsubscribe(subscription); }
    // Puts the manager on the given entity, or on a new one when there is none.
    LeaderBoardManager& start(engine::Entity* on = nullptr) {
        auto& m = (on ? *on : world.createEntity("Services")).addComponent<LeaderBoardManager>();
        world.step(1 / 60.0f);
        return m;
    }
    nlohmann::json file() const {
        // An absent file is read as JSON null, so a lookup in it gives an empty value instead of a
        // parse error.
        return nlohmann::json::parse(temp.folder.read("Services.json").value_or("null"));
    }

    // The world is given pointers to the folder and the session, so both are declared before it
    // and outlive it.
    TempFolder temp;
    Session session;
    engine::World world;
    std::vector<std::string> log;
    int subscription = 0;
};

}  // namespace

TEST_F(Services, SignInSucceedsAndScoresAreKeptBestFirstPerBoard) {
    LeaderBoardManager& m = start();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Success");
    session.activeRunData->seed = 111111;
    session.activeRunData->playerType = 3;
    m.SendScore(500, Type::Normal);
    m.SendScore(900, Type::Normal);
    m.SendScore(500, Type::Normal);
    // The seed changes after the Normal scores are posted; they must still show 111111, as an
    // entry takes the run's values when it is sent.
    session.activeRunData->seed = 222222;
    m.SendScore(0, Type::Endless);
    EXPECT_EQ(log.back(), "Success");
    m.SendScore(10, static_cast<Type>(3));  // no board for that type
    EXPECT_EQ(log.back(), "Failed");

    // A copy, compared further down with what another session reads from the file. The repeated
    // 500 counts as an entry of its own, hence three.
    const std::vector<PostedScore> normal = session.gamesService.scores("leaderboard_normal");
    ASSERT_EQ(normal.size(), 3u);
    EXPECT_EQ(normal[0].score, 900);
    EXPECT_EQ(normal[1].score, 500);
    EXPECT_EQ(normal[0].seed, 111111);
    EXPECT_EQ(normal[0].ship, 3);
    // The date is the time of posting, so only its length, 19 characters, can be checked.
    EXPECT_EQ(normal[0].date.size(), std::string("2024-03-05T14:07:09").size());
    nlohmann::json j = file();
    EXPECT_EQ(j["leaderboards"]["leaderboard_normal"].size(), 3u);
    EXPECT_EQ(j["leaderboards"]["leaderboard_endless"][0]["seed"], 222222);
    EXPECT_EQ(j["leaderboards"]["leaderboard_endless"][0]["mode"], 2);

    // A later program reads the same boards back from the file.
    Session later;
    // This world shares only the folder with the first one, so its scores can have come from
    // nowhere but the file.
    engine::World next;
    next.setService(&temp.folder);
    next.setService(&later);
    next.createEntity().addComponent<LeaderBoardManager>();
    next.step(1 / 60.0f);
    EXPECT_EQ(later.gamesService.scores("leaderboard_normal"), normal);
}

TEST_F(Services, EachBoardKeepsItsBestHundred) {
    LeaderBoardManager& m = start();
    // Of the scores 1 to 120 the best hundred are 21 to 120, so the later 5 falls below the last
    // one kept.
    for (int score = 1; score <= 120; ++score) m.SendScore(score, Type::Hard);
    m.SendScore(5, Type::Hard);  // below the hundredth: not kept
    const std::vector<PostedScore>& hard = session.gamesService.scores("leaderboard_hard");
    ASSERT_EQ(hard.size(), 100u);
    EXPECT_EQ(hard.front().score, 120);
    EXPECT_EQ(hard.back().score, 21);
    EXPECT_EQ(file()["leaderboards"]["leaderboard_hard"].size(), 100u);

    // A file that holds more (written before boards were cut) is read as its best hundred.
    nlohmann::json j = file();
    for (int i = 0; i < 30; ++i)
        j["leaderboards"]["leaderboard_hard"].push_back(j["leaderboards"]["leaderboard_hard"][0]);
    // Added last, as entry 131, and without a replay field. It must still be read and come out
    // first, so the entries are sorted before the board is cut to a hundred.
    j["leaderboards"]["leaderboard_hard"].push_back(
        {{"score", 1000}, {"date", ""}, {"seed", 1}, {"ship", 0}, {"mode", 1}});
    ASSERT_TRUE(temp.folder.write("Services.json", j.dump()));
    LocalGamesService reread;
    reread.setFolder(&temp.folder, world.log());
    ASSERT_EQ(reread.scores("leaderboard_hard").size(), 100u);
    EXPECT_EQ(reread.scores("leaderboard_hard").front().score, 1000);
}

TEST_F(Services, AchievementsUnlockFullyOnceWithTheirFirstDate) {
    LeaderBoardManager& m = start();
    m.ReportProgress(LeaderBoardManager::IDs::achievement_stage1, 0);
    m.ReportProgress(LeaderBoardManager::IDs::achievement_typeF, 50);
    // The progress value makes no difference: 0 and 50 both unlock. Reporting stage1 again
    // succeeds but adds no second entry, so two remain.
    m.ReportProgress(LeaderBoardManager::IDs::achievement_stage1, 100);
    EXPECT_EQ(log.back(), "Success");
    const auto& unlocked = session.gamesService.achievements();
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked[0].id, "achievement_stage1");
    EXPECT_EQ(file()["achievements"]["achievement_typeF"]["date"], unlocked[1].date);
    EXPECT_EQ(LeaderBoardManager::IDs::GetID(1), "leaderboard_hard");
    EXPECT_EQ(LeaderBoardManager::IDs::GetID(3), "error");
}

TEST_F(Services, ScreensAreAskedOfTheTitleControllerOnly) {
    // Stands in for the title's controller and records the messages it gets in order of arrival.
    struct TitleProbe : engine::Component {
        std::vector<std::string> asked;
        void onMessage(std::string_view name) override { asked.emplace_back(name); }
    };
    engine::Entity& title = world.createEntity("GameController");
    title.setTag("GameController");
    auto& probe = title.addComponent<TitleProbe>();
    LeaderBoardManager& m = start(&title);
    m.ShowLeaderBoard();
    m.ShowAchievements();
    EXPECT_EQ(probe.asked, (std::vector<std::string>{"ShowLeaderBoard", "ShowAchievements"}));
}

TEST_F(Services, ReviewOnTheDesktopEndsWithAnErrorAndRecordsNothing) {
    LeaderBoardManager& m = start();
    m.RequestReview();
    // With no review client set by the test, the sequence has to end by itself within these five
    // frames.
    for (int i = 0; i < 5; ++i) world.step(1 / 60.0f);
    EXPECT_FALSE(m.isSequenceRunning("RequestReviewAndroid"));
    EXPECT_FALSE(session.activeData.isRequestedReview);

    // A store that answers: the flag is set once the launch succeeds.
    struct Store : ReviewClient {
        std::shared_ptr<ReviewStep> request = std::make_shared<ReviewStep>();
        std::shared_ptr<ReviewStep> launch = std::make_shared<ReviewStep>();
        std::shared_ptr<ReviewStep> RequestReviewFlow() override { return request; }
        std::shared_ptr<ReviewStep> LaunchReviewFlow() override { return launch; }
    };
    auto owned = std::make_unique<Store>();
    // The session takes ownership below, but the object stays where it is, so this reference can
    // still finish the steps.
    Store& store = *owned;
    session.reviewClient = std::move(owned);
    m.RequestReview();
    world.step(1 / 60.0f);
    // Each step is finished by hand with one frame after it: the request leads to the launch, and
    // only the finished launch sets the flag.
    store.request->done = true;
    world.step(1 / 60.0f);
    EXPECT_FALSE(session.activeData.isRequestedReview);
    store.launch->done = true;
    world.step(1 / 60.0f);
    EXPECT_TRUE(session.activeData.isRequestedReview);
}

TEST_F(Services, UnreadableServicesFileIsKeptAside) {
    // JSON cut off in the middle, which cannot be parsed.
    ASSERT_TRUE(temp.folder.write("Services.json", "{\"leaderboards\":"));
    LeaderBoardManager& m = start();
    EXPECT_TRUE(session.gamesService.scores("leaderboard_normal").empty());
    m.SendScore(10, Type::Normal);
    std::vector<std::string> files = temp.files();
    // The file set aside and the new Services.json written by the post; the old text must be kept
    // unchanged.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].starts_with("Services.corrupt-")) << files[0];
    EXPECT_EQ(temp.folder.read(files[0]), "{\"leaderboards\":");
}

TEST_F(Services, ADailyRunPostsToItsDaysBoardWithItsReplayAndTheLatestThirtyDaysAreKept) {
    LeaderBoardManager& m = start();
    session.activeRunData->seed = 424242;
    session.activeRunData->replayName = "20240305-140709-424242.qvr";
    m.SendDailyScore(700, "20240305");
    const std::vector<PostedScore>& day = session.gamesService.scores("daily-20240305");
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].replay, "20240305-140709-424242.qvr");
    EXPECT_EQ(day[0].seed, 424242);
    EXPECT_EQ(file()["leaderboards"]["daily-20240305"][0]["replay"], "20240305-140709-424242.qvr");
    EXPECT_TRUE(session.gamesService.scores("leaderboard_normal").empty());
    m.SendDailyScore(700, "2024-03-05");  // not a date: no board
    EXPECT_EQ(log.back(), "Failed");

    // Thirty-one more days: the oldest board goes, the mode boards stay.
    m.SendScore(5, Type::Normal);
    // Days below ten get a leading zero, since the date must have eight digits. With the March
    // board this makes 32 daily boards, so the two oldest, 5 March and 1 May, are dropped.
    for (int day = 1; day <= 31; ++day)
        m.SendDailyScore(day, "202405" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    EXPECT_TRUE(session.gamesService.scores("daily-20240305").empty());
    EXPECT_TRUE(session.gamesService.scores("daily-20240501").empty());
    EXPECT_EQ(session.gamesService.scores("daily-20240502").size(), 1u);
    EXPECT_EQ(session.gamesService.scores("leaderboard_normal").size(), 1u);
    // Thirty daily boards and the Normal one.
    EXPECT_EQ(file()["leaderboards"].size(), 31u);
}
