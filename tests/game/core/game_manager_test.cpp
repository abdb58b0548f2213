#include <gtest/gtest.h>

#include "tests/game/core/run_world.h"

using namespace game;
using engine::InputEvent;
using engine::Key;
using State = GameManager::State;

class Controller : public RunWorld {};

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
    EXPECT_FALSE(temp.folder.exists("Save Data.json"));  // a quit saves nothing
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
