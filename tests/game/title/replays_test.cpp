// The title and the replays of its rankings: a save file written before the names were kept
// loads with entries that have no replay, the title lets old replays go by the folder's rule
// when it starts, and nothing while a file that names replays could not be read.
#include "tests/game/title/title_world.h"

#include <filesystem>
#include <fstream>

#include "engine/app/notices.h"
#include "game/persistence/ranking_replays.h"
#include "game/persistence/save_data_json.h"
#include "game/title/ranking_node.h"

using namespace game;

namespace {

class TitleReplays : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        world.setService(&notices);
        std::filesystem::create_directories(temp.path + "/replays");
    }
    // A save whose Normal ranking holds one run, and `others` replays of no ranking.
    void prepare(int others) {
        SaveData save;
        RankingData entry;
        entry.score = 1234;
        entry.seed = 5;
        entry.playerType = 0;
        save.rankingDataList_normal = {entry, RankingData(), RankingData()};
        ASSERT_TRUE(temp.folder.write("Save Data.json", SaveDataToJson(save)));
        save.rankingDataList_normal[0].replayName = kRanked;
        ASSERT_TRUE(temp.folder.write(std::string(kRankingReplaysFile), RankingReplaysToJson(save)));
        replay(kRanked);
        for (int n = 0; n < others; ++n)
            replay("20240306-10" + std::to_string(10 + n) + "00-" + std::to_string(n) + ".qvr");
    }
    void replay(const std::string& name) { std::ofstream(temp.path + "/replays/" + name) << "qvr 1\n"; }
    size_t replays() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(temp.path + "/replays"))
            ++n;
        return n;
    }
    std::string rowCaption() {
        title().OpenRanking();
        frame();
        return title().titleUIManager->rankingUI.rankingNodes.at(0)->watchText->text;
    }

    static constexpr const char* kRanked = "20240301-090000-5.qvr";  // older than every other
    engine::Notices notices;
};

}  // namespace

TEST_F(TitleReplays, TheTitleKeepsTheRankedReplayAndTheNewestTwentyOthers) {
    prepare(24);
    openTitle();
    EXPECT_EQ(replays(), 21u);
    EXPECT_TRUE(std::filesystem::exists(temp.path + "/replays/" + kRanked));
    EXPECT_FALSE(std::filesystem::exists(temp.path + "/replays/20240306-101000-0.qvr"));
    EXPECT_EQ(rowCaption(), "Watch");
}

TEST_F(TitleReplays, ADamagedNamesFileIsKeptAsideToldOfAndLetsNoReplayGo) {
    prepare(24);
    ASSERT_TRUE(temp.folder.write(std::string(kRankingReplaysFile), "{\"Normal\": [ not JSON"));
    openTitle();
    EXPECT_EQ(replays(), 25u);
    EXPECT_FALSE(temp.folder.exists(kRankingReplaysFile));
    bool keptAside = false;
    for (const std::string& name : temp.files())
        keptAside = keptAside || name.starts_with("Ranking Replays.corrupt-");
    EXPECT_TRUE(keptAside);
    ASSERT_FALSE(notices.current().empty());
    EXPECT_NE(notices.current().back().text.find("rankings' replays could not be read"), std::string::npos);
    EXPECT_EQ(rowCaption(), "No replay");
}

TEST_F(TitleReplays, ASaveFileWithoutNamesBesideItLoadsWithEntriesThatHaveNoReplay) {
    prepare(0);
    ASSERT_TRUE(temp.folder.remove(kRankingReplaysFile));
    openTitle();
    EXPECT_EQ(session.activeData.rankingDataList_normal.at(0).score, 1234);
    EXPECT_EQ(session.activeData.rankingDataList_normal.at(0).replayName, "");
    EXPECT_EQ(rowCaption(), "No replay");
    EXPECT_TRUE(notices.current().empty());
    // The ranked replay is no ranking's now: one of the others, kept among the newest twenty.
    EXPECT_EQ(replays(), 1u);
}
