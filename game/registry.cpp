#include "game/registry.h"

namespace game {

void registerContentTypes(engine::ContentRegistry& registry) { (void)registry; }

}  // namespace game
