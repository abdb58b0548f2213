// The settings' online page, played as a player does: Settings, up to "Online leaderboard",
// type the address and the name, back, Home (which saves). What can be used is kept in the save
// file; an address the game will not send to is not, and the page says why.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/files.h"
#include "game/persistence/save_data_json.h"
#include "tests/play/run_game.h"

namespace {

struct Typed {
    std::string address, name;
    std::string keptAddress, keptName;
    std::string status;  // a piece of the page's status line
};

TEST(OnlineSettingsPage, KeepsWhatCanBeUsedAndSaysWhyNotOtherwise) {
    for (const Typed& t : std::vector<Typed>{
             {"http://127.0.0.1:8642", "Ann \xe3\x82\xb9", "http://127.0.0.1:8642", "Ann \xe3\x82\xb9",
              "as Ann"},
             {"https://scores.example.org/q", "Bo", "https://scores.example.org/q", "Bo", "as Bo"},
             {"http://scores.example.org", "Bo", "", "Bo", "cannot be used"},
             {"https://scores.example.org", "seventeen letters", "https://scores.example.org",
              "seventeen letter", "as seventeen letter"},  // the field takes 16
         }) {
        SCOPED_TRACE(t.address);
        const std::string data = freshDataDir();
        const std::string script = data + "/typing.input";
        std::ofstream(script) << "30 key_down Enter\n31 key_up Enter\n"    // the touch screen
                                 "70 key_down Right\n71 key_up Right\n"    // Help
                                 "100 key_down Right\n101 key_up Right\n"  // Settings
                                 "130 key_down Up\n131 key_up Up\n"        // Online leaderboard
                                 "160 key_down Enter\n161 key_up Enter\n"  // opens it, on the address
                                 "200 text \""
                              << t.address
                              << "\"\n"
                                 "220 key_down Down\n221 key_up Down\n"  // the name
                                 "250 text \""
                              << t.name << "\"\n";
        GameRun page = runGame({"--headless", "--frames", "260", "--data-dir", data, "--input", script});
        ASSERT_EQ(page.exitCode, 0) << page.output;
        const std::string texts = page.summary["texts"].dump();
        EXPECT_NE(texts.find(t.status), std::string::npos) << texts;

        std::ofstream(script, std::ios::app) << "270 key_down Down\n271 key_up Down\n"  // Back
                                                "280 key_down Enter\n281 key_up Enter\n"
                                                "300 key_down Left\n301 key_up Left\n"   // Help
                                                "320 key_down Left\n321 key_up Left\n";  // Home saves
        std::filesystem::remove_all(data + "/Save Data.json");
        GameRun home = runGame({"--headless", "--frames", "360", "--data-dir", data, "--input", script});
        ASSERT_EQ(home.summary.value("menu", ""), "Home") << home.output;
        std::optional<game::SaveData> save =
            game::SaveDataFromJson(engine::DataFolder(data).read("Save Data.json").value_or(""));
        ASSERT_TRUE(save);
        EXPECT_EQ(save->onlineSettings.address, t.keptAddress);
        EXPECT_EQ(save->onlineSettings.playerName, t.keptName);
        std::filesystem::remove_all(data);
    }
}

}  // namespace
