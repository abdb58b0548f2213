/*
 * Exposes an area's authored fields by name and rejects an area whose section list has an empty
 * entry.
 */
#include "game/enemies/stage_area.h"

#include "game/enemies/stage.h"

namespace game {

void StageArea::describe(engine::Fields<StageArea>& f) {
    f.field("areaName", &StageArea::areaName)
        .field("mute", &StageArea::mute)
        .field("boss", &StageArea::boss)
        .field("stageTemplates", &StageArea::stageTemplates)
        .field("startDelay", &StageArea::startDelay)
        .field("endDelay", &StageArea::endDelay)
        .field("cycle", &StageArea::cycle)
        .field("waitEnemies", &StageArea::waitEnemies)
        .field("fastForward", &StageArea::fastForward)
        .field("fastForwardCount", &StageArea::fastForwardCount);
}

// The message gives the zero-based index of the first gap. An empty list passes here;
// StageGenerator::checkContent refuses it for a boss area.
void StageArea::checkContent(const StageArea& area) {
    for (size_t i = 0; i < area.stageTemplates.size(); ++i)
        if (!area.stageTemplates[i])
            throw engine::FieldError("stageTemplates[" + std::to_string(i) +
                                     "]: expected a section template");
}

}  // namespace game
