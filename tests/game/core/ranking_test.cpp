/*
 * Checks how a finished run is placed in its mode's ranking list and how play data is totalled and
 * saved. Each test starts the main scene through RunWorld, overwrites the run's score or managers
 * by hand, then calls the GameManager's save method directly. Results are read back from
 * session.activeData and, where the saved file matters, from the temporary data folder.
 */
#include <gtest/gtest.h>

#include "game/core/power_up.h"
#include "tests/game/core/run_world.h"

using namespace game;

namespace {

// The seeds built here stay far below 424242, so the run's own entry can be told from these by its
// seed.
std::vector<RankingData> ranking(std::vector<int64_t> scores) {
    std::vector<RankingData> list;
    for (size_t i = 0; i < scores.size(); ++i) list.push_back({{}, scores[i], int32_t(i), 0});
    return list;
}

std::vector<int64_t> scoresOf(const std::vector<RankingData>& list) {
    std::vector<int64_t> out;
    for (const auto& r : list) out.push_back(r.score);
    return out;
}

}  // namespace

class Ranking : public RunWorld {};

TEST_F(Ranking, InsertionsKeepThreeBestAndTiesKeepTheOldEntryFirst) {
    struct Case {
        std::vector<int64_t> before;
        int64_t run;
        std::vector<int64_t> after;
        bool entered;
    };
    // With {500, 300, 300}, a run of 400 goes in second and the last 300 drops out; 300 only ties,
    // so nothing changes, while 301 is enough to enter.
    const Case cases[] = {
        {{500, 300, 300}, 400, {500, 400, 300}, true},
        {{500, 300, 300}, 300, {500, 300, 300}, false},
        {{500, 300, 300}, 301, {500, 301, 300}, true},
        {{500, 400, 300}, 500, {500, 500, 400}, true},
        {{0, 0, 0}, 1, {1, 0, 0}, true},
        {{0, 0, 0}, 0, {0, 0, 0}, false},
        {{}, 10, {10, 0, 0}, true},  // a list the title never padded
    };
    startRun(GameMode::Hard, 4);
    // Set after startRun, since starting from a seed of -1 draws a fresh one that would replace
    // this marker.
    session.seed = 424242;
    for (const Case& c : cases) {
        session.activeData.rankingDataList_hard = ranking(c.before);
        run().totalScore = c.run;
        gm().SaveHighScore();
        const auto& list = session.activeData.rankingDataList_hard;
        EXPECT_EQ(scoresOf(list), c.after) << c.run;
        auto entry =
            std::find_if(list.begin(), list.end(), [](const RankingData& r) { return r.seed == 424242; });
        EXPECT_EQ(entry != list.end(), c.entered) << c.run;
        // The size test comes first, so before[0] is not read from the empty list.
        if (c.entered && c.before.size() == 3 && c.run == c.before[0]) {
            EXPECT_EQ(list[0].seed, 0) << "the older entry stays above an equal score";
        }
    }
    EXPECT_TRUE(temp.folder.exists("Save Data.json"));  // saved also when the run did not enter
}

TEST_F(Ranking, EntryHoldsSeedShipAndPowerUpIdsWithRepeatsAndCustomGamesNeverEnter) {
    PowerUp wide{"wide"}, laser{"laser"};
    startRun(GameMode::Endless, 2);
    session.activeData.rankingDataList_endless = ranking({0, 0, 0});
    // The run holds pointers to power-ups, while the saved entry is expected to hold their ids in
    // the order collected.
    run().collectedPowerUpList = {&wide, &laser, &wide};
    run().totalScore = 1230;
    gm().SaveHighScore();
    const RankingData& top = session.activeData.rankingDataList_endless[0];
    EXPECT_EQ(top.powerUps, (std::vector<std::string>{"wide", "laser", "wide"}));
    EXPECT_EQ(top.seed, session.seed);
    EXPECT_EQ(top.playerType, 2);
    EXPECT_TRUE(session.activeData.rankingDataList_normal.empty());

    // 99999 would top the list of 1230, 0, 0, so an unchanged list shows the custom flag alone
    // kept it out.
    session.customizedGame = true;
    run().totalScore = 99999;
    gm().SaveHighScore();
    EXPECT_EQ(scoresOf(session.activeData.rankingDataList_endless), (std::vector<int64_t>{1230, 0, 0}));
}

TEST_F(Ranking, PlayDataAddsCoinsPowerUpsAndWholeSecondsOfTheScene) {
    startRun();
    gm().scoreManager->Coin = 37;
    gm().scoreManager->PowerUp = 2;
    // startRun has stepped one frame, so this brings the scene to 59.9 s, which must be cut to 59
    // and not rounded to a minute.
    wait(59.9f - 1 / 60.0f);  // the first frame already counted
    gm().SavePlayData();
    const PlayData& play = session.activeData.playData;
    EXPECT_EQ(play.itemsCollected, 37);
    EXPECT_EQ(play.powerUpsCollected, 2);
    EXPECT_EQ(play.playTime.ToString(), "0h00m59s");
    std::string file = temp.folder.read("Save Data.json").value_or("");
    EXPECT_NE(file.find(R"("playTime":{"hours":0,"minutes":0,"seconds":59})"), std::string::npos) << file;
}
