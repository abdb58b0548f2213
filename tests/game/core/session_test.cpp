// The session carries a run across reloads of the main scene, starts afresh for a new run,
// belongs to its own world only, and describes a run for its replay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/game/core/run_world.h"

using namespace game;

class SessionTest : public RunWorld {};

TEST_F(SessionTest, SurvivesASceneLoadAndStartsFreshForANewRun) {
    startRun(GameMode::Hard, 5);
    press(engine::Key::Space);
    const RunData* record = session.activeRunData.get();
    const int32_t seed = session.seed;
    session.dice_stage->Range(0, 100);  // the stage's dice moves on...
    const engine::Random::State stageDice = session.dice_stage->state;
    run().totalScore = 1234;

    gm().ClearStage();
    wait(4.6f);
    ASSERT_EQ(loads.back(), "Main");
    frame();
    // ...and carries over with the record, the seed and the stage.
    EXPECT_EQ(session.activeRunData.get(), record);
    EXPECT_EQ(session.seed, seed);
    EXPECT_EQ(session.stageIndex, 1);
    EXPECT_EQ(session.dice_stage->state, stageDice);
    EXPECT_EQ(run().totalScore, 1234);
    EXPECT_EQ(run().gameMode, GameMode::Hard);
    EXPECT_EQ(run().playerType, 5);

    session.init = false;  // as the title leaves it
    session.seed = -1;
    world.loadSceneNow("Main");
    frame();
    EXPECT_NE(session.activeRunData.get(), record);
    EXPECT_EQ(run().totalScore, 0);
    EXPECT_EQ(session.stageIndex, 0);
    EXPECT_NE(session.seed, seed);
    EXPECT_EQ(session.dice_stage->state, Dice(world.random(), session.seed).state);
}

TEST_F(SessionTest, TwoSessionsInOneProcessShareNothing) {
    Session other;
    engine::World otherWorld;
    otherWorld.setService(&other);
    startRun(GameMode::Endless, 2);
    press(engine::Key::Space);
    EXPECT_TRUE(session.init);
    EXPECT_FALSE(other.init);
    EXPECT_EQ(other.activeRunData, nullptr);
    EXPECT_FALSE(other.dice_item.has_value());
    EXPECT_EQ(other.selectedPlayer, 0);
    EXPECT_EQ(&Session::Of(otherWorld), &other);
    EXPECT_EQ(&Session::Of(world), &session);
    EXPECT_THROW(Session::Of(engine::World()), std::logic_error);
}

TEST_F(SessionTest, AReplayHeaderBeginsTheSameRun) {
    session.pinnedClockSeed = 777;  // the clock a fresh seed is drawn from
    // Statistics are not part of a replay; the settings that change play are.
    ASSERT_TRUE(temp.folder.write("Save Data.json",
                                  R"({"playData":{"gamePlayedTimes":41},)"
                                  R"("gameSettings":{"moveSensivity":1.5,"keyConfig":{"shotButton":4}}})"));
    startRun(GameMode::Hard, 6);
    ASSERT_EQ(session.activeData.playData.gamePlayedTimes, 42);
    const int32_t drawn = session.seed;
    const engine::Random::State dice = session.dice_item->state;
    const engine::Json header = session.ReplayHeader(session.lastClockSeed);
    EXPECT_EQ(header["clockSeed"], 777);
    EXPECT_EQ(header["seed"], drawn);

    Session fresh;
    fresh.StartReplay(header);
    EXPECT_FALSE(fresh.persistent);
    EXPECT_TRUE(fresh.replaying);
    EXPECT_EQ(fresh.selectedPlayer, 6);
    EXPECT_EQ(fresh.selectedGameMode, GameMode::Hard);
    EXPECT_EQ(fresh.activeData.gameSettings.moveSensivity, 1.5f);
    EXPECT_EQ(fresh.activeData.gameSettings.keyConfig.shotButton, 4);
    EXPECT_EQ(fresh.activeData.playData.gamePlayedTimes, 0);

    // The same session object begun again from the header draws the same seed and dice, and
    // its scene reads no save file.
    ASSERT_TRUE(temp.folder.write("Save Data.json", R"({"gameSettings":{"moveSensivity":0.25}})"));
    session.StartReplay(header);
    world.loadSceneNow("Main");
    frame();
    EXPECT_EQ(session.seed, drawn);
    EXPECT_EQ(run().seed, drawn);
    EXPECT_EQ(session.dice_item->state, dice);
    EXPECT_EQ(session.activeData.gameSettings.moveSensivity, 1.5f);

    for (auto [field, value] : std::initializer_list<std::pair<const char*, engine::Json>>{
             {"ship", 7}, {"mode", "Sideways"}, {"settings", engine::Json{{"moveSensivity", "fast"}}}}) {
        engine::Json bad = header;
        bad[field] = value;
        EXPECT_THROW(Session().StartReplay(bad), std::exception) << field;
    }
    engine::Json missing = header;
    missing.erase("customizedGame");
    EXPECT_THROW(Session().StartReplay(missing), std::exception);
}
