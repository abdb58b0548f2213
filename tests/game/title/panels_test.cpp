// What the title's panels show: a locked ship, the statistics, the ranking rows, the custom
// game's seed, the tips, the collection and a custom game's result.
#include "tests/game/title/title_world.h"

#include "game/core/tips.h"
#include "game/powerups/power_up_manager.h"
#include "game/title/ranking_node.h"

using namespace game;
using engine::InputEvent;
using engine::Key;
using Menu = TitleManager::Menu;

namespace {

// Starts each test at Home. The title first opens on its touch screen, so SetUp presses Enter once
// to pass it. Tests then change the session or open a menu and run a frame, because the panels
// fill their texts and images during frames.
class Panels : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        openTitle();
        press(Key::Enter);
    }
};

}  // namespace

TEST_F(Panels, ALockedShipShowsTheLockItsHintAndOnlyTheLockedButton) {
    title().OpenPlayerSelect();
    title().SelectPlayer(4);
    // SelectPlayer changes the session's choice. The labels, the lock and the focus checked below
    // are read only after this frame has updated the panel.
    frame();
    const auto& ui = panels().playerSelectUI;
    EXPECT_EQ(get<engine::ui::Image>("Canvas/PlayerSelect/Ship").sprite, ui.lockedIcon);
    EXPECT_NE(ui.lockedIcon, nullptr);
    EXPECT_EQ(text("Canvas/PlayerSelect/Type"), "Locked");
    EXPECT_EQ(text("Canvas/PlayerSelect/SP"), "????????");
    // Ships are counted from 0 in the session and from 1 on the panel, so index 4 of seven reads
    // "5/7".
    EXPECT_EQ(text("Canvas/PlayerSelect/Number"), "5/7");
    EXPECT_FALSE(at("Canvas/PlayerSelect/Start").activeSelf());
    EXPECT_TRUE(at("Canvas/PlayerSelect/Locked").activeSelf());
    // The focus went with the button that shows, so the keys still step through the ships.
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/PlayerSelect/Locked"));
    // Ship 5 is locked as well, as its unlocking below shows, so this step also proves that a
    // locked ship can be reached from another locked one.
    press(Key::Right);
    EXPECT_EQ(session.selectedPlayer, 5);

    // Unlocking in the record is enough: the open panel picks it up on the next frame without
    // being reopened, and the focus moves back from Locked to Start.
    session.activeData.ships[5] = true;
    frame();
    EXPECT_EQ(text("Canvas/PlayerSelect/Type"), "Type-F");
    EXPECT_EQ(text("Canvas/PlayerSelect/SP"), "SP: Hyper");
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/PlayerSelect/Start"));
    // The valid indexes are 0 to 6. The first one past the end gets a placeholder name instead of
    // a read outside the ships.
    EXPECT_EQ(TitleUIManager::PlayerSelectUI::GetPlayerName(7), "Null");
}

TEST_F(Panels, ShipsWrapBothWaysAndLockedOnesAreNotSkipped) {
    struct Case {
        // With seven ships, 5 by 3 is 8 and wraps to 1. The last case goes round more than once: 1
        // by -9 is -8, and adding 7 a single time would leave -1, so the wrap has to hold for
        // steps longer than the list.
        int32_t from, by, to;
    } cases[] = {{0, -1, 6}, {5, 3, 1}, {6, 1, 0}, {2, 0, 2}, {1, -9, 6}};
    for (Case c : cases) {
        session.selectedPlayer = c.from;
        title().MoveSelectPlayer(c.by);
        EXPECT_EQ(session.selectedPlayer, c.to) << c.from << " by " << c.by;
    }
    // Hard is set first so that an ignored call can be told from one that falls back to another
    // mode.
    session.selectedGameMode = GameMode::Hard;
    title().SelectGameMode(3);  // not a mode: ignored
    EXPECT_EQ(session.selectedGameMode, GameMode::Hard);
}

TEST_F(Panels, StatisticsAreSevenLinesEachEndingInABreak) {
    PlayData play;
    // Hours, minutes, seconds. Minutes and seconds are padded to two digits and hours are not, so
    // 2, 5, 9 reads "2h05m09s".
    play.playTime = SimpleTimeSpan(2, 5, 9);
    play.gamePlayedTimes = 12;
    play.gameClearedTimes = 3;
    play.powerUpsCollected = 40;
    play.itemsCollected = 1500;
    play.enemiesDefeated = 987;
    play.bossesDefeated = 7;
    session.activeData.playData = play;
    title().OpenStatistics();
    frame();
    EXPECT_EQ(text("Canvas/Statistics/Values"), "2h05m09s\n12\n3\n40\n1500\n987\n7\n");
    // A record with nothing played still gives all seven lines, with zeros, so no value moves up
    // into another's place.
    EXPECT_EQ(TitleUIManager::StatisticsUI::StatisticsText(PlayData()), "0h00m00s\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(Panels, RankingRowsShowPlaceholdersAsDashesAndRealEntriesInFull) {
    // Index 1 of the Hard list is the row named Second. The Normal list keeps its placeholders, so
    // the same panel can be checked empty first and filled after the mode changes.
    session.activeData.rankingDataList_hard[1] = RankingData{{"wide_shot", "unknown_id"}, 1234567, 424242, 2};
    title().OpenRanking();
    frame();
    for (const char* row : {"First", "Second", "Third"}) {
        std::string path = std::string("Canvas/Ranking/Rows/") + row;
        EXPECT_EQ(text(path + "/Score"), "---") << row;
        EXPECT_EQ(text(path + "/Seed/Value"), "---") << row;
        EXPECT_FALSE(at(path + "/Ship").activeSelf()) << row;
        for (int i = 0; i < 16; ++i) EXPECT_FALSE(at(path + "/PowerUps/" + std::to_string(i)).activeSelf());
    }
    EXPECT_EQ(text("Canvas/Ranking/Mode/Value"), "Normal");
    press(Key::Right);  // the mode selector has the focus
    EXPECT_EQ(text("Canvas/Ranking/Mode/Value"), "Hard");
    EXPECT_EQ(text("Canvas/Ranking/Rows/Second/Score"), "1,234,567");
    EXPECT_EQ(text("Canvas/Ranking/Rows/Second/Seed/Value"), "424242");
    EXPECT_TRUE(at("Canvas/Ranking/Rows/Second/Ship").activeSelf());
    // Two ids take slots 0 and 1. Slot 1 showing means the second id, "unknown_id", still gets its
    // place in the row; slot 2 has no id and stays hidden.
    EXPECT_TRUE(at("Canvas/Ranking/Rows/Second/PowerUps/1").activeSelf());
    EXPECT_FALSE(at("Canvas/Ranking/Rows/Second/PowerUps/2").activeSelf());
    // The first press goes from Hard back to Normal, the second from Normal on to Endless.
    press(Key::Left);
    press(Key::Left);
    EXPECT_EQ(text("Canvas/Ranking/Mode/Value"), "Endless");
}

TEST_F(Panels, TheSeedFieldSetsTheCustomGamesSeedOnlyWithA32BitNumber) {
    EXPECT_EQ(session.seed, -1);  // Home asks for a fresh one
    auto& field = get<engine::ui::TextField>("Canvas/CustomGame/Column/Seed");
    // The field is read only while the custom game is chosen, so this has to come before the
    // cases.
    title().SelectCustomMode(true);
    struct Case {
        const char* typed;
        // The cases share one session and their order matters. 4294967296 is 2 to the 32nd and is
        // refused, so the 123 before it stays; cutting it to 32 bits would have given 0.
        // 2147483647 is the largest int32_t, and 0 is a seed like any other, not a sign for
        // "none".
        int32_t seed;
    } cases[] = {{"", -1}, {"123", 123}, {"4294967296", 123}, {"2147483647", 2147483647}, {"0", 0}};
    for (Case c : cases) {
        field.text = c.typed;
        frame();
        EXPECT_EQ(session.seed, c.seed) << c.typed;
    }
    // Whatever menu shows, while the custom game is chosen.
    field.text = "123";
    title().OpenPlayerSelect();
    frame();
    EXPECT_EQ(session.seed, 123);
    // A ranked run never plays it: Home, Start and its mode leave the seed to be drawn, and
    // taking off asks for a fresh one even if the custom game's seed was still set.
    title().OpenHome();
    title().SelectCustomMode(false);
    frame();
    EXPECT_EQ(session.seed, -1);
    session.seed = 123;
    title().StartGame();
    EXPECT_EQ(session.seed, -1);
    frame();
    EXPECT_EQ(session.seed, -1) << "the field, still holding 123, does not set it again";
    // ReadSeed takes the whole string or nothing: "12a" is not read as 12, a sign or a leading
    // space is refused, and twenty nines are too many even for 64 bits.
    for (const char* bad : {"-5", "12a", " 7", "99999999999999999999"})
        EXPECT_FALSE(TitleUIManager::CustomGameUI::ReadSeed(bad)) << bad;

    // The field takes digits only.
    field.text.clear();
    title().OpenCustomGame();
    frame();
    events().setSelected(&field);
    // Typed text goes to the focused field, hence setSelected before it. The filter works by
    // character: "-" and "x" are dropped and the digits around them stay, giving "78".
    frame({InputEvent::typed("7-x8")});
    EXPECT_EQ(field.text, "78");
}

TEST_F(Panels, TipsAndPagesWrapRoundInBothDirections) {
    title().OpenTips();
    frame();
    // The count comes from the panel itself, so adding tips does not break the page texts below;
    // only the lower bound is fixed.
    size_t tips = panels().tipsUI.tips.size();
    EXPECT_GE(tips, 12u);
    EXPECT_EQ(text("Canvas/Tips/Page/Value"), "1/" + std::to_string(tips));
    press(Key::Left);
    EXPECT_EQ(text("Canvas/Tips/Page/Value"), std::to_string(tips) + "/" + std::to_string(tips));
    press(Key::Right);
    EXPECT_EQ(text("Canvas/Tips/Page/Value"), "1/" + std::to_string(tips));
    EXPECT_EQ(text("Canvas/Tips/Name"), panels().tipsUI.tips[0]->tip.text_english.name);

    title().OpenHowToPlay();
    frame();
    const auto& pages = panels().howToPlayUI.tutorials;
    EXPECT_GE(pages.size(), 6u);
    for (const Tip* page : pages) {
        EXPECT_NE(page->texture, nullptr) << page->tip.text_english.name;
        EXPECT_FALSE(page->tip.text_japanese.info.empty());
    }
    // One step back from the first page has to land on the last, which is told by its picture.
    title().MoveTutorial(-1);
    frame();
    EXPECT_EQ(get<engine::ui::Image>("Canvas/HowToPlay/Picture").sprite, pages.back()->texture);
}

TEST_F(Panels, AnUnfoundPowerUpShowsQuestionMarksUntilItIsFound) {
    const auto& catalogue = title().powerUpManager->allPowerUps;
    // An ASSERT, because the lines below index into the catalogue.
    ASSERT_EQ(catalogue.size(), 29u);
    const PowerUp& first = *catalogue[0];
    title().OpenCollection();
    frame();
    EXPECT_EQ(text("Canvas/Collection/Name"), "???");
    EXPECT_EQ(text("Canvas/Collection/Info"), "????????????");
    const char* item0 = "Canvas/Collection/List/Content/Item0/Icon";
    EXPECT_EQ(get<engine::ui::Image>(item0).sprite, panels().collectionUI.lockedIcon);
    EXPECT_EQ(events().selectedEntity(), &at("Canvas/Collection/List/Content/Item0"));
    // The selection names the real power-up even while it is unfound; only the texts and the icon
    // hide it.
    EXPECT_EQ(panels().collectionUI.SelectedPowerUp(), &first);

    // Found in a run: the next opening shows its icon, name and description.
    session.activeData.collectionList.emplace_back(first.id, true);
    // The collection is already showing, so another menu is opened in between to make the next
    // call a new opening.
    title().OpenHelp();
    title().OpenCollection();
    frame();
    EXPECT_EQ(get<engine::ui::Image>(item0).sprite, first.icon);
    EXPECT_EQ(text("Canvas/Collection/Name"), first.info.text_english.name);
    EXPECT_EQ(text("Canvas/Collection/Info"), first.info.text_english.info);

    // Keys move the selection down the list, and the highlight follows.
    press(Key::Down);
    frame();
    EXPECT_EQ(panels().collectionUI.SelectedPowerUp(), catalogue[1]);
    // The highlight image is switched by its alpha, 1 on the focused entry and 0 on the one just
    // left.
    EXPECT_EQ(get<engine::ui::Image>("Canvas/Collection/List/Content/Item1/Selected").color.a, 1);
    EXPECT_EQ(get<engine::ui::Image>("Canvas/Collection/List/Content/Item0/Selected").color.a, 0);
    EXPECT_EQ(text("Canvas/Collection/Name"), "???");
    // Far down the list, the focused entry comes to the top of the view.
    for (int i = 0; i < 10; ++i) press(Key::Down);
    // Ten presses from entry 1 reach entry 11. The sum of y and height is a rectangle's top edge,
    // so the check compares the two tops, to within one unit.
    engine::Rect view = get<engine::ui::RectTransform>("Canvas/Collection/List").rect();
    engine::Rect row = get<engine::ui::RectTransform>("Canvas/Collection/List/Content/Item11").rect();
    EXPECT_NEAR(row.y + row.height, view.y + view.height, 1);
}

TEST_F(Panels, ACustomGamesResultNamesItsModeCustom) {
    // A finished run left in the session makes the title open on Result, so it has to be in place
    // before openTitle below.
    session.activeRunData = std::make_unique<RunData>();
    RunData& run = *session.activeRunData;
    run.totalScore = 1234567;
    run.lastMultipliar = 12.46f;
    run.seed = 31337;
    run.customizedGame = true;
    session.seed = 31337;  // what the title set for it
    session.selectedPlayer = 3;
    openTitle();
    EXPECT_EQ(title().selectedMenu, Menu::Result);
    // The score gets thousands separators and the multiplier is rounded to one decimal: 12.46
    // shows as x12.5.
    EXPECT_EQ(text("Canvas/Result/Score"), "1,234,567\nx12.5");
    EXPECT_EQ(text("Canvas/Result/Mode/Value"), "Custom");
    EXPECT_EQ(text("Canvas/Result/Ship/Value"), "Type-D");
    EXPECT_EQ(text("Canvas/Result/Seed"), "Seed 31337");
    EXPECT_EQ(session.seed, 31337);  // a custom game keeps its seed for the next run
}
