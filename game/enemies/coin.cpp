#include "game/enemies/coin.h"

#include "game/projectiles/run_link.h"

namespace game {

void Coin::describe(engine::Fields<Coin>& f) {
    f.field("value", &Coin::value);
}

void Coin::onUpdate() {
    if (!collected) return;
    if (ObjectPool* pool = RunLink::Pool(world(), RunLink::FindGameManager(world()))) pool->DestroyCoin(this);
}

}  // namespace game
