// The title as a player meets it, headless with scripted keys: from the first start to a run
// and back, and every main panel drawn with its captions in both languages.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "game/persistence/save_data_json.h"
#include "tests/play/run_game.h"

namespace {

// Each key pressed in its frame (and released in the next); returns the script's path.
std::string keyScript(const std::string& dir, const std::vector<std::pair<int, std::string>>& presses) {
    std::string path = dir + "/keys.txt";
    std::ofstream out(path);
    for (const auto& [frame, key] : presses)
        out << frame << " key_down " << key << "\n" << frame + 1 << " key_up " << key << "\n";
    return path;
}

// Keys pressed 20 frames apart from frame 20 on.
std::string keyScript(const std::string& dir, const std::vector<std::string>& keys) {
    std::vector<std::pair<int, std::string>> presses;
    for (size_t i = 0; i < keys.size(); ++i) presses.emplace_back(20 + 20 * static_cast<int>(i), keys[i]);
    return keyScript(dir, presses);
}

bool hasText(const nlohmann::json& summary, const std::string& text) {
    for (const auto& t : summary["texts"])
        if (t == text) return true;
    return false;
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Png readPng(const std::string& path) {
    Png png;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(path.c_str(), &png.width, &png.height, &channels, 3), stbi_image_free);
    if (data) png.rgb.assign(data.get(), data.get() + size_t(png.width) * png.height * 3);
    return png;
}

// Pixels of the headings' and the logo's yellow in the top sixth of the picture.
int headingInk(const Png& png) {
    int ink = 0;
    for (int y = 0; y < png.height / 6; ++y)
        for (int x = 0; x < png.width; ++x) {
            const unsigned char* p = &png.rgb[(size_t(y) * png.width + x) * 3];
            if (p[0] > 200 && p[1] > 170 && p[2] < 150) ++ink;
        }
    return ink;
}

}  // namespace

TEST(TitlePlay, FromTheFirstStartToARunAndBackByKeysAlone) {
    std::string dir = freshDataDir();
    // Touch screen, Start, Normal, take off with the first ship (the screen covers for a
    // second); the stage; pause, down to the title and yes; the result, and back to Home.
    std::string script = keyScript(dir, {{20, "Enter"},
                                         {40, "Enter"},
                                         {60, "Enter"},
                                         {80, "Enter"},
                                         {170, "Space"},
                                         {200, "Escape"},
                                         {220, "Down"},
                                         {240, "Down"},
                                         {260, "Enter"},
                                         {280, "Enter"},
                                         {400, "Escape"}});
    struct Step {
        int frames;
        const char* scene;
        const char* shows;
    };
    const Step steps[] = {
        {160, "Main", "Press Space or tap to start"},
        {270, "Main", "Are you sure?"},
        {380, "Title", "Result"},
        {420, "Title", "Custom game"},
    };
    // Each stop of the way is a run of its own, run side by side.
    std::vector<std::future<GameRun>> runs;
    for (const Step& s : steps)
        runs.push_back(std::async(std::launch::async, [&, s] {
            return runGame({"--headless", "--frames", std::to_string(s.frames), "--input", script,
                            "--data-dir", dir + "/" + std::to_string(s.frames)});
        }));
    GameRun end;
    for (size_t i = 0; i < runs.size(); ++i) {
        GameRun run = runs[i].get();
        SCOPED_TRACE(steps[i].frames);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.summary["scene"], steps[i].scene);
        EXPECT_TRUE(hasText(run.summary, steps[i].shows)) << run.summary["texts"].dump();
        end = std::move(run);
    }
    EXPECT_EQ(end.summary["menu"], "Home");
    engine::DataFolder folder(dir + "/420");
    std::optional<game::SaveData> save = game::SaveDataFromJson(folder.read("Save Data.json").value_or(""));
    ASSERT_TRUE(save);
    // Left by the pause menu: the run counts as played, with its second of play, and has no
    // ranking entry; every list holds its three placeholders from the first start.
    game::PlayData played;
    played.gamePlayedTimes = 1;
    played.playTime.seconds = 1;
    EXPECT_EQ(save->playData, played);
    for (const auto* list :
         {&save->rankingDataList_normal, &save->rankingDataList_hard, &save->rankingDataList_endless})
        EXPECT_EQ(*list, std::vector<game::RankingData>(3));
    EXPECT_FALSE(save->isFirstPlay);
    // A run given up posts nothing to the games service.
    nlohmann::json services = nlohmann::json::parse(folder.read("Services.json").value_or("null"));
    EXPECT_TRUE(services["leaderboards"]["leaderboard_normal"].empty()) << services.dump();
}

TEST(TitlePlay, ARunThatEndsInAGameOverIsResultStatisticsAndRanking) {
    std::string dir = freshDataDir();
    // A run of the main scene on a chosen seed (Start would draw a fresh one): the ship waits
    // under the enemies' fire until its stock is spent; the result follows the game over's
    // fade, and Escape goes Home.
    std::string script = keyScript(dir, {{20, "Space"}, {3300, "Escape"}});
    auto run = [&](int frames) {
        return std::async(std::launch::async, [&, frames] {
            return runGame({"--headless", "--scene", "Main", "--seed", "424242", "--frames",
                            std::to_string(frames), "--input", script, "--data-dir",
                            dir + "/" + std::to_string(frames)});
        });
    };
    std::future<GameRun> atResult = run(3200), atHome = run(3400);
    GameRun result = atResult.get();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(result.summary["menu"], "Result") << result.summary.dump();
    int64_t score = result.summary["score"].get<int64_t>();
    EXPECT_GT(score, 0);
    EXPECT_TRUE(hasText(result.summary, "Seed 424242"));

    GameRun home = atHome.get();
    ASSERT_EQ(home.exitCode, 0) << home.output;
    EXPECT_EQ(home.summary["menu"], "Home");
    engine::DataFolder folder(dir + "/3400");
    std::optional<game::SaveData> save = game::SaveDataFromJson(folder.read("Save Data.json").value_or(""));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->playData.gamePlayedTimes, 1);
    EXPECT_EQ(save->playData.gameClearedTimes, 0);
    EXPECT_GT(save->playData.playTime.seconds + save->playData.playTime.minutes * 60, 10);
    ASSERT_EQ(save->rankingDataList_normal.size(), 3u);
    EXPECT_EQ(save->rankingDataList_normal[0].score, score);
    EXPECT_EQ(save->rankingDataList_normal[0].seed, 424242);
    EXPECT_EQ(save->rankingDataList_normal[0].playerType, 0);
    EXPECT_EQ(save->rankingDataList_normal[1], game::RankingData());
    EXPECT_EQ(save->rankingDataList_hard, std::vector<game::RankingData>(3));
    // Not cleared and short of stage 4: no ship is unlocked.
    EXPECT_EQ(save->ships, (std::array<bool, 7>{true, false, false, false, false, false, false}));
    nlohmann::json services = nlohmann::json::parse(folder.read("Services.json").value_or("null"));
    ASSERT_EQ(services["leaderboards"]["leaderboard_normal"].size(), 1u);
    EXPECT_EQ(services["leaderboards"]["leaderboard_normal"][0]["score"], score);
}

namespace {

// A panel, the keys that reach it from the first start, and captions it shows in each language.
struct Panel {
    const char* menu;
    std::vector<std::string> keys;
    std::vector<std::string> english, japanese;
};
const Panel kPanels[] = {
    {"Home",
     {"Enter"},
     {"Start", "Custom game", "Quit", "Home"},
     {"スタート", "カスタムゲーム", "終了", "ホーム"}},
    {"Help", {"Enter", "Right"}, {"Help", "How to play", "Tips"}, {"ヘルプ", "遊び方", "ヒント"}},
    {"Settings", {"Enter", "Right", "Right"}, {"Settings", "Music", "Bloom"}, {"設定", "音楽", "ブルーム"}},
    // Settings opens on its first slider, where right sets the music: down to Bloom, a button.
    {"RankingSelect",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right"},
     {"Rankings", "Leaderboards"},
     {"ランキング", "リーダーボード"}},
    {"Information",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right", "Right"},
     {"Information", "Credits"},
     {"情報", "クレジット"}},
    {"ModeSelect", {"Enter", "Enter"}, {"Choose a mode", "Endless"}, {"モードを選択", "エンドレス"}},
    {"PlayerSelect", {"Enter", "Enter", "Enter"}, {"Choose your ship", "Type-A"}, {"機体を選択", "Type-A"}},
    {"CustomGame", {"Enter", "Down", "Enter"}, {"Custom game", "Seed"}, {"カスタムゲーム", "シード"}},
    {"HowToPlay", {"Enter", "Right", "Enter"}, {"How to play", "1/8"}, {"遊び方", "1/8"}},
    {"Tips", {"Enter", "Right", "Down", "Enter"}, {"Tips", "Graze"}, {"ヒント", "かすり"}},
    {"Collection",
     {"Enter", "Right", "Down", "Down", "Enter"},
     {"Collection", "???"},
     {"コレクション", "???"}},
    {"Ranking",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right", "Enter"},
     {"Best runs", "1st", "---"},
     {"ベストスコア", "1位", "---"}},
    {"Statistics",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right", "Right", "Enter"},
     {"Statistics", "0h00m00s\n0\n0\n0\n0\n0\n0\n"},
     {"統計", "0h00m00s\n0\n0\n0\n0\n0\n0\n"}},
    {"Credits",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right", "Right", "Down", "Enter"},
     {"Credits", "Back"},
     {"クレジット", "戻る"}},
    {"Replays",
     {"Enter", "Right", "Right", "Down", "Down", "Down", "Right", "Right", "Down", "Down", "Enter"},
     {"Replays", "No replays yet"},
     {"リプレイ", "リプレイはまだありません"}},
    {"Practice",
     {"Enter", "Enter", "Down", "Down", "Down", "Enter"},
     {"Stage practice", "Stage 1", "Normal", "Starts with the ship's own guns"},
     {"ステージ練習", "ステージ1", "Normal", "初期装備で開始"}},
};

// Test names and failures name the panel by its menu.
void PrintTo(const Panel& p, std::ostream* os) {
    *os << p.menu;
}

class PanelCaptions : public ::testing::TestWithParam<Panel> {};

}  // namespace

TEST_P(PanelCaptions, ShowAndAreDrawnInBothLanguages) {
    const Panel& p = GetParam();
    SCOPED_TRACE(p.menu);
    std::vector<Png> shots;
    for (game::Language language : {game::Language::English, game::Language::Japanese}) {
        std::string dir = freshDataDir();
        game::SaveData save;
        save.isFirstPlay = false;
        save.gameSettings.language = language;
        ASSERT_TRUE(engine::DataFolder(dir).write("Save Data.json", game::SaveDataToJson(save)));
        std::string shot = dir + "/panel.png";
        int frames = 20 * static_cast<int>(p.keys.size()) + 30;
        GameRun run = runGame({"--headless", "--frames", std::to_string(frames), "--input",
                               keyScript(dir, p.keys), "--data-dir", dir, "--screenshot", shot});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.summary["menu"], p.menu);
        for (const std::string& caption : language == game::Language::English ? p.english : p.japanese)
            EXPECT_TRUE(hasText(run.summary, caption)) << caption << " in " << run.summary["texts"].dump();
        Png png = readPng(shot);
        ASSERT_EQ(png.width, 540);
        ASSERT_EQ(png.height, 960);
        EXPECT_GT(headingInk(png), 150);
        shots.push_back(std::move(png));
    }
    EXPECT_NE(shots[0].rgb, shots[1].rgb);  // the captions were drawn, each in its language
}

INSTANTIATE_TEST_SUITE_P(TitlePlay, PanelCaptions, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<Panel>& info) {
                             return std::string(info.param.menu);
                         });

// The start screen and Home never stand still: between two moments of waiting the stars above
// the logo, the ship and the prompt have all moved.
TEST(TitlePlay, TheTitleMovesWhileItWaits) {
    std::string dir = freshDataDir();
    std::string home = keyScript(dir, {{20, "Enter"}});
    struct Band {
        const char* what;
        int top, bottom;  // rows of the 540 x 960 picture
    };
    const std::vector<Band> bands[] = {{{"stars", 0, 170}, {"ship", 370, 560}, {"prompt", 665, 715}},
                                       {{"stars", 0, 40}, {"ship", 235, 345}}};
    for (int opened : {0, 1}) {
        std::vector<Png> shots;
        for (int frames : {40, 118}) {
            std::vector<std::string> args{"--headless",
                                          "--frames",
                                          std::to_string(frames),
                                          "--screenshot",
                                          dir + "/shot.png",
                                          "--data-dir",
                                          dir + "/" + std::to_string(frames)};
            if (opened) args.insert(args.end(), {"--input", home});
            GameRun run = runGame(args);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.summary["menu"], opened ? "Home" : "TouchScreen");
            shots.push_back(readPng(dir + "/shot.png"));
            ASSERT_EQ(shots.back().width, 540);
        }
        for (const Band& band : bands[opened]) {
            int changed = 0;
            for (size_t i = size_t(band.top) * 540 * 3; i < size_t(band.bottom) * 540 * 3; ++i)
                changed += shots[0].rgb[i] != shots[1].rgb[i];
            EXPECT_GT(changed, 100) << band.what << (opened ? " on Home" : " on the start screen");
        }
    }
}
