#pragma once
// The synthesiser: sound and music recipes (format in engine/audio/recipes.md) rendered to PCM
// (effects at load, music when first asked for). Output is float in -1..1 at kSampleRate frames
// per second; rendering is deterministic, since noise draws from a generator seeded by the recipe.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

inline constexpr int kSampleRate = 44100;  // frames per second of every clip and of the mixer

enum class Waveform { Square, Saw, Triangle, Sine, Noise };

// Seconds, except sustain: the level held after the decay, as a fraction of the peak.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Vibrato {
    float depth = 0;  // semitones either side of the pitch
    float rate = 6;   // Hz
};

// One voice: what a sound effect plays, and what a music instrument plays for each note.
struct Tone {
    Waveform wave = Waveform::Square;
    float duty = 0.5f;  // square only: fraction of the period spent high
    Envelope envelope;
    float volume = 0.5f;  // peak amplitude, 0..1
    float slide = 0;      // pitch slide, semitones per second from the note's start
    Vibrato vibrato;
    float lowpass = 0;      // cutoff of a one-pole low-pass filter, Hz; 0 leaves the tone unfiltered
    float frequency = 440;  // Hz; for an instrument, the pitch of a drum hit
};

struct SoundRecipe {
    std::string id;
    Tone tone;
    float duration = 0.2f;   // seconds the note is held; the envelope's release follows
    float jump = 0;          // semitones added to the pitch at jumpTime (the coin's second note)
    float jumpTime = 0;      // seconds
    std::uint32_t seed = 1;  // of the noise generator
    // How loud the effect is: the RMS of its loudest 50 ms, in dB of full scale (loudness()).
    // The rendered effect is scaled to it, so effects are balanced by what is heard rather than
    // by their waves' peaks; without one the tone's volume is its peak as it stands.
    std::optional<float> level;
};

// A note of a pattern: `length` steps from `step`, counted from the pattern's start.
struct MusicNote {
    int step = 0;
    int length = 1;
    int instrument = 0;  // index into MusicRecipe::instruments
    float frequency = 440;
};

struct MusicChannel {
    std::string name;
    float pan = 0;  // -1 left .. 1 right
    float volume = 1;
};

struct MusicPattern {
    std::string name;
    int steps = 0;
    std::vector<std::vector<MusicNote>> channels;  // one list per MusicRecipe::channels entry
};

struct MusicRecipe {
    std::string id;
    float bpm = 120;
    int stepsPerBeat = 4;  // 4: one step is a sixteenth note in 4/4
    float volume = 1;
    bool loop = true;  // a looping clip wraps release tails round to its start
    std::uint32_t seed = 1;
    std::vector<Tone> instruments;
    std::vector<MusicChannel> channels;
    std::vector<MusicPattern> patterns;
    std::vector<int> order;  // indices into patterns, played in turn

    double stepSeconds() const { return 60.0 / (double(bpm) * stepsPerBeat); }
    // Seconds of every pattern of `order` in turn: the length of one loop.
    double seconds() const;
};

// Mono samples of one held note of `tone`: `held` seconds, then the envelope's release.
// `jump` semitones are added from `jumpTime` seconds on; `seed` feeds the noise generator.
std::vector<float> renderTone(const Tone& tone, float frequency, float held, std::uint32_t seed = 1,
                              float jump = 0, float jumpTime = 0);

// Mono samples of a sound effect, centred on zero (no offset: its mean sample is 0) and at its
// level when it has one. Throws std::runtime_error for a level its peaks cannot reach unclipped.
std::vector<float> renderSound(const SoundRecipe& recipe);

// The RMS of the loudest 50 ms of `samples` (all of them when shorter), in dB of full scale;
// -inf for silence.
float loudness(std::span<const float> samples);

// Interleaved stereo samples of a whole piece, every pattern of `order` in turn. When `cancel`
// is set (by another thread) the rendering stops at the next pattern and what was made returns.
std::vector<float> renderMusic(const MusicRecipe& recipe, const std::atomic<bool>* cancel = nullptr);

// Recipe readers. A bad recipe throws std::runtime_error naming the recipe and the field, as in
// "sound 'coin': envelope.attack: expected a number >= 0".
SoundRecipe readSoundRecipe(const std::string& id, const nlohmann::json& recipe);
MusicRecipe readMusicRecipe(const std::string& id, const nlohmann::json& recipe);

// Frequency in Hz of a note name such as "A4", "C#5" or "Bb2"; 0 when the name is not a note.
float noteFrequency(const std::string& name);

}  // namespace engine
