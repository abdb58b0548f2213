// The game's sound effects as content makes them, every recipe in content/sound: each has a
// level and is rendered at it, none carries an offset, and the mix's order holds (the ship's
// shot under a kill, a kill under the loss of a ship or a boss).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "tests/game/game_content.h"

namespace {

class SoundMix : public ::testing::Test, protected GameContent {
protected:
    void SetUp() override {
        loadContent(world);
        for (const auto& file :
             std::filesystem::directory_iterator(std::string(QV_SOURCE_CONTENT_DIR) + "/sound")) {
            std::ifstream in(file.path());
            const engine::Json doc = engine::Json::parse(in, nullptr, true, true);
            if (doc.contains("sounds"))
                for (const auto& [id, recipe] : doc["sounds"].items()) recipes[id] = recipe;
        }
        ASSERT_FALSE(recipes.empty());
    }
    // The clip's samples as the mixer gets them (mono, so the left side).
    std::vector<float> samples(const std::string& id) {
        const engine::AudioClip* clip = clips.find(id);
        EXPECT_NE(clip, nullptr) << id;
        std::vector<float> out;
        for (std::size_t i = 0; clip && i < clip->frames(); ++i) out.push_back(clip->sample(i, 0));
        return out;
    }

    engine::World world;
    std::map<std::string, engine::Json> recipes;
};

}  // namespace

TEST_F(SoundMix, EveryEffectIsCentredAndAtItsLevel) {
    for (const auto& [id, recipe] : recipes) {
        SCOPED_TRACE(id);
        const std::vector<float> s = samples(id);
        ASSERT_FALSE(s.empty());
        double sum = 0;
        for (float v : s) sum += v;
        // Within the 16-bit clip's own rounding.
        EXPECT_LT(std::abs(sum / double(s.size())), 2e-5);
        ASSERT_TRUE(recipe.contains("level")) << "every effect needs a level to sit in the mix";
        EXPECT_NEAR(engine::loudness(s), recipe["level"].get<float>(), 0.1);
    }
}

TEST_F(SoundMix, AShotIsQuieterThanAKillAndAKillThanTheEndOfAShipOrABoss) {
    const float shot = engine::loudness(samples("shot")), kill = engine::loudness(samples("explosion_small")),
                end = engine::loudness(samples("explosion_large"));
    EXPECT_LT(shot + 6, kill);
    EXPECT_LT(kill + 3, end);
    // The shot fires many times a second: it stays well under the music, which plays at 0.6 of
    // the effects' volume at the same setting.
    const engine::MusicTrack* stage = clips.findMusic("stage1");
    ASSERT_NE(stage, nullptr);
    std::vector<float> music;
    const engine::AudioClip& loop = stage->wait();
    for (std::size_t i = 0; i < loop.frames(); ++i) music.push_back(loop.sample(i, 0) * 0.6f);
    double power = 0;
    for (float v : music) power += double(v) * v;
    const float musicLevel = float(10 * std::log10(power / double(music.size())));
    EXPECT_LT(shot, musicLevel - 10);
}
