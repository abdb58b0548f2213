/*
 * Evaluates gradients and curves over 0..1 through one key sampler, which clamps to the first and
 * last key outside their range. A gradient samples its colour and alpha keys separately, so the
 * two lists may differ in length and times.
 */
#include <algorithm>

#include "engine/render/effects.h"

namespace engine {

namespace {
// Linear (or held) interpolation over keys sorted by time, each read through `value`.
template <class Key, class V, class Get>
V sample(const std::vector<Key>& authored, float t, bool hold, Get value, V fallback) {
    if (authored.empty()) return fallback;
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    std::vector<Key> sorted;
    // Keys may be authored in any order; only an unsorted list pays for a copy and a sort on each
    // call.
    if (!std::is_sorted(authored.begin(), authored.end(), earlier)) {
        sorted = authored;
        std::sort(sorted.begin(), sorted.end(), earlier);
    }
    const std::vector<Key>& keys = sorted.empty() ? authored : sorted;
    if (t <= keys.front().time) return value(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed mode takes the key at the end of the interval: with keys at 0 and 1, t = 0.3
            // reads the key at 1.
            if (hold) return value(keys[i]);
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
            return lerp(value(keys[i - 1]), value(keys[i]), f);
        }
    }
    return value(keys.back());
}
}  // namespace

Color Gradient::evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    bool hold = mode == Mode::Fixed;
    Color c = sample(
        colorKeys, t, hold, [](const ColorKey& k) { return k.color.withAlpha(1); }, Color{});
    float a = sample(
        alphaKeys, t, hold, [](const AlphaKey& k) { return k.alpha; }, 1.0f);
    return c.withAlpha(a);
}

float Curve::evaluate(float t) const {
    return sample(
        keys, std::clamp(t, 0.0f, 1.0f), false, [](const Key& k) { return k.value; }, 1.0f);
}

}  // namespace engine
