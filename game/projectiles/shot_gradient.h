#pragma once
// The colours a gun gives its bullets: keys at times 0..1, blended linearly, held beyond
// the first and last key. No keys reads as white.
//   "bulletColor": {"keys": [{"time": 0, "color": "#ff60a0"}, {"time": 1, "color": "#ffffff"}]}
#include <vector>

#include "engine/scene/fields.h"

namespace game {

struct ShotGradient {
    struct Key {
        float time = 0;
        engine::Color color;
        static void describe(engine::Fields<Key>& f) {
            f.field("time", &Key::time).field("color", &Key::color);
        }
    };
    std::vector<Key> keys;  // in increasing time

    engine::Color Evaluate(float t) const;
    static void describe(engine::Fields<ShotGradient>& f) { f.field("keys", &ShotGradient::keys); }
};

}  // namespace game
