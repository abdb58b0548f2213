// The sandbox as the place to see every weapon: a ship and its power-ups from the command line,
// and the keys that grant the next power-up and switch ships.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/play/run_game.h"

namespace {

std::string writeScript(const std::string& dir, const std::string& text) {
    std::string path = dir + "/input.txt";
    // The unnamed stream closes here, so the script is on disk before the game starts.
    std::ofstream(path) << text;
    return path;
}

// Start, then hold fire.
constexpr const char* kFire = "30 key_down Space\n31 key_up Space\n40 key_down Space\n";

TEST(SandboxLoadout, TheCommandLineGivesTheShipAndItsPowerUpsInOrder) {
    std::string dir = freshDataDir();
    const std::vector<std::string> args = {"--headless",
                                           "--scene",
                                           "Sandbox",
                                           "--ship",
                                           "4",
                                           "--grant",
                                           "satellite,shot_laser,satellite,lightning",
                                           "--frames",
                                           "240",
                                           "--input",
                                           writeScript(dir, kFire),
                                           "--data-dir",
                                           dir};
    GameRun run = runGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    EXPECT_EQ(s["playerType"], 4);
    // The list keeps the order given and the repeated satellite, so it records each grant and not
    // a set of kinds.
    EXPECT_EQ(s["powerUps"], nlohmann::json({"satellite", "shot_laser", "satellite", "lightning"}));
    EXPECT_EQ(s["sp"]["type"], "Overdrive");
    EXPECT_EQ(s["sp"]["stock"], 3);
    EXPECT_TRUE(s["sp"]["gauge"].is_number());
    EXPECT_EQ(s["ship"]["active"], true) << "the ship object stays as it was";
    // Fire is pressed at frame 40 and not released in the script, so shots are still in the air at
    // frame 240.
    EXPECT_GT(s["bullets"].get<int>(), 0);
    // The same arguments, data folder included: whatever the first run left there must not change
    // the second.
    GameRun again = runGame(args);
    EXPECT_EQ(again.summary.dump(), s.dump()) << "the same loadout plays the same";
}

// The whole list is refused for one bad id, even though wide_shot before it is valid. The message
// has to name the bad id and also list the known ones in catalogue order.
TEST(SandboxLoadout, AnUnknownIdStopsTheProgramAndListsTheCatalogue) {
    GameRun run = runGame({"--headless", "--scene", "Sandbox", "--grant", "wide_shot,mega_laser", "--frames",
                           "1", "--data-dir", freshDataDir()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("mega_laser"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("wide_shot, shot_line, variable_shot"), std::string::npos) << run.output;
    // A lone comma holds no id at all and is refused the same way.
    EXPECT_EQ(runGame({"--headless", "--grant", ",", "--frames", "1"}).exitCode, 2);
}

TEST(SandboxLoadout, KeysGrantTheNextPowerUpAndSwitchTheShip) {
    std::string dir = freshDataDir();
    // kFire is a plain character pointer, so it is made a string before the rest is added. Each G
    // is released before the next one goes down, which makes two separate presses and so two
    // grants. N comes before Z, so the special fired is that of the ship switched to.
    std::string script = writeScript(dir, std::string(kFire) +
                                              "60 key_down G\n61 key_up G\n62 key_down G\n63 key_up G\n"
                                              "70 key_down N\n71 key_up N\n"
                                              "80 key_down Z\n81 key_up Z\n");
    // Three grants bring Wide Shot to its last level, so the first G has to move on to shot_line
    // and the second to variable_shot.
    GameRun run = runGame({"--headless", "--scene", "Sandbox", "--grant", "wide_shot,wide_shot,wide_shot",
                           "--frames", "120", "--input", script, "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.summary;
    // Wide Shot has no level left: the keys grant the catalogue's next ones.
    EXPECT_EQ(s["powerUps"],
              nlohmann::json({"wide_shot", "wide_shot", "wide_shot", "shot_line", "variable_shot"}));
    EXPECT_EQ(s["playerType"], 1);
    EXPECT_EQ(s["sp"]["type"], "HomingLaser");
    EXPECT_EQ(s["sp"]["stock"], 0) << "Z fired the whole stock";
}

// Pausing and then pressing fire and the special: nothing is fired, nothing is spent.
TEST(SandboxLoadout, FireAndTheSpecialPressedWhilePausedDoNothing) {
    std::string dir = freshDataDir();
    // Escape is pressed once, at frame 60, so the game is still paused when the run ends at frame
    // 100. Fire and Z are both pressed and released inside that pause.
    std::string script = writeScript(dir,
                                     "30 key_down Space\n31 key_up Space\n"
                                     "60 key_down Escape\n61 key_up Escape\n"
                                     "70 key_down Space\n75 key_up Space\n80 key_down Z\n81 key_up Z\n");
    GameRun run =
        runGame({"--headless", "--scene", "Main", "--frames", "100", "--input", script, "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["state"], "Paused");
    EXPECT_EQ(run.summary["bullets"], 0);
    // In the test above a Z press in play brought the stock down to 0; here it stays at 3.
    EXPECT_EQ(run.summary["sp"]["stock"], 3);
}

}  // namespace
