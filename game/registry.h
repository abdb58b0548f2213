#pragma once
// Every component and data asset type that content may name.
#include "engine/content/content.h"

namespace game {

void registerContentTypes(engine::ContentRegistry& registry);

}  // namespace game
