#pragma once
// The coin, the one kind of item: pooled in two kinds (S and M). Taking it adds its value to
// the scene's coins, ten points per unit of value to the score (with the multiplier) and a
// little charge to the special weapon's gauge; dropping it returns it to the pool.
#include <cstdint>

#include "engine/scene/fields.h"
#include "game/enemies/item.h"

namespace engine {
class AudioClip;
}

namespace game {

class Session;

class Coin : public Item {
public:
    static constexpr const char* kTypeName = "Coin";
    static void describe(engine::Fields<Coin>& f);
    // The carrying times divide.
    static void checkContent(const Coin& coin);

    int32_t value = 1;            // coins granted
    float gaugePerCoin = 0.033f;  // gauge charge per coin before the ship's and the mode's factors
    int32_t pointsPerCoin = 10;   // score per coin
    const engine::AudioClip* collectSound = nullptr;
    // coinType (S or M) is set by the pool when it clones the template.

    // The mode's factor on the gauge charge: 1 in Normal and Endless's first loop, 0.5 in Hard
    // and Endless's second loop, 0 from Endless's third loop on.
    static float ItemRecovaryRate(const Session& session);

    void GetItem() override;
    void DestroyItem() override;
};

}  // namespace game
