#pragma once
// The run's members of a headless run's summary line.
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

// Adds "state" and "mode" (names; null without a controller or a run), "stageIndex", "loop",
// "score", "multiplier", "seed", "stock", "ship" (its "active", "x" and "y"; null without one),
// "playerType" (the run's ship index), "powerUps" (the ids taken, in order), "sp" (the special
// weapon's "type", "stock" and "gauge"; null without a ship), "bullets" (those of the
// controller's pool in flight) and "gameSpeed" (the run's pace, percent; null without a run).
void SummarizeRun(engine::World& world, engine::Json& summary);

}  // namespace game
