#pragma once
// A pickup coin of the pool, kind S or M. Only what the pool needs is here so far: a coin
// that is collected goes back to the pool at its next frame update, without credit or sound.
// The rise, fall, pick-up by the ship and the coins' worth come with the items.
#include <cstdint>

#include "engine/scene/fields.h"
#include "game/projectiles/pooled_coin.h"

namespace game {

class Coin : public PooledCoin {
public:
    static constexpr const char* kTypeName = "Coin";
    static void describe(engine::Fields<Coin>& f);

    int32_t value = 1;  // coins granted when taken
    bool collected = false;

    // Marks the coin only: the pool walks its active list while calling this.
    void CollectedItem() override { collected = true; }

    void onEnabled() override { collected = false; }
    void onUpdate() override;
};

}  // namespace game
