// The files beside the save file: the rankings' replay names pair up only the entries that are
// the same run, and the practice record keeps, for each stage, the best run's loadout.
#include <gtest/gtest.h>

#include <functional>

#include "game/persistence/practice_record.h"
#include "game/persistence/ranking_replays.h"

using namespace game;

namespace {

// Two records kept as JSON are checked by writing them out and reading them back. Replay names go
// from one SaveData through RankingReplaysToJson into another by ReadRankingReplays, which adds no
// entries: it only gives names to entries already in the lists. The practice record is filled by
// Enter, searched by Find and rebuilt from its own text. In both, a text of the wrong shape fails
// with an error, while a bad entry inside a good text is passed over alone.
RankingData Entry(int64_t score, int32_t seed, int32_t ship, std::vector<std::string> powerUps = {}) {
    RankingData r;
    r.score = score;
    r.seed = seed;
    r.playerType = ship;
    r.powerUps = std::move(powerUps);
    return r;
}

}  // namespace

TEST(RankingReplays, NamesGoOnlyToTheEntriesOfTheSameRunAndComeBackAsWritten) {
    SaveData written;
    // The default entry at the end has no replay name, and its place stays empty in the expected
    // lists.
    written.rankingDataList_normal = {Entry(900, 1, 0, {"wide_shot"}), Entry(500, 2, 1), RankingData()};
    written.rankingDataList_normal[0].replayName = "20240305-140709-1.qvr";
    written.rankingDataList_normal[1].replayName = "20240305-150000-2-2.qvr";
    written.rankingDataList_endless = {Entry(70, 3, 6)};
    written.rankingDataList_endless[0].replayName = "20240306-000000-3.qvr";
    // Taken before any case changes an entry, so each case matches its own lists against the same
    // names.
    const std::string text = RankingReplaysToJson(written);

    struct Case {
        const char* what;
        std::function<void(SaveData&)> change;  // what the save file holds that the names do not
        // The names expected at each position after the change, with an empty string where no run
        // matched.
        std::vector<std::string> normal, endless;
    };
    const Case cases[] = {
        {"the same record",
         [](SaveData&) {},
         {"20240305-140709-1.qvr", "20240305-150000-2-2.qvr", ""},
         {"20240306-000000-3.qvr"}},
        // A save written after the names: a new best run moved the others down.
        {"a newer run on top",
         [](SaveData& s) {
             s.rankingDataList_normal.insert(s.rankingDataList_normal.begin(), Entry(1000, 9, 2));
             // The insert makes four entries and this drops the last, the blank one. The runs with
             // 900 and 500 points now stand at positions 1 and 2, and their names must follow them
             // there instead of staying at 0 and 1.
             s.rankingDataList_normal.resize(3);
         },
         {"", "20240305-140709-1.qvr", "20240305-150000-2-2.qvr"},
         {"20240306-000000-3.qvr"}},
        {"another seed, ship or power-ups",
         [](SaveData& s) {
             // Each of these three lines alters one field of one entry and leaves the rest equal,
             // so a difference in that field alone has to cost the name.
             s.rankingDataList_normal[0].powerUps.push_back("barrier");
             s.rankingDataList_normal[1].seed = 7;
             s.rankingDataList_endless[0].playerType = 5;
         },
         {"", "", ""},
         {""}},
        // Two entries of the same run (a file edited by hand) take one name.
        {"the same run twice",
         [](SaveData& s) {
             // A name is used up by the first entry it matches; the second, though equal, stays
             // without one.
             s.rankingDataList_endless = {Entry(70, 3, 6), Entry(70, 3, 6)};
         },
         {"20240305-140709-1.qvr", "20240305-150000-2-2.qvr", ""},
         {"20240306-000000-3.qvr", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names are cleared from the copy first, so any name found after the reading can only
        // have come from the text.
        SaveData read = written;
        for (auto* list :
             {&read.rankingDataList_normal, &read.rankingDataList_hard, &read.rankingDataList_endless})
            for (RankingData& r : *list) r.replayName.clear();
        c.change(read);
        std::string error;
        // Reading succeeds even when no name finds its entry, as in the case where every run was
        // altered.
        ASSERT_TRUE(ReadRankingReplays(text, read, &error)) << error;
        std::vector<std::string> normal, endless;
        for (const RankingData& r : read.rankingDataList_normal) normal.push_back(r.replayName);
        for (const RankingData& r : read.rankingDataList_endless) endless.push_back(r.replayName);
        EXPECT_EQ(normal, c.normal);
        EXPECT_EQ(endless, c.endless);
    }
}

TEST(RankingReplays, AFileThatIsNotOneIsRefusedAndAnEntryThatCannotBeReadCostsItsNameOnly) {
    // The first and last two do not parse as JSON; the other two do, but hold a list or a number
    // where an object or a list belongs.
    for (const char* text : {"", "[]", "{\"Normal\": 3}", "{\"Normal\": [", "nul"}) {
        SaveData save;
        std::string error;
        EXPECT_FALSE(ReadRankingReplays(text, save, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    SaveData save;
    // Score, seed and ship agree with the three entries of the text below, apart from the score
    // written as a string.
    save.rankingDataList_hard = {Entry(10, 1, 0), Entry(5, 2, 0), Entry(1, 3, 0)};
    // A score of the wrong type, a name that is not a replay's (a path out of the folder), a good one.
    const std::string text = R"({"Hard": [
        {"score": "10", "seed": 1, "playerType": 0, "powerUps": [], "replay": "20240305-140709-1.qvr"},
        {"score": 5, "seed": 2, "playerType": 0, "powerUps": [], "replay": "../Save Data.json"},
        {"score": 1, "seed": 3, "playerType": 0, "powerUps": [], "replay": "20240305-140709-3.qvr"}]})";
    // The error pointer may be null, and two unusable entries out of three still count as success.
    ASSERT_TRUE(ReadRankingReplays(text, save, nullptr));
    EXPECT_EQ(save.rankingDataList_hard[0].replayName, "");
    // Score 5 and seed 2 do match this entry, so it is the name itself that is turned down.
    EXPECT_EQ(save.rankingDataList_hard[1].replayName, "");
    EXPECT_EQ(save.rankingDataList_hard[2].replayName, "20240305-140709-3.qvr");
}

TEST(RankingReplays, OnlyTheGamesOwnReplayNamesAreNames) {
    // Eight digits, six digits and a number, then optionally one more number. The third part may
    // be as large as 2147483647, the highest int32 value.
    for (const char* name :
         {"20240305-140709-123456.qvr", "20240305-140709-0-2.qvr", "20240305-140709-2147483647-15.qvr"})
        EXPECT_TRUE(IsReplayName(name)) << name;
    // One fault each: empty, no date, text after the extension, a folder in front, the third part
    // missing, a date of seven digits, an extension in capitals.
    for (const char* name :
         {"", "notes.qvr", "20240305-140709-123456.qvr.tmp-abc123", "replays/20240305-140709-1.qvr",
          "20240305-140709.qvr", "2024030-140709-1.qvr", "20240305-140709-1.QVR"})
        EXPECT_FALSE(IsReplayName(name)) << name;
}

TEST(PracticeRecord, EachStageKeepsTheBestRunsLoadoutAndReadsBackWithoutWhatCannotBe) {
    PracticeRecord record;
    // Stage 2 is entered before stage 0, so the order checked below cannot simply be the order of
    // entry.
    record.Enter(0, 2, 500, {"wide_shot"});
    record.Enter(0, 0, 500, {});
    record.Enter(0, 2, 400, {"barrier"});               // a lesser run: the stage keeps the best's
    record.Enter(0, 2, 800, {"shot_line", "barrier"});  // a better one takes it
    record.Enter(1, 5, 100, {"satellite"});
    record.Enter(0, 6, 100, {});  // no such stage
    record.Enter(2, 0, 100, {});  // Endless is not practised
    // Five calls went to the first list, but three were for stage 2 and one for a stage out of
    // range, which leaves two stages.
    ASSERT_EQ(record.stages[0].size(), 2u);
    EXPECT_EQ(record.stages[0][0], (PracticeStage{0, 500, {}}));
    // Score and loadout are replaced together: nothing of the 500-point run's "wide_shot" remains.
    EXPECT_EQ(record.stages[0][1], (PracticeStage{2, 800, {"shot_line", "barrier"}}));
    // Stage 5 is accepted where 6 was ignored above; a valid stage that was never entered gives
    // null.
    ASSERT_NE(record.Find(1, 5), nullptr);
    EXPECT_EQ(record.Find(1, 4), nullptr);

    std::optional<PracticeRecord> back = PracticeRecordFromJson(PracticeRecordToJson(record), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
    back = PracticeRecordFromJson(
        R"({"Normal": [{"stage": 9, "score": 1, "powerUps": []}, {"stage": 1, "score": "x", "powerUps": []},
                       {"stage": 3, "score": 7, "powerUps": ["barrier"]}]})",
        nullptr);
    ASSERT_TRUE(back);
    // Stage 9 is out of range and the score "x" is not a number, so only stage 3 is left.
    EXPECT_EQ(back->stages[0], (std::vector<PracticeStage>{{3, 7, {"barrier"}}}));
    std::string error;
    EXPECT_FALSE(PracticeRecordFromJson("[1, 2]", &error));
    EXPECT_FALSE(error.empty());
}
