#pragma once
// What the pool needs of a coin. The coin of the items derives from this: the pool sets
// `coinType` when it clones a template, parks the coin in that kind's list, and calls
// CollectedItem for CollectAllItems.
#include "game/projectiles/object_pool.h"

namespace game {

class PooledCoin : public engine::Component {
public:
    ObjectPool::CoinType coinType = ObjectPool::CoinType::S;
    // Sets `collected` and stops the falling sequence: the coin is carried to the ship.
    virtual void CollectedItem() = 0;
};

}  // namespace game
