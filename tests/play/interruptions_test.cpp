// Play pauses, as the pause input does, when the window goes to the background or is
// minimised, or when the gamepad in use is unplugged; the start screen and the title are left
// alone, and the replay of a run paused so plays back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/play/run_game.h"

namespace {

// Takes the Main scene from its start screen into play. Cases put earlier events before it and
// later ones after it, which keeps the script in frame order.
const std::string kStart = "30 key_down Space\n31 key_up Space\n";

std::string writeScript(const std::string& dir, const std::string& text) {
    std::string path = dir + "/input.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game is started to read it.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Interruptions, PauseARunInPlayOnly) {
    struct Case {
        const char* what;
        std::string scene, script;
        int frames;
        // A JSON value rather than a string, so that the title, which reports no state, can be
        // expected as null.
        nlohmann::json state;
        // Frames 0 to 60 still count when the pause comes at frame 60, hence 61 / 60. Resuming at
        // frame 80 of 120 leaves out 20 frames, hence 100 / 60. Where nothing pauses, it is simply
        // frames / 60.
        double seconds;  // of scaled time
    };
    const Case cases[] = {
        {"focus lost in play", "Main", kStart + "60 focus_lost\n", 90, "Paused", 61 / 60.0},
        {"pad unplugged in play", "Main", "10 pad_connect\n" + kStart + "60 pad_disconnect\n", 90, "Paused",
         61 / 60.0},
        {"back and resumed by the pause input", "Main",
         kStart + "60 focus_lost\n70 focus_gained\n80 key_down Escape\n81 key_up Escape\n", 120, "Playing",
         100 / 60.0},
        {"focus lost on the start screen", "Main", "10 focus_lost\n", 60, "TapToStart", 1.0},
        {"no pad to unplug", "Main", kStart + "60 pad_disconnect\n", 90, "Playing", 1.5},
        {"focus lost on the title", "Title", "10 focus_lost\n", 60, nullptr, 1.0},
    };
    for (const Case& c : cases) {
        std::string dir = freshDataDir();
        GameRun run = runGame({"--headless", "--scene", c.scene, "--frames", std::to_string(c.frames),
                               "--input", writeScript(dir, c.script), "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_EQ(run.summary["scene"], c.scene) << c.what;
        EXPECT_EQ(run.summary["state"], c.state) << c.what;
        EXPECT_NEAR(run.summary["time"].get<double>(), c.seconds, 1e-3) << c.what;
    }
}

TEST(Interruptions, TheReplayOfARunPausedByFocusLossPlaysTheSame) {
    std::string dir = freshDataDir();
    GameRun played = runGame({"--headless", "--scene", "Main", "--frames", "90", "--input",
                              writeScript(dir, kStart + "60 focus_lost\n"), "--data-dir", dir});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    std::vector<std::string> replays;
    // The data folder was fresh, so the one file expected here can only come from the run above,
    // and the listing's order does not matter.
    for (const auto& e : std::filesystem::directory_iterator(dir + "/replays"))
        replays.push_back(e.path().string());
    ASSERT_EQ(replays.size(), 1u);

    // No scene, input or frame count is given: the replay brings its own.
    GameRun replayed = runGame({"--headless", "--replay", replays[0], "--data-dir", dir});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.summary["replay"]["matched"], true);
    EXPECT_EQ(replayed.summary["state"], "Paused");
    EXPECT_EQ(replayed.summary["hash"], played.summary["hash"]);
}

// A run cut short by closing the window, or by Ctrl+C or SIGTERM in the terminal, used to lose
// all of the scene's statistics; it counts its play time as a quit from the pause menu does.
TEST(Interruptions, ARunClosedMidwayCountsItsPlayTime) {
    const std::string program = std::string(QV_BINARY_DIR) + "/quorvane";
    for (const char* how : {"window", "SIGTERM"}) {
        SCOPED_TRACE(how);
        const std::string dir = freshDataDir();
        if (std::string(how) == "window") {
            GameRun run = runGame({"--headless", "--scene", "Main", "--input",
                                   writeScript(dir, kStart + "630 quit\n"), "--data-dir", dir});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.summary["frames"], 631);
        } else {
            // Stopped half a second after its first frame (its log says when), far into the
            // run: headless play runs much faster than time.
            GameRun run = runCommand(
                {"sh", "-c",
                 "\"$0\" --headless --scene Main --frames 100000000 --input \"$1\" --data-dir \"$2\" "
                 ">/dev/null & p=$!; n=0; until grep -q 'first frame' \"$2/last-run.log\" 2>/dev/null || "
                 "[ $n -ge 400 ]; do sleep 0.05; n=$((n+1)); done; sleep 0.5; kill -TERM $p; wait $p",
                 program, writeScript(dir, kStart), dir});
            ASSERT_EQ(run.exitCode, 0) << run.output;
        }
        std::ifstream file(dir + "/Save Data.json");
        nlohmann::json save = nlohmann::json::parse(file, nullptr, false);
        ASSERT_TRUE(save.is_object()) << how;
        const nlohmann::json& play = save["playData"];
        EXPECT_EQ(play["gamePlayedTimes"], 1);
        const nlohmann::json& time = play["playTime"];
        EXPECT_GE(time["hours"].get<int>() * 3600 + time["minutes"].get<int>() * 60 + time["seconds"].get<int>(),
                  std::string(how) == "window" ? 10 : 1);
    }
}
