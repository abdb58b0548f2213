#pragma once
// The title's part of a headless run's summary line: "menu", the menu shown (null outside
// the title scene).
#include "engine/scene/fields.h"

namespace game {

void SummarizeTitle(engine::World& world, engine::Json& summary);

}  // namespace game
