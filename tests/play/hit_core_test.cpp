// The ship's hit core on screen: drawn while the slow input is held, and always with the
// setting, read from the pixels of a screenshot around the ship's centre; the setting changes
// nothing of play.
#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/io/files.h"
#include "tests/play/run_game.h"

namespace {

struct Shot {
    std::string hash;
    bool ring = false;  // the hit core's dark ring all round the ship's centre
};

// Starts the stage, holds the slow input or not, and takes a 1080 x 1920 picture after a
// second and a half with the ship at rest at (0, -7): 96 pixels a unit, its centre at
// (540, 1632).
Shot shoot(bool slow, bool alwaysShown) {
    const std::string dir = freshDataDir();
    engine::DataFolder(dir).write("Save Data.json",
                                  std::string(R"({"isFirstPlay":false,"gameSettings":{"alwaysShowHitbox":)") +
                                      (alwaysShown ? "true" : "false") + "}}");
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << "30 key_down Space\n31 key_up Space\n"
                          << (slow ? "60 key_down LeftShift\n" : "");
    const std::string picture = dir + "/shot.png";
    GameRun run = runGame({"--headless", "--scene", "Main", "--frames", "120", "--input", script,
                           "--data-dir", dir, "--window", "1080x1920", "--screenshot", picture});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Shot shot;
    shot.hash = run.summary["hash"].get<std::string>();
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb(stbi_load(picture.c_str(), &w, &h, &channels, 3),
                                                        stbi_image_free);
    EXPECT_TRUE(rgb && w == 1080 && h == 1920) << picture;
    if (!rgb || w != 1080 || h != 1920) return shot;
    auto dark = [&](int x, int y) {
        const unsigned char* p = rgb.get() + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return p[0] < 70 && p[1] < 70 && p[2] < 70;
    };
    // The ring lies 7 to 12 pixels from the centre; the ship there is light blue and white.
    shot.ring = dark(550, 1632) && dark(530, 1632) && dark(540, 1622) && dark(540, 1642);
    return shot;
}

TEST(HitCore, ShowsWhileSlowAndAlwaysWithTheSettingWhichChangesNothingOfPlay) {
    const Shot plain = shoot(false, false), slow = shoot(true, false), setting = shoot(false, true);
    EXPECT_FALSE(plain.ring);
    EXPECT_TRUE(slow.ring);
    EXPECT_TRUE(setting.ring);
    EXPECT_EQ(setting.hash, plain.hash);
}

}  // namespace
