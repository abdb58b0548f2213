// The keyboard's keys as the player binds them in Controls.json: the program plays with them,
// the keys they replaced do nothing, and a run's replay plays back the same on a machine whose
// keys are the first ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/play/run_game.h"

namespace {

// A data folder whose Controls.json binds "up" to I and "special" to X.
std::string reboundFolder() {
    const std::string data = freshDataDir();
    std::ofstream(data + "/Controls.json") << R"({"keyboard": {"up": ["I"], "special": ["X"]}})";
    return data;
}

// Enter starts the stage; from frame 40 the "up" key is held for 30 frames and the "special"
// key pressed once.
GameRun play(const std::string& data, const std::string& up, const std::string& special) {
    const std::string input = data + "/keys.txt";
    std::ofstream(input) << "10 key_down Enter\n11 key_up Enter\n40 key_down " << up << "\n40 key_down "
                         << special << "\n41 key_up " << special << "\n70 key_up " << up << "\n";
    return runGame({"--headless", "--scene", "Main", "--frames", "80", "--data-dir", data, "--input", input});
}

}  // namespace

TEST(KeyboardKeys, ReboundKeysPlayAndTheKeysTheyReplacedDoNothing) {
    GameRun old = play(reboundFolder(), "W", "Z");
    ASSERT_EQ(old.exitCode, 0) << old.output;
    EXPECT_EQ(old.summary["state"], "Playing");
    EXPECT_FLOAT_EQ(old.summary["ship"]["y"].get<float>(), -7.0f) << old.summary.dump();
    EXPECT_EQ(old.summary["sp"]["stock"], 3);

    const std::string data = reboundFolder();
    GameRun rebound = play(data, "I", "X");
    ASSERT_EQ(rebound.exitCode, 0) << rebound.output;
    EXPECT_GT(rebound.summary["ship"]["y"].get<float>(), -5.0f) << rebound.summary.dump();
    EXPECT_EQ(rebound.summary["sp"]["stock"], 2);
    // An action the file leaves out keeps its first keys.
    GameRun down = play(reboundFolder(), "Down", "X");
    EXPECT_LT(down.summary["ship"]["y"].get<float>(), -8.0f) << down.summary.dump();

    // The rebound run's replay holds its keys: on a folder without the file it plays the same.
    std::vector<std::filesystem::path> replays;
    for (const auto& e : std::filesystem::directory_iterator(data + "/replays")) replays.push_back(e.path());
    ASSERT_EQ(replays.size(), 1u);
    GameRun back = runGame({"--headless", "--replay", replays[0].string(), "--data-dir", freshDataDir()});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(back.summary["replay"]["matched"], true);
    EXPECT_EQ(back.summary["ship"], rebound.summary["ship"]);
    EXPECT_EQ(back.summary["sp"], rebound.summary["sp"]);
}
