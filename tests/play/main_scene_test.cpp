#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace {

std::string writeScript(const std::string& dir, const std::string& text) {
    std::string path = dir + "/input.txt";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(MainScene, SpaceStartsTheStageAndEscapePausesAndResumes) {
    std::string dir = freshDataDir();
    std::string script = writeScript(dir,
                                     "30 key_down Space\n31 key_up Space\n"
                                     "60 key_down Escape\n61 key_up Escape\n"
                                     "90 key_down Escape\n91 key_up Escape\n");
    struct Case {
        int frames;
        const char* state;
    };
    for (Case c : {Case{20, "TapToStart"}, Case{45, "Playing"}, Case{75, "Paused"}, Case{120, "Playing"}}) {
        GameRun run = runGame({"--headless", "--scene", "Main", "--frames", std::to_string(c.frames),
                               "--input", script, "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const nlohmann::json& s = run.summary;
        EXPECT_EQ(s["scene"], "Main");
        EXPECT_EQ(s["state"], c.state) << c.frames;
        EXPECT_EQ(s["mode"], "Normal");
        EXPECT_EQ(s["stageIndex"], 0);
        EXPECT_EQ(s["loop"], 0);
        EXPECT_EQ(s["score"], 0);
        EXPECT_EQ(s["multiplier"], 1.0);
        EXPECT_EQ(s["seed"], 0);  // the title has not asked for a fresh seed
        EXPECT_EQ(s["stock"], 2);
        // The ship shows from the start input on, at its revival place.
        EXPECT_EQ(s["ship"]["active"], c.frames > 30) << c.frames;
        EXPECT_EQ(s["ship"]["x"], 0.0);
        EXPECT_EQ(s["ship"]["y"], -7.0);
    }
    // Paused between frames 61 and 91: scaled time stood still for those 30 frames.
    GameRun run =
        runGame({"--headless", "--scene", "Main", "--frames", "120", "--input", script, "--data-dir", dir});
    EXPECT_NEAR(run.summary["time"].get<double>(), 90 / 60.0, 1e-3);
}

TEST(MainScene, SaveFileIsReadNotRewrittenAndAnUnreadableOneIsKeptAside) {
    std::string dir = freshDataDir();
    engine::DataFolder folder(dir);
    const std::string saved = R"({"playData":{"gamePlayedTimes":3},"isFirstPlay":false})";
    ASSERT_TRUE(folder.write("Save Data.json", saved));
    GameRun run = runGame({"--headless", "--scene", "Main", "--frames", "30", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(folder.read("Save Data.json"), saved);  // nothing saves before a clear or a game over

    ASSERT_TRUE(folder.write("Save Data.json", "{\"playData\":{"));
    run = runGame({"--headless", "--scene", "Main", "--frames", "30", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(folder.exists("Save Data.json"));
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.starts_with("Save Data.corrupt-")) {
            ++kept;
            EXPECT_EQ(folder.read(name), "{\"playData\":{");
        }
    }
    EXPECT_EQ(kept, 1);
    EXPECT_NE(run.output.find("kept as \"Save Data.corrupt-"), std::string::npos) << run.output;
}

TEST(MainScene, TheShipFliesAndFiresAndItsShotsLeaveAtTheTop) {
    std::string dir = freshDataDir();
    // Start, then hold fire and fly left for one second, then fire on for two more.
    std::string script = writeScript(
        dir, "30 key_down Space\n31 key_up Space\n40 key_down Space\n60 key_down Left\n120 key_up Left\n");
    GameRun run =
        runGame({"--headless", "--scene", "Main", "--frames", "240", "--input", script, "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["state"], "Playing");
    EXPECT_EQ(s["ship"]["active"], true);
    EXPECT_NEAR(s["ship"]["x"].get<double>(), -5.2, 1e-4);  // held against the left edge
    EXPECT_EQ(s["ship"]["y"], -7.0);
    // Shots cross the 17 units above the ship in about a third of a second and are removed
    // as they leave the view: a few dozen fly, not the three seconds' worth they would be.
    EXPECT_GT(s["bullets"].get<int>(), 10);
    EXPECT_LT(s["bullets"].get<int>(), 60);
}

// On the keys the ship crosses the field in about a second and a half (7.5 units a second);
// slow movement takes three times as long.
TEST(MainScene, OnTheKeysTheShipCrossesTheFieldInAboutASecondAndAHalf) {
    struct Case {
        const char* keys;  // held from frame 100 on, after two seconds against the left edge
        int frames;        // held this long
        double x;          // where the ship is then
    } cases[] = {
        {"Right", 60, -5.2 + 7.5},
        {"Right", 90, 5.2},  // 10.4 units of room: across in 1.4 s
        {"Right LeftShift", 60, -5.2 + 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string dir = freshDataDir();
        std::string script = "30 key_down Space\n31 key_up Space\n32 key_down Left\n99 key_up Left\n";
        for (std::string key : {std::string("Right"), std::string("LeftShift")})
            if (std::string(c.keys).find(key) != std::string::npos) script += "100 key_down " + key + "\n";
        GameRun run = runGame({"--headless", "--scene", "Main", "--frames", std::to_string(100 + c.frames),
                               "--input", writeScript(dir, script), "--data-dir", dir});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NEAR(run.summary["ship"]["x"].get<double>(), c.x, 0.2);  // a physics step either way
    }
}
