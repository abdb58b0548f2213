// The practice speed: a custom game at 50 % plays the same frames of play as at 100 %, only
// spaced farther apart in real time, and its replay says how fast it was played. A stage
// practice takes the setting too; ranked runs keep the usual speed whatever it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "engine/app/frame_pacer.h"
#include "engine/io/files.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/persistence/save_data_json.h"
#include "tests/play/run_game.h"

namespace {

struct Played {
    uint64_t hash = 0;
    float clockSpeed = 0;
    nlohmann::json summary;
    std::string replay;  // the file written
};

// `frames` frames of the main scene flown by the bot, as a window paces them: each frame waits
// as long as the loop waits at the clock's speed, and carries what the pacer makes of it.
Played play(int32_t speedSetting, bool custom, int frames, bool stagePractice = false) {
    const std::string dir = freshDataDir();
    game::SaveData save;
    save.isFirstPlay = false;
    save.gameSettings.gameSpeed = speedSetting;
    std::ofstream(dir + "/Save Data.json") << game::SaveDataToJson(save);

    game::Session session;
    session.customizedGame = custom;
    session.seed = 4242;
    if (stagePractice) session.practice = game::Session::Practice{0, {}};
    engine::AppDefinition definition = game::GameDefinition(session);
    for (const engine::GameOption& option : definition.options)
        if (option.name == "--bot") option.apply("");
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir;
    options.scene = "Main";
    engine::Application app(definition, options, std::string(QV_BINARY_DIR) + "/quorvane");
    engine::FramePacer pacer;
    Played out;
    for (int i = 0; i < frames; ++i) {
        const float speed = app.world().clock().speed;
        out.clockSpeed = speed;
        app.frame(pacer.step(static_cast<float>(engine::FramePacer::frameInterval(60, speed)), speed));
    }
    out.hash = app.stateHash();
    out.summary = app.summary();
    app.stop();
    out.replay = app.replays().lastWritten();
    return out;
}

}  // namespace

TEST(PracticeSpeed, ACustomGameAtHalfSpeedEndsAsAtFullSpeedOverTheSameFrames) {
    constexpr int kFrames = 900;
    const Played full = play(100, true, kFrames);
    const Played half = play(50, true, kFrames);
    EXPECT_FLOAT_EQ(full.clockSpeed, 1);
    EXPECT_FLOAT_EQ(half.clockSpeed, 0.5f);
    EXPECT_EQ(half.summary["gameSpeed"], 50);
    EXPECT_EQ(full.summary["gameSpeed"], 100);
    EXPECT_EQ(half.hash, full.hash);
    EXPECT_GT(half.summary["score"].get<int64_t>(), 0) << "the bot should have shot something down";
    for (const char* member : {"score", "stock", "ship", "stageIndex", "area", "time"})
        EXPECT_EQ(half.summary[member], full.summary[member]) << member;

    // The replay says how fast the run was played, and plays back as recorded.
    ASSERT_FALSE(half.replay.empty());
    EXPECT_NE(engine::readWholeFile(half.replay).value_or("").find("\"gameSpeed\":50"), std::string::npos);
    GameRun back = runGame({"--headless", "--replay", half.replay});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(back.summary["replay"]["matched"], true);
    EXPECT_EQ(back.summary["gameSpeed"], 50);
}

TEST(PracticeSpeed, ARankedRunKeepsTheUsualSpeedWhateverTheSetting) {
    const Played normal = play(50, false, 60);
    EXPECT_FLOAT_EQ(normal.clockSpeed, 1);
    EXPECT_EQ(normal.summary["gameSpeed"], 100);
    // A stage practice, which is not ranked either, takes the setting as a custom game does.
    const Played practice = play(50, false, 60, true);
    EXPECT_FLOAT_EQ(practice.clockSpeed, 0.5f);
    EXPECT_EQ(practice.summary["gameSpeed"], 50);
}
