// Bad recipes are reported with the recipe id and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {
namespace {

using nlohmann::json;

// Only std::runtime_error counts as a reported error. The JSON library's own exceptions do not
// derive from it, so one that leaves a reader unconverted also escapes this function and fails the
// test. When nothing is thrown, the text returned matches no expected message, so the comparison
// fails and prints it.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Recipes, BadSoundFieldNamesRecipeAndField) {
    struct Case {
        json recipe;
        std::string field;
    };
    // The rows cover values out of range, an unknown wave, a misspelt key, a wrong type and a
    // clash between two fields. In the clash the error has to name volume, not level.
    const Case cases[] = {
        {{{"envelope", {{"attack", -1}}}}, "envelope.attack"},
        {{{"wave", "sqare"}}, "wave"},
        {{{"volumn", 0.5}}, "volumn"},
        {{{"volume", "loud"}}, "volume"},
        {{{"volume", 1.5}}, "volume"},
        {{{"frequency", "H4"}}, "frequency"},
        {{{"vibrato", {{"speed", 3}}}}, "vibrato.speed"},
        {{{"seed", -2}}, "seed"},
        {{{"duration", 1e300}}, "duration"},  // past a float's range
        {{{"level", 3}}, "level"},
        {{{"level", -20}, {"volume", 0.3}}, "volume"},  // two answers to how loud
    };
    for (const Case& c : cases) {
        const std::string message = errorOf([&] { readSoundRecipe("boom", c.recipe); });
        // rfind with position 0 can match only at the start, so it gives 0 when the message begins
        // with the prefix and npos otherwise. The colon after the field is part of the prefix: a
        // report on "envelope" alone would not satisfy the "envelope.attack" row.
        EXPECT_EQ(message.rfind("sound 'boom': " + c.field + ": ", 0), 0u) << message;
    }
}

// A level its peaks cannot reach unclipped is refused when the effect is made, at load.
TEST(Recipes, ALevelThatWouldClipIsRefused) {
    // A square wave under a flat envelope stays at full height throughout, so its peak is no
    // higher than its average and a level of -1 can be reached without clipping.
    const json square = {{"wave", "square"},
                         {"duration", 0.2},
                         {"level", -1},
                         {"envelope", {{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}}}};
    EXPECT_NEAR(loudness(renderSound(readSoundRecipe("boom", square))), -1, 0.05);
    // The 0.01 s decay leaves nearly all of the 0.2 s at 0.05 of the peak. Raising that quiet
    // average to level 0 would push the loud start past full scale.
    const json spiky = {{"wave", "noise"},
                        {"frequency", 20},
                        {"duration", 0.2},
                        {"level", 0},
                        {"envelope", {{"attack", 0}, {"decay", 0.01}, {"sustain", 0.05}}}};
    EXPECT_EQ(errorOf([&] { renderSound(readSoundRecipe("boom", spiky)); }).rfind("sound 'boom': level: ", 0),
              0u);
}

TEST(Recipes, BadMusicFieldNamesRecipeAndField) {
    // The baseline has to load, or a row below could fail for a reason of its own. Both patterns
    // have four steps, so the row that cuts the lead to "C4 - E4" leaves three against the drums'
    // four.
    const json good = json::parse(R"({
        "instruments": {"lead": {"wave": "saw"}, "kick": {"wave": "sine", "frequency": 60}},
        "drums": {"k": "kick"},
        "channels": [{"name": "lead", "instrument": "lead"}, {"name": "drums"}],
        "patterns": {"A": {"lead": "C4 - E4 .", "drums": "k . k ."}},
        "order": ["A"]
    })");
    ASSERT_NO_THROW(readMusicRecipe("title", good));
    struct Case {
        // Where the good recipe is changed. The error spells the same place in its own way:
        // "/channels/0/instrument" is reported as "channels[0].instrument".
        const char* pointer;
        json value;
        std::string field;
    };
    const Case cases[] = {
        {"/patterns/A/lead", "C4 - H4 .", "patterns.A.lead"},
        {"/patterns/A/lead", "- C4 . .", "patterns.A.lead"},
        {"/patterns/A/lead", "C4 - E4", "patterns.A.lead"},
        {"/patterns/A/drums", "k . C4 .", "patterns.A.drums"},
        {"/patterns/A/bass", "C2 . . .", "patterns.A.bass"},
        {"/order/0", "B", "order[0]"},
        {"/channels/0/instrument", "piano", "channels[0].instrument"},
        {"/instruments/lead/envelope", {{"sustain", 2}}, "instruments.lead.envelope.sustain"},
        {"/drums/k", "snare", "drums.k"},
        {"/bpm", 0, "bpm"},
    };
    for (const Case& c : cases) {
        // A fresh copy per row keeps one fault out of the next. Assigning through a pointer
        // creates a key that is not there, which is how the bass line, the envelope and bpm get
        // in.
        json recipe = good;
        recipe[json::json_pointer(c.pointer)] = c.value;
        const std::string message = errorOf([&] { readMusicRecipe("title", recipe); });
        EXPECT_EQ(message.rfind("music 'title': " + c.field + ": ", 0), 0u) << c.pointer << ": " << message;
    }
}

TEST(Recipes, LibraryFindsClipsByIdAndRefusesDuplicates) {
    AudioLibrary library;
    const auto added = library.addRecipes(
        json::parse(R"({"sounds": {"coin": {"duration": 0.05}, "shot": {"wave": "noise"}}})"));
    EXPECT_EQ(added.sounds.size(), 2u);
    ASSERT_NE(library.find("coin"), nullptr);
    EXPECT_EQ(library.find("coin")->id(), "coin");
    // A clip outlasts its duration by the release, here the default one because the recipe gives
    // no envelope.
    EXPECT_NEAR(library.find("coin")->seconds(), 0.05f + Envelope{}.release, 1e-4f);
    EXPECT_EQ(library.find("boom"), nullptr);
    // The second call goes to the same library, so an id must be unique across calls and not just
    // within one document.
    EXPECT_EQ(errorOf([&] { library.addRecipes(json::parse(R"({"sounds": {"coin": {}}})")); }),
              "sound 'coin': id already defined");
}

// The game's own recipe files: every effect the game plays, and music long enough to loop.
TEST(Recipes, GameContentHasEveryEffectAndItsMusic) {
    AudioLibrary library;
    for (const char* name : {"effects.json", "music.json"}) {
        std::ifstream in(std::string(QV_SOURCE_CONTENT_DIR) + "/sound/" + name);
        std::stringstream text;
        text << in.rdbuf();
        // The last two arguments make the parser throw on errors and skip comments. A file that
        // could not be opened gives empty text, which does not parse, so the assertion fails with
        // that file's name.
        ASSERT_NO_THROW(library.addRecipes(json::parse(text.str(), nullptr, true, true))) << name;
    }
    for (const char* id : {"explosion_small", "explosion_large", "shot", "coin", "graze", "power_up",
                           "menu_move", "menu_decide", "cancel", "damage", "boss_alarm"}) {
        const AudioClip* clip = library.find(id);
        ASSERT_NE(clip, nullptr) << id;
        EXPECT_GT(clip->seconds(), 0.02f) << id;
    }
    // Seven loops, read at load and not yet synthesised: the title's and one per stage index.
    for (const char* id : {"title", "stage1", "stage2", "stage3", "stage4", "stage5", "stage6"}) {
        const MusicTrack* track = library.findMusic(id);
        ASSERT_NE(track, nullptr) << id;
        // The length comes from the recipe alone: seconds() has to answer while clip() is still
        // null.
        EXPECT_EQ(track->clip(), nullptr) << id;
        EXPECT_GE(track->seconds(), 60.0f) << id;
        EXPECT_LE(track->seconds(), 90.0f) << id;
    }
}

}  // namespace
}  // namespace engine
