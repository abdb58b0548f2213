// A music recipe rendered note by note into one stereo buffer.
#include <cmath>
#include <numbers>

#include "engine/audio/synth.h"

namespace engine {

double MusicRecipe::seconds() const {
    long steps = 0;
    for (int index : order) steps += patterns.at(std::size_t(index)).steps;
    return double(steps) * stepSeconds();
}

std::vector<float> renderMusic(const MusicRecipe& recipe, const std::atomic<bool>* cancel) {
    const double framesPerStep = recipe.stepSeconds() * kSampleRate;
    // Rounded from the piece's start, not per step, so long pieces keep time.
    auto frameAt = [framesPerStep](long step) {
        return std::size_t(std::llround(double(step) * framesPerStep));
    };

    long totalSteps = 0;
    for (int index : recipe.order) totalSteps += recipe.patterns.at(std::size_t(index)).steps;
    const std::size_t frames = frameAt(totalSteps);
    std::vector<float> out(frames * 2);
    if (frames == 0) return out;

    std::uint32_t noteCount = 0;
    long patternStart = 0;
    for (int index : recipe.order) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        const MusicPattern& pattern = recipe.patterns.at(std::size_t(index));
        for (std::size_t c = 0; c < pattern.channels.size(); ++c) {
            const MusicChannel& channel = recipe.channels.at(c);
            // Constant-power pan, scaled so that the centre keeps full level in both ears.
            const float angle = (channel.pan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
            const float gain = recipe.volume * channel.volume * std::numbers::sqrt2_v<float>;
            const float left = gain * std::cos(angle), right = gain * std::sin(angle);
            for (const MusicNote& note : pattern.channels[c]) {
                const long step = patternStart + note.step;
                const std::size_t start = frameAt(step);
                const float held = float(double(frameAt(step + note.length) - start) / kSampleRate);
                const Tone& tone = recipe.instruments.at(std::size_t(note.instrument));
                // Each note its own seed, so noise drums differ from hit to hit yet render alike every time.
                const std::uint32_t seed = recipe.seed * 2654435761u + ++noteCount * 40503u;
                const std::vector<float> samples = renderTone(tone, note.frequency, held, seed);
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    std::size_t frame = start + i;
                    if (frame >= frames) {
                        if (!recipe.loop)
                            out.resize(std::max(out.size(), (frame + 1) * 2));
                        else
                            frame %= frames;  // the tail sounds over the loop's start
                    }
                    out[frame * 2] += samples[i] * left;
                    out[frame * 2 + 1] += samples[i] * right;
                }
            }
        }
        patternStart += pattern.steps;
    }
    return out;
}

}  // namespace engine
