// One synthesised voice: oscillator, pitch modulation, envelope and filter, sample by sample.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "engine/audio/synth.h"

namespace engine {
namespace {

// xorshift32: the noise waveform's own generator, so a recipe always renders the same samples.
class NoiseGenerator {
public:
    // Xorshift turns a state of 0 into 0 again, so a zero seed is swapped for a fixed nonzero one;
    // otherwise the noise would be a constant.
    explicit NoiseGenerator(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1 to 1: a state of 2147483648 gives 0.
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Level of the envelope `t` seconds into a note whose key is held for `held` seconds.
float envelopeLevel(const Envelope& e, float t, float held) {
    // Level while the key is down. With an attack or decay of 0 its test fails for s >= 0, so the
    // division by it is not reached.
    auto holding = [&e](float s) {
        if (s < e.attack) return s / e.attack;
        s -= e.attack;
        if (s < e.decay) return 1.0f - (1.0f - e.sustain) * (s / e.decay);
        return e.sustain;
    };
    if (t < held) return holding(t);
    if (e.release <= 0) return 0.0f;
    // The release falls in a straight line from the level reached at key-up, even in mid-attack.
    // With attack 0.1, held 0.05 and release 0.2, the level at key-up is 0.5, and at t = 0.15 it
    // is 0.5 * 0.5 = 0.25.
    float fall = 1.0f - (t - held) / e.release;
    return fall > 0 ? holding(held) * fall : 0.0f;
}

}  // namespace

std::vector<float> renderTone(const Tone& tone, float frequency, float held, std::uint32_t seed, float jump,
                              float jumpTime) {
    const float rate = float(kSampleRate);
    const float length = std::max(0.0f, held) + std::max(0.0f, tone.envelope.release);
    std::vector<float> out(std::size_t(std::lround(length * rate)));

    NoiseGenerator noise(seed);
    // Without modulation the increment set before the loop holds for the whole tone, which saves
    // an exp2 per sample.
    const bool modulated = tone.slide != 0 || tone.vibrato.depth != 0 || jump != 0;
    const float vibratoStep = 2.0f * std::numbers::pi_v<float> * tone.vibrato.rate / rate;
    // Coefficient of a one-pole low-pass. At 1, the value for no filter, each step below lands
    // exactly on the raw wave.
    const float filterAlpha =
        tone.lowpass > 0 ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * tone.lowpass / rate) : 1.0f;
    float increment = frequency / rate;  // cycles per sample
    float phase = 0;
    float held_noise = noise.next();
    float filtered = 0;

    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / rate;
        if (modulated) {
            float semitones = tone.slide * t + tone.vibrato.depth * std::sin(vibratoStep * float(i));
            if (jump != 0 && t >= jumpTime) semitones += jump;
            // Slide, vibrato and jump add up in semitones before the exponent, so 12 doubles the
            // frequency and -12 halves it. A slide of 24 reaches +12 after half a second.
            increment = frequency * std::exp2(semitones / 12.0f) / rate;
        }
        float wave = 0;
        switch (tone.wave) {
            case Waveform::Square:
                wave = phase < tone.duty ? 1.0f : -1.0f;
                break;
            case Waveform::Saw:
                wave = 2.0f * phase - 1.0f;
                break;
            case Waveform::Triangle:
                // Rises from -1 at phase 0 to 1 at 0.5, then falls back: phase 0.75 gives 0.
                wave = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
                break;
            case Waveform::Sine:
                wave = std::sin(2.0f * std::numbers::pi_v<float> * phase);
                break;
            case Waveform::Noise:
                wave = held_noise;
                break;
        }
        phase += increment;
        if (phase >= 1.0f) {
            // floor, not a plain 1, because a high frequency can advance more than one cycle per
            // sample: 2.3 becomes 0.3.
            phase -= std::floor(phase);
            // Sample and hold: the noise's pitch sets how often it takes a new value.
            held_noise = noise.next();
        }
        filtered += filterAlpha * (wave - filtered);
        out[i] = filtered * tone.volume * envelopeLevel(tone.envelope, t, held);
    }
    return out;
}

std::vector<float> renderSound(const SoundRecipe& recipe) {
    std::vector<float> out = renderTone(recipe.tone, recipe.tone.frequency, recipe.duration, recipe.seed,
                                        recipe.jump, recipe.jumpTime);
    // An offset (a square's uneven duty, the noise's draw) follows the envelope, so it is taken
    // off in the envelope's shape: the mean becomes 0 and the ends stay where they were.
    const float rate = float(kSampleRate);
    double sum = 0, shape = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        sum += out[i];
        shape += envelopeLevel(recipe.tone.envelope, float(i) / rate, recipe.duration);
    }
    // An empty or silent envelope has no shape to divide by.
    if (shape > 0) {
        // With sum 20 and shape 100 the offset is 0.2, and taking off 0.2 times the envelope
        // removes 20 in total.
        const float offset = float(sum / shape);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] -= offset * envelopeLevel(recipe.tone.envelope, float(i) / rate, recipe.duration);
    }
    if (recipe.level && !out.empty()) {
        const float now = loudness(out);
        // Silence measures as minus infinity, for which no finite gain exists, so it stays as it
        // is.
        if (std::isfinite(now)) {
            // Decibels of amplitude: from -18 to -12 is a gain of 10^0.3, about 2.
            const float gain = std::pow(10.0f, (*recipe.level - now) / 20.0f);
            float peak = 0;
            for (float& s : out) peak = std::max(peak, std::abs(s *= gain));
            // A scaled peak of 1.25 is reported as about 1.9 dB over.
            if (peak > 1.0f) {
                std::ostringstream why;
                why << "sound '" << recipe.id << "': level: " << *recipe.level
                    << " dB would clip its peaks by " << 20 * std::log10(peak) << " dB";
                throw std::runtime_error(why.str());
            }
        }
    }
    return out;
}

float loudness(std::span<const float> samples) {
    // A twentieth of a second, or the whole sound if that is shorter.
    const std::size_t window = std::min<std::size_t>(samples.size(), kSampleRate / 20);
    if (window == 0) return -std::numeric_limits<float>::infinity();
    double inWindow = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Running sum of squares: each sample enters once and leaves `window` samples later, so
        // the cost doesn't grow with the window. Partial windows at the start are not compared.
        inWindow += double(samples[i]) * samples[i];
        if (i >= window) inWindow -= double(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, inWindow);
    }
    if (loudest <= 0) return -std::numeric_limits<float>::infinity();
    // 10 * log10 of the mean square equals 20 * log10 of the RMS: a constant 0.5 gives about -6
    // dB.
    return float(10 * std::log10(loudest / double(window)));
}

float noteFrequency(const std::string& name) {
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kOffsets[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        semitone += 1, ++i;
    else if (name[i] == 'b')
        semitone -= 1, ++i;
    // Exactly one octave digit must remain, so "C#" and "C10" both return 0.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    const int octave = name[i] - '0';
    // Octaves start at C, which puts A at 9. "C4" is -9 semitones from A4, about 261.6 Hz; "Bb3"
    // is -12 + 10 - 9 = -11, about 233.1 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::exp2(float(fromA4) / 12.0f);
}

}  // namespace engine
