// The synthesiser's waveforms, envelopes, pitch and determinism, measured on rendered samples.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"

namespace engine {
namespace {

// A tone at constant level: no attack, decay or release and full sustain. The samples then last
// exactly the held time and their peak is the volume, so the tests can measure the bare waveform.
Tone flatTone(Waveform wave, float volume = 1) {
    Tone t;
    t.wave = wave;
    t.volume = volume;
    t.envelope = {.attack = 0, .decay = 0, .sustain = 1, .release = 0};
    return t;
}

// Root mean square of the samples. The 0.0 start value makes the sum run in double; a float sum
// over 44100 squares would lose precision. The list must not be empty, since the size is the
// divisor.
float rms(const std::vector<float>& s) {
    return std::sqrt(std::inner_product(s.begin(), s.end(), s.begin(), 0.0) / double(s.size()));
}

TEST(Synth, SquareWaveHasItsPeriodAndAmplitude) {
    // 441 Hz: a period of exactly 100 samples at 44.1 kHz.
    const std::vector<float> s = renderTone(flatTone(Waveform::Square, 0.5f), 441, 0.1f);
    ASSERT_EQ(s.size(), 4410u);
    std::vector<std::size_t> rises;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Every sample is at plus or minus the volume, with none at zero, so the strict
        // comparisons in the next line miss no edge.
        ASSERT_FLOAT_EQ(std::abs(s[i]), 0.5f) << "sample " << i;
        if (i > 0 && s[i] > 0 && s[i - 1] < 0) rises.push_back(i);
    }
    // 4410 samples hold 44.1 periods. The wave starts high, so the start is no rise, and the rises
    // fall near samples 100, 200 and so on to 4400; one may be lost at the end.
    ASSERT_GE(rises.size(), 43u);
    // A single spacing may be a sample off where an edge falls between samples. The average over
    // all of them is held to 0.05, so such errors must not add up to a drift in pitch.
    for (std::size_t k = 1; k < rises.size(); ++k) EXPECT_NEAR(double(rises[k] - rises[k - 1]), 100.0, 1.0);
    EXPECT_NEAR(double(rises.back() - rises.front()) / double(rises.size() - 1), 100.0, 0.05);
    // Half the period high at the default duty, a quarter at duty 0.25 (a sample either way per period).
    EXPECT_NEAR(std::count_if(s.begin(), s.begin() + 4400, [](float v) { return v > 0; }), 2200, 44);
    // The first 4400 samples are 44 whole periods of 100, so a quarter duty gives 44 × 25 = 1100
    // high samples. The tolerance of 44 is one sample for each period.
    Tone narrow = flatTone(Waveform::Square);
    narrow.duty = 0.25f;
    const std::vector<float> q = renderTone(narrow, 441, 0.1f);
    EXPECT_NEAR(std::count_if(q.begin(), q.begin() + 4400, [](float v) { return v > 0; }), 1100, 44);
}

TEST(Synth, WaveformsHaveTheirShapesLoudness) {
    struct Case {
        Waveform wave;
        // The expected level at volume 1: a square stays at full scale, a sine gives 1/√2, and a
        // linear ramp or evenly spread noise over -1 to 1 gives 1/√3, about 0.577.
        float rms;
    };
    for (Case c : {Case{Waveform::Square, 1.0f}, Case{Waveform::Saw, 1 / std::sqrt(3.0f)},
                   Case{Waveform::Triangle, 1 / std::sqrt(3.0f)}, Case{Waveform::Sine, 1 / std::sqrt(2.0f)},
                   Case{Waveform::Noise, 1 / std::sqrt(3.0f)}}) {
        const std::vector<float> s = renderTone(flatTone(c.wave), 441, 1.0f);
        EXPECT_NEAR(rms(s), c.rms, 0.02) << "waveform " << int(c.wave);
        EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.0f);
        EXPECT_GE(*std::min_element(s.begin(), s.end()), -1.0f);
    }
}

TEST(Synth, EnvelopeRisesDecaysHoldsAndReleases) {
    // A square of amplitude 1 starts high, so |sample| is the envelope's level.
    Tone t = flatTone(Waveform::Square);
    t.frequency = 441;
    t.envelope = {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    struct Case {
        // The time the note is held, the time the level is read, both in seconds from the start,
        // and the level expected there.
        float held, at, level;
    };
    // With a 0.3 s hold, 0.05 s is halfway up the attack (0.5), 0.15 s halfway from 1 down to the
    // sustain of 0.5 (0.75), and 0.4 s halfway through the release (0.25). A 0.05 s hold lets go
    // at 0.5, so 0.1 s later half of that is left.
    for (Case c : {Case{0.3f, 0.05f, 0.5f}, Case{0.3f, 0.1f, 1.0f}, Case{0.3f, 0.15f, 0.75f},
                   Case{0.3f, 0.25f, 0.5f}, Case{0.3f, 0.4f, 0.25f}, Case{0.3f, 0.499f, 0.0f},
                   // Released during the attack: the release falls from the level reached.
                   Case{0.05f, 0.05f, 0.5f}, Case{0.05f, 0.15f, 0.25f}}) {
        const std::vector<float> s = renderTone(t, 441, c.held);
        // The release is added after the held time: 0.3 s + 0.2 s is 22050 samples. Rounding is
        // needed because the float sum may land just below the whole number.
        ASSERT_EQ(s.size(), std::size_t(std::lround((c.held + 0.2f) * kSampleRate)));
        EXPECT_NEAR(std::abs(s[std::size_t(c.at * kSampleRate)]), c.level, 0.01)
            << "held " << c.held << " s, at " << c.at << " s";
    }
}

TEST(Synth, SlideAndJumpMovePitchBySemitones) {
    // Counts upward crossings, one per cycle. The loop starts one past from, because each sample
    // is compared with the one before it.
    auto risesIn = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) n += s[i] > 0 && s[i - 1] <= 0;
        return n;
    };
    // An octave up at 0.5 s: 441 Hz, then 882 Hz.
    const std::vector<float> jumped = renderTone(flatTone(Waveform::Square), 441, 1.0f, 1, 12, 0.5f);
    // Half a second holds 220.5 cycles at 441 Hz and 441 cycles at 882 Hz.
    EXPECT_NEAR(risesIn(jumped, 0, 22050), 220, 1);
    EXPECT_NEAR(risesIn(jumped, 22050, 44100), 441, 1);
    // 12 semitones per second: an octave up after one second.
    Tone sliding = flatTone(Waveform::Square);
    sliding.slide = 12;
    const std::vector<float> slid = renderTone(sliding, 441, 1.1f);
    // The window is 0.1 s wide and centred on 1 s, where the slide reaches 882 Hz; about 882 × 0.1
    // = 88 cycles fall inside it.
    EXPECT_NEAR(risesIn(slid, 44100 - 2205, 44100 + 2205), 88, 2);
}

TEST(Synth, NoteNames) {
    EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
    EXPECT_NEAR(noteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(noteFrequency("C#4"), noteFrequency("Db4"), 0.001f);
    EXPECT_NEAR(noteFrequency("A2"), 110.0f, 0.001f);
    // Zero is the answer for a name that is no note: an unknown letter, a missing octave, two
    // octave digits, a lower-case letter or an empty name.
    for (const char* bad : {"H4", "A", "A44", "a4", "", "A#"}) EXPECT_EQ(noteFrequency(bad), 0.0f) << bad;
}

TEST(Synth, SameRecipeRendersSameSamplesAndSeedChangesNoise) {
    const nlohmann::json recipe = {{"wave", "noise"}, {"frequency", 3000}, {"duration", 0.2}, {"seed", 7}};
    const std::vector<float> a = renderSound(readSoundRecipe("hit", recipe));
    // The JSON is read again as well as rendered again, so reading and synthesis must both repeat
    // exactly; the noise may depend on the seed but not on state left by the first render.
    EXPECT_EQ(a, renderSound(readSoundRecipe("hit", recipe)));
    nlohmann::json other = recipe;
    other["seed"] = 8;
    EXPECT_NE(a, renderSound(readSoundRecipe("hit", other)));
}

// Parsed with comments allowed, as the text holds one. The bar signs take no step: both patterns
// count eight steps, and the order plays them twice, giving 16 steps or 4 s.
const nlohmann::json kSong = nlohmann::json::parse(R"({
    // Two channels, one bar of eight steps at 120 BPM and 2 steps a beat: 0.25 s a step.
    "bpm": 120, "stepsPerBeat": 2, "seed": 3,
    "instruments": {
        "lead": {"wave": "square", "volume": 0.5, "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0.2}},
        "hat": {"wave": "noise", "frequency": 8000, "volume": 0.3, "envelope": {"release": 0.02}}
    },
    "drums": {"h": "hat"},
    "channels": [{"name": "lead", "instrument": "lead"}, {"name": "drums"}],
    "patterns": {"A": {"lead": ". . . . A4 - - - | ", "drums": ". h . h | . h . h"}},
    "order": ["A", "A"]
})",
                                                   nullptr, true, true);

TEST(Synth, MusicKeepsTimeAndWrapsTailsWhenLooping) {
    const MusicRecipe recipe = readMusicRecipe("song", kSong);
    const std::vector<float> s = renderMusic(recipe);
    ASSERT_EQ(s.size(), std::size_t(2 * 4 * kSampleRate));  // 16 steps of 0.25 s, stereo
    // Left and right samples alternate, with left first. The time is cut to a whole frame before
    // doubling, so the index stays even and cannot slip to the right channel.
    auto leftAt = [&](double seconds) { return s[2 * std::size_t(seconds * kSampleRate)]; };
    // Hats on steps 1 and 3 (0.25 s, 0.75 s) sound for a step and their release; the lead starts at 1 s.
    EXPECT_EQ(leftAt(0.6), 0.0f);
    // The first hat runs from 0.25 s to 0.5 s and its release ends at 0.52 s. That puts 0.3 s
    // inside it and leaves 0.6 s silent until the next hat at 0.75 s.
    EXPECT_NE(leftAt(0.3), 0.0f);
    EXPECT_NE(leftAt(1.1), 0.0f);
    // The second bar's lead ends at 4 s; its 0.2 s release sounds over the loop's start.
    EXPECT_NE(leftAt(0.1), 0.0f);
    // Past the wrapped 0.2 s tail and before the first hat at 0.25 s, so the sample is exactly
    // zero.
    EXPECT_EQ(leftAt(0.21), 0.0f);
    EXPECT_EQ(renderMusic(recipe), s);

    nlohmann::json once = kSong;
    once["loop"] = false;
    // Without a loop there is no start to wrap onto, so the last lead's 0.2 s release is appended:
    // 4.2 s instead of 4 s.
    EXPECT_EQ(renderMusic(readMusicRecipe("song", once)).size(), std::size_t(2 * 4.2 * kSampleRate));
}

}  // namespace
}  // namespace engine
