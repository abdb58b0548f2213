// The title after a run: ships unlocked by each kind of result, the score posted, the review
// asked for, and every ranking list holding three entries.
#include "tests/game/title/title_world.h"

#include "game/persistence/save_data_json.h"

using namespace game;
using Menu = TitleManager::Menu;

namespace {

class Results : public TitleWorld {
protected:
    // The title as a run's end opens it, on a save file holding `save`.
    void returnFrom(const RunData& run, const SaveData& save = SaveData()) {
        ASSERT_TRUE(temp.folder.write("Save Data.json", SaveDataToJson(save)));
        session.activeRunData = std::make_unique<RunData>(run);
        openTitle();
    }
    // A missing file is read as an empty JSON object.
    SaveData saved() { return *SaveDataFromJson(temp.folder.read("Save Data.json").value_or("{}")); }

    // Stands in for the store's review client and counts how often a review is asked for. The
    // steps it hands back let the flow run through, so the saved flag can be checked shortly
    // afterwards.
    struct CountingStore : ReviewClient {
        int requests = 0;
        std::shared_ptr<ReviewStep> RequestReviewFlow() override {
            ++requests;
            return std::make_shared<ReviewStep>(ReviewStep{true, false});
        }
        std::shared_ptr<ReviewStep> LaunchReviewFlow() override {
            return std::make_shared<ReviewStep>(ReviewStep{true, false});
        }
    };
};

// The score is fixed at 5000, the value the leaderboard test expects to find posted.
RunData RunOf(GameMode mode, int32_t ship, int32_t reachStage, bool cleared, bool custom = false) {
    RunData run;
    run.gameMode = mode;
    run.playerType = ship;
    run.reachStage = reachStage;
    run.isCleared = cleared;
    run.customizedGame = custom;
    run.totalScore = 5000;
    return run;
}

}  // namespace

TEST_F(Results, ShipsUnlockedByEachKindOfResult) {
    struct Case {
        const char* what;
        RunData run;
        std::array<bool, 7> ships;
    };
    // Ship 0 is there from the start. On Normal, reaching index 3 gives ship 2 and clearing gives
    // ship 1; clearing with ship 1, 3 or 4 also gives ship 3, 4 or 5. Clearing Hard with ship 2
    // gives ship 6 and none of the Normal rewards. A custom run gives nothing, even when cleared.
    const Case cases[] = {
        {"Normal to stage index 2", RunOf(GameMode::Normal, 0, 2, false), {1, 0, 0, 0, 0, 0, 0}},
        {"Normal to stage index 3", RunOf(GameMode::Normal, 0, 3, false), {1, 0, 1, 0, 0, 0, 0}},
        {"Normal cleared", RunOf(GameMode::Normal, 0, 4, true), {1, 1, 1, 0, 0, 0, 0}},
        {"Normal cleared with ship 1", RunOf(GameMode::Normal, 1, 4, true), {1, 1, 1, 1, 0, 0, 0}},
        {"Normal cleared with ship 3", RunOf(GameMode::Normal, 3, 4, true), {1, 1, 1, 0, 1, 0, 0}},
        {"Normal cleared with ship 4", RunOf(GameMode::Normal, 4, 4, true), {1, 1, 1, 0, 0, 1, 0}},
        {"Hard cleared with ship 2", RunOf(GameMode::Hard, 2, 5, true), {1, 0, 0, 0, 0, 0, 1}},
        {"Hard to stage index 4", RunOf(GameMode::Hard, 0, 4, false), {1, 0, 0, 0, 0, 0, 0}},
        {"Endless to stage index 5", RunOf(GameMode::Endless, 1, 5, false), {1, 0, 0, 0, 0, 0, 0}},
        {"a custom Normal cleared with ship 1",
         RunOf(GameMode::Normal, 1, 4, true, true),
         {1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        returnFrom(c.run);
        EXPECT_EQ(title().selectedMenu, Menu::Result);
        EXPECT_EQ(saved().ships, c.ships);
    }
    // An unlock is never taken back.
    SaveData unlocked;
    // All seven are set and the run earns nothing, so any ship missing afterwards was taken away
    // by the update.
    unlocked.ships = {true, true, true, true, true, true, true};
    returnFrom(RunOf(GameMode::Normal, 0, 0, false), unlocked);
    EXPECT_EQ(saved().ships, unlocked.ships);
}

TEST_F(Results, TheScoreGoesToTheBoardOfItsModeUnlessTheGameWasCustom) {
    // The boards live in the session and keep their entries between calls, so the three runs use
    // different modes to keep the counts apart.
    returnFrom(RunOf(GameMode::Endless, 2, 1, false));
    ASSERT_EQ(session.gamesService.scores("leaderboard_endless").size(), 1u);
    EXPECT_EQ(session.gamesService.scores("leaderboard_endless")[0].score, 5000);
    RunData zero = RunOf(GameMode::Normal, 0, 0, false);
    // A score of zero is posted too; it is the custom flag that keeps a run off the board.
    zero.totalScore = 0;
    returnFrom(zero);
    EXPECT_EQ(session.gamesService.scores("leaderboard_normal").size(), 1u);
    returnFrom(RunOf(GameMode::Hard, 0, 5, true, true));
    EXPECT_TRUE(session.gamesService.scores("leaderboard_hard").empty());
    EXPECT_TRUE(temp.folder.exists("Save Data.json"));
}

TEST_F(Results, TheReviewIsAskedForOnceAfterAClearedRunFromTheSixthOn) {
    auto owned = std::make_unique<CountingStore>();
    // Taken before the pointer is moved: the move hands over ownership and leaves the object where
    // it is, so the count can still be read here.
    CountingStore& store = *owned;
    session.reviewClient = std::move(owned);
    SaveData save;
    // The count in the save file decides: 5 is too few even with a cleared run, and 6 is enough.
    save.playData.gamePlayedTimes = 5;
    returnFrom(RunOf(GameMode::Normal, 0, 4, true), save);
    EXPECT_EQ(store.requests, 0);
    save.playData.gamePlayedTimes = 6;
    returnFrom(RunOf(GameMode::Normal, 0, 2, false), save);
    EXPECT_EQ(store.requests, 0);  // not cleared
    returnFrom(RunOf(GameMode::Hard, 0, 5, true), save);
    EXPECT_EQ(store.requests, 1);
    // The request goes out when the title opens, but its flow needs a little time before the flag
    // is saved.
    wait(0.1f);
    EXPECT_TRUE(saved().isRequestedReview);
    // Reuses the save that now carries the flag, so an otherwise eligible run asks no second time.
    returnFrom(RunOf(GameMode::Hard, 0, 5, true), saved());
    EXPECT_EQ(store.requests, 1);
}

TEST_F(Results, EveryRankingListHoldsThreeEntries) {
    RankingData best{{}, 900, 1, 0}, good{{}, 500, 2, 0}, fair{{}, 100, 3, 0};
    struct Case {
        const char* what;
        std::vector<RankingData> normal, hard, endless;
    };
    // Short lists are filled up with placeholders and long ones are sorted and cut, each list on
    // its own. In the last row the scores 100, 900 and 500 come back as 900, 500, 100, and the two
    // placeholders drop out.
    const Case cases[] = {
        {"the first start", {}, {}, {}},
        {"Normal empty, Hard full", {}, {best, good, fair}, {}},
        {"Normal full, Hard empty", {best, good, fair}, {}, {good}},
        {"a list of five", {fair, best, RankingData(), good, RankingData()}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData save;
        save.rankingDataList_normal = c.normal;
        save.rankingDataList_hard = c.hard;
        save.rankingDataList_endless = c.endless;
        ASSERT_TRUE(temp.folder.write("Save Data.json", SaveDataToJson(save)));
        openTitle();
        title().OpenHome();  // saves
        SaveData after = saved();
        for (const auto* list :
             {&after.rankingDataList_normal, &after.rankingDataList_hard, &after.rankingDataList_endless})
            EXPECT_EQ(list->size(), 3u);
        // A list that already holds three sorted entries must come back unchanged, even when the
        // others had to be filled.
        if (!c.hard.empty()) {
            EXPECT_EQ(after.rankingDataList_hard, c.hard);
        }
        if (c.normal.size() == 5) {
            EXPECT_EQ(after.rankingDataList_normal, (std::vector<RankingData>{best, good, fair}));
        }
    }
}
