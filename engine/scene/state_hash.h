#pragma once
// One 64-bit hash of the state that decides how play goes on: the determinism checks and the
// replays compare it. Values are folded in the order they are added, floats by their bits, so
// the same build, seed and input give the same hash on every run; a different value anywhere
// gives a different hash.
//
// hashWorld() adds the world's part: the clock, the physics time owed, the generator, the
// scheduled calls and waiting sequences, the number of entities in the scene (stored templates
// not counted), and every active entity in slot order with its placement and what each of its
// components adds in Component::hashState. Presentation and scenery (Component::hashRole) are
// left out, so sound and looks never change the hash.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/math.h"

namespace engine {

class World;

class StateHash {
public:
    template <class T>
    requires std::integral<T> || std::is_enum_v<T>
    void add(T value) {
        if constexpr (std::is_enum_v<T>)
            mix(static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(value)));
        else
            mix(static_cast<uint64_t>(value));
    }
    void add(float value);   // its bits; -0 counts as 0
    void add(double value);  // its bits; -0 counts as 0
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(std::string_view text);

    uint64_t value() const { return hash_; }
    // Sixteen lower-case hex digits.
    std::string hex() const;

private:
    void mix(uint64_t word);
    uint64_t hash_ = 0x51F15EEDC0FFEE01ull;
};

// The hash as written in replays and the summary line: sixteen lower-case hex digits.
std::string hashToHex(uint64_t hash);

void hashWorld(const World& world, StateHash& hash);

}  // namespace engine
