#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

#include "game/persistence/save_data_json.h"
#include "tests/game/core/run_world.h"

using namespace game;
using engine::InputEvent;
using engine::Key;
using State = GameManager::State;

class Controller : public RunWorld {};

// Counts the writes of the save file in a folder: each ends with a rename onto the file.
class SaveFileWrites {
public:
    explicit SaveFileWrites(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~SaveFileWrites() { close(fd_); }
    // The writes since the last call.
    int Take() {
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && std::strcmp(e->name, "Save Data.json") == 0) ++writes;
                p += sizeof(inotify_event) + e->len;
            }
        return writes;
    }

private:
    int fd_;
};

TEST_F(Controller, StartAndPauseInputsByState) {
    startRun();
    EXPECT_EQ(gm().state, State::TapToStart);
    press(Key::Escape);  // no pause before the stage starts
    EXPECT_EQ(gm().state, State::TapToStart);
    press(Key::Enter);
    EXPECT_EQ(gm().state, State::Playing);

    press(Key::Escape);
    EXPECT_EQ(gm().state, State::Paused);
    EXPECT_EQ(world.clock().timeScale, 0);
    press(Key::Escape);
    EXPECT_EQ(gm().state, State::Playing);
    EXPECT_EQ(world.clock().timeScale, 1);

    // Two fingers on the screen: the pause input is ignored.
    frame({InputEvent::touchBegan(0, {10, 10}), InputEvent::touchBegan(1, {50, 50})});
    press(Key::Escape);
    EXPECT_EQ(gm().state, State::Playing);
    frame({InputEvent::touchEnded(1, {50, 50})});
    press(Key::Escape);
    EXPECT_EQ(gm().state, State::Paused);
    frame({InputEvent::touchEnded(0, {10, 10})});

    gm().Quit();
    EXPECT_EQ(gm().state, State::Confirmation);
    press(Key::Escape);
    press(Key::Space);
    EXPECT_EQ(gm().state, State::Confirmation);

    gm().Pause();  // the way back from the confirmation panel
    EXPECT_EQ(gm().state, State::Paused);
    gm().Resume();
    gm().GameOver();
    press(Key::Escape);
    press(Key::Space);
    gm().Pause();
    EXPECT_EQ(gm().state, State::GameOver);
}

TEST_F(Controller, ShotInputStartsTheStageFromATouchOrTheGamepad) {
    startRun();
    frame({InputEvent::touchBegan(0, {100, 100})});
    EXPECT_EQ(gm().state, State::Playing);

    session.init = false;
    world.loadSceneNow("Main");
    frame({InputEvent::gamepadConnect()});
    frame({InputEvent::gamepadDown(engine::GamepadButton::East)});
    EXPECT_EQ(gm().state, State::TapToStart);  // not the shot button
    frame({InputEvent::gamepadDown(engine::GamepadButton::South)});
    EXPECT_EQ(gm().state, State::Playing);
}

TEST_F(Controller, ConfirmedQuitFadesInUnscaledTimeToTheTitle) {
    startRun();
    press(Key::Space);
    press(Key::Escape);
    gm().Quit();
    gm().Confirm();
    wait(0.9f);
    EXPECT_TRUE(loads.size() == 1);  // only the first Main so far
    wait(0.2f);
    EXPECT_EQ(loads.back(), "Title");
    EXPECT_EQ(run().reachStage, 0);
    EXPECT_FALSE(run().isCleared);
    EXPECT_TRUE(run().quit) << "the title posts no score for it";
}

// A run given up (quit from the pause menu, or the program closed mid-run) used to lose the
// scene's play time and the power-ups it found; it keeps them now, and only them: no coins, no
// ranking entry, and the title posts no score for it.
TEST_F(Controller, AGivenUpRunCountsItsPlayTimeAndPowerUpsAndNothingElse) {
    struct Case {
        const char* how;
        std::function<void(GameManager&)> giveUp;
    };
    const Case cases[] = {
        {"quit from the pause menu",
         [](GameManager& gm) {
             gm.Pause();
             gm.Quit();
             gm.Confirm();
         }},
        {"the window closed", [](GameManager& gm) { gm.RunInterrupted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        session.init = false;
        session.seed = -1;
        temp.folder.remove("Save Data.json");
        startRun();
        press(Key::Space);
        wait(3);
        gm().scoreManager->Coin = 9;
        gm().scoreManager->PowerUp = 2;
        run().totalScore = 5000;
        session.activeData.collectionList.emplace_back("wide_shot", true);
        c.giveUp(gm());
        gm().RunInterrupted();  // closing the program afterwards counts nothing twice
        std::optional<SaveData> saved = SaveDataFromJson(temp.folder.read("Save Data.json").value_or(""));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->playData.playTime.ToString(), "0h00m03s");
        EXPECT_EQ(saved->playData.powerUpsCollected, 2);
        EXPECT_EQ(saved->playData.itemsCollected, 0);
        EXPECT_EQ(saved->playData.gamePlayedTimes, 1);
        EXPECT_TRUE(saved->HasPowerUp("wide_shot"));
        EXPECT_TRUE(saved->rankingDataList_normal.empty() ||
                    saved->rankingDataList_normal[0].score == 0);
        EXPECT_TRUE(run().quit);
    }

    // Quit in the fade after a stage clear: the clear has entered the scene's time, once; the
    // run is given up all the same.
    session.init = false;
    session.seed = -1;
    temp.folder.remove("Save Data.json");
    startRun();
    press(Key::Space);
    wait(2);
    gm().ClearStage();
    gm().Pause();
    gm().Quit();
    gm().Confirm();
    EXPECT_TRUE(run().quit);
    std::optional<SaveData> saved = SaveDataFromJson(temp.folder.read("Save Data.json").value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->playData.playTime.ToString(), "0h00m02s");
}

// --stage and --invulnerable make runs for authors: they play as any other, and no part of
// them reaches the statistics, the rankings, the achievements or the file.
TEST_F(Controller, AnAuthorsRunCountsForNothing) {
    struct Case {
        int startStage;
        bool invulnerable;
    };
    for (Case c : {Case{4, false}, Case{0, true}}) {
        SCOPED_TRACE(c.startStage);
        session.init = false;
        session.seed = -1;
        session.startStage = c.startStage;
        session.invulnerable = c.invulnerable;
        startRun();
        EXPECT_EQ(session.stageIndex, c.startStage);
        EXPECT_FALSE(run().CountsForRecords());
        press(Key::Space);
        run().totalScore = 5000;
        wait(1);
        if (c.startStage == 4) {
            gm().ClearStage();  // the final clear
            wait(4.6f);
            EXPECT_EQ(loads.back(), "Title");
            EXPECT_TRUE(run().isCleared);
        } else {
            gm().GameOver();
        }
        EXPECT_EQ(session.activeData.playData, PlayData());
        EXPECT_TRUE(achievements().empty());
        EXPECT_FALSE(temp.folder.exists("Save Data.json"));
    }
}

TEST_F(Controller, RestartStartsANewRunOnlyOnceConfirmed) {
    startRun();
    int32_t firstSeed = session.seed;
    press(Key::Space);
    press(Key::Escape);
    gm().Restart();
    gm().Pause();  // declined
    EXPECT_TRUE(session.init);
    EXPECT_EQ(session.seed, firstSeed);

    const RunData* abandoned = &run();
    gm().Restart();
    gm().Confirm();
    wait(1.1f);
    ASSERT_EQ(loads.back(), "Main");
    frame();
    EXPECT_EQ(gm().state, State::TapToStart);
    EXPECT_NE(&run(), abandoned);
    EXPECT_NE(session.seed, firstSeed);
}

TEST_F(Controller, SeedsAreSixDigitsFreshAndACustomSeedSurvivesRestart) {
    startRun();
    EXPECT_GE(session.seed, 100000);
    EXPECT_LE(session.seed, 999999);
    EXPECT_EQ(run().seed, session.seed);
    Dice expected(world.random(), session.seed);
    EXPECT_EQ(session.dice_stage->Range(0, 1000), expected.Range(0, 1000));
    EXPECT_EQ(session.dice_item->state, Dice(world.random(), session.seed).state);

    session.init = false;
    session.customizedGame = true;
    session.seed = 31337;
    world.loadSceneNow("Main");
    frame();
    EXPECT_EQ(run().seed, 31337);
    EXPECT_TRUE(run().customizedGame);
    gm().Restart();
    gm().Confirm();
    wait(1.1f);
    frame();
    EXPECT_EQ(session.seed, 31337);
    EXPECT_EQ(run().seed, 31337);
}

TEST_F(Controller, NormalRunClearsEachStageByReloadAndEndsAtTheTitle) {
    startRun(GameMode::Normal, 3);
    for (int stage = 0; stage < 5; ++stage) {
        press(Key::Space);
        wait(10);
        gm().ClearStage();
        wait(4.4f);
        size_t before = loads.size();
        wait(0.2f);
        ASSERT_EQ(loads.size(), before + 1);
        if (stage < 4) {
            EXPECT_EQ(loads.back(), "Main");
            EXPECT_EQ(session.stageIndex, stage + 1);
            frame();
        }
    }
    EXPECT_EQ(loads.back(), "Title");
    EXPECT_TRUE(run().isCleared);
    EXPECT_EQ(run().reachStage, 4);
    const PlayData& play = session.activeData.playData;
    EXPECT_EQ(play.gamePlayedTimes, 1);  // once per run, not per stage
    EXPECT_EQ(play.gameClearedTimes, 1);
    EXPECT_EQ(play.playTime.ToString(), "0h00m50s");  // five stages cleared after 10.05 s each
    EXPECT_EQ(achievements(),
              (std::vector<std::string>{"achievement_stage1", "achievement_stage2", "achievement_stage3",
                                        "achievement_stage4", "achievement_stage5", "achievement_typeD"}));
    EXPECT_TRUE(temp.folder.exists("Services.json"));
    ASSERT_EQ(session.activeData.rankingDataList_normal.size(), 3u);
}

TEST_F(Controller, HardRunGoesOnToTheExtraStage) {
    session.init = true;  // a run already at its fifth stage
    session.activeRunData = std::make_unique<RunData>();
    session.stageIndex = 4;
    startRun(GameMode::Hard, 6);
    press(Key::Space);
    gm().ClearStage();
    wait(4.6f);
    EXPECT_EQ(loads.back(), "Main");
    EXPECT_EQ(session.stageIndex, 5);
    EXPECT_FALSE(run().isCleared);
    frame();
    press(Key::Space);
    gm().ClearStage();
    wait(4.6f);
    EXPECT_EQ(loads.back(), "Title");
    EXPECT_TRUE(run().isCleared);
    EXPECT_EQ(run().reachStage, 5);
    EXPECT_EQ(achievements(), (std::vector<std::string>{"achievement_stage5", "achievement_secretBoss",
                                                        "achievement_unknown"}));
}

TEST_F(Controller, EndlessWrapsAfterIndexFourThenFiveInPlace) {
    startRun(GameMode::Endless);
    EXPECT_EQ(run().stock, 0);
    press(Key::Space);
    std::vector<std::pair<int, int>> seen;  // (stageIndex, loop) after each clear
    for (int i = 0; i < 12; ++i) {
        gm().scoreManager->AddMultipliar(2);
        gm().ClearStage();
        wait(2.1f);  // 1 s, then the 1-second blend of the two stages' looks
        seen.emplace_back(session.stageIndex, session.loop);
        EXPECT_EQ(gm().scoreManager->Multipliar, 1);
        EXPECT_EQ(gm().state, State::Playing);
    }
    std::vector<std::pair<int, int>> expected{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1},
                                              {2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_TRUE(achievements().empty());
    EXPECT_FALSE(temp.folder.exists("Save Data.json"));
    EXPECT_FLOAT_EQ(run().totalMultipliar, 24);
}

TEST_F(Controller, ShipLostDuringTheClearFadeEndsTheRunAtTheTitle) {
    startRun();
    press(Key::Space);
    run().totalScore = 700;
    gm().ClearStage();
    wait(2);
    gm().GameOver();
    EXPECT_EQ(run().reachStage, 0);
    wait(3);  // the clear's fade ends: no reload
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(session.stageIndex, 1);
    wait(4.9f);
    EXPECT_EQ(loads.size(), 1u);
    wait(0.2f);  // 8 s after the game over
    EXPECT_EQ(loads.back(), "Title");
    EXPECT_EQ(session.activeData.rankingDataList_normal[0].score, 700);
    EXPECT_FALSE(run().isCleared);
}

// ClearStage and GameOver each used to save the play data, so a ship lost during the clear's
// fade counted the scene's coins, power-ups and time twice, and at the final clear entered the
// run into the ranking twice. And the end of a run was two writes (statistics, then ranking):
// a kill between them kept the new statistics with the old ranking.
TEST_F(Controller, ARunThatClearsAStageAndIsLostInTheFadeIsCountedOnceAndEndsInOneWrite) {
    struct Case {
        int stageIndex;
        int writesAtClear, writesAtGameOver;
    };
    for (Case c : {Case{0, 1, 1}, Case{4, 1, 0}}) {
        SCOPED_TRACE(c.stageIndex);
        session.init = false;
        session.activeRunData.reset();
        session.stageIndex = 0;
        session.seed = -1;
        temp.folder.remove("Save Data.json");  // each scene reads the record from the file
        if (c.stageIndex > 0) {                // a run already at its last stage
            session.init = true;
            session.activeRunData = std::make_unique<RunData>();
            session.stageIndex = c.stageIndex;
        }
        startRun();
        SaveFileWrites writes(temp.path);
        press(Key::Space);
        gm().scoreManager->Coin = 7;
        gm().scoreManager->PowerUp = 2;
        run().totalScore = 900;
        wait(10);
        gm().ClearStage();
        EXPECT_EQ(writes.Take(), c.writesAtClear);
        wait(2);
        gm().GameOver();
        EXPECT_EQ(writes.Take(), c.writesAtGameOver);
        const PlayData& play = session.activeData.playData;
        EXPECT_EQ(play.itemsCollected, 7);
        EXPECT_EQ(play.powerUpsCollected, 2);
        EXPECT_EQ(play.playTime.ToString(), "0h00m10s");
        int entries = 0;
        for (const RankingData& r : session.activeData.rankingDataList_normal) entries += r.score == 900;
        EXPECT_EQ(entries, 1);
        EXPECT_EQ(run().stagesCleared, 1);
        // What the file holds is the record as it stands.
        std::string file = temp.folder.read("Save Data.json").value_or("");
        EXPECT_NE(file.find(R"("itemsCollected":7)"), std::string::npos) << file;
        EXPECT_NE(file.find(R"("score":900)"), std::string::npos) << file;
    }

    session.init = false;
    session.seed = -1;
    startRun();
    SaveFileWrites writes(temp.path);
    press(Key::Space);
    gm().GameOver();
    EXPECT_EQ(writes.Take(), 1) << "a game over alone: statistics and ranking in one write";
}

TEST_F(Controller, StopTimeRunsInUnscaledTimeAndIsNotLengthened) {
    startRun();
    press(Key::Space);
    gm().StopTime(1);
    wait(0.5f);
    gm().StopTime(5);
    world.clock().timeScale = 0;
    wait(0.6f);
    EXPECT_FALSE(gm().stopTime);
}

// The ship's loss slows play: the time scale holds for its unscaled seconds, a pause in the
// middle neither spends them nor loses them, and play comes back to full speed at the end.
TEST_F(Controller, ASlowDownHoldsItsScaleThroughAPauseAndEndsAtFullSpeed) {
    startRun();
    press(Key::Space);
    gm().SlowDown(0.25f, 0.5f);
    EXPECT_EQ(world.clock().timeScale, 0.25f);
    const double before = world.clock().time;
    wait(0.25f);
    EXPECT_NEAR(world.clock().time - before, 0.25 * 0.25, 1e-3);
    press(Key::Escape);
    EXPECT_EQ(world.clock().timeScale, 0);
    wait(1);
    press(Key::Escape);
    EXPECT_EQ(world.clock().timeScale, 0.25f) << "resumed into what was left of the slow-down";
    wait(0.2f);
    EXPECT_EQ(world.clock().timeScale, 0.25f);
    wait(0.1f);
    EXPECT_EQ(world.clock().timeScale, 1);
}
