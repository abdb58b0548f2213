// The game's seven loops as authored in content/sound/music.json: the title's and one per stage
// index, each 60 to 90 seconds, the tempo rising from the title's 120 to the void's 160.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/io/files.h"

namespace {

const char* const kLoops[] = {"title", "stage1", "stage2", "stage3", "stage4", "stage5", "stage6"};

engine::Json MusicRecipes() {
    const std::string file = std::string(QV_SOURCE_CONTENT_DIR) + "/sound/music.json";
    const std::optional<std::string> text = engine::readWholeFile(file);
    EXPECT_TRUE(text) << file;
    return text ? engine::parseContentJson(*text, file).at("music") : engine::Json::object();
}

TEST(MusicContent, SevenLoopsOfAMinuteOrMoreWithTheTempoRisingStageByStage) {
    const engine::Json music = MusicRecipes();
    engine::AudioLibrary library;
    library.addRecipes({{"music", music}});
    float bpm = 0;
    for (const char* id : kLoops) {
        SCOPED_TRACE(id);
        const engine::MusicTrack* track = library.findMusic(id);
        ASSERT_NE(track, nullptr);
        EXPECT_GE(track->seconds(), 60);
        EXPECT_LE(track->seconds(), 90);
        const float tempo = music.at(id).value("bpm", 120.0f);
        EXPECT_GE(tempo, bpm) << "no slower than the loop before";
        bpm = tempo;
    }
    EXPECT_EQ(music.at("title").value("bpm", 0.0f), 120);
    EXPECT_EQ(music.at("stage6").value("bpm", 0.0f), 160);
}

}  // namespace
