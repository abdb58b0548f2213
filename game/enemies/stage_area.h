#pragma once
// One area of a stage (a data asset): the sections the generator clones one after another on
// the area's clock, and how the area waits and ends.
//   cycle         seconds between the section clock's ticks; a tick asks for the next section
//   startDelay    least seconds from the area's start, or the last cloning, to the next cloning
//   endDelay      seconds from the area's end to the choice of the next area
//   waitEnemies   the section clock stands still while enemies of the stage remain
//   fastForward   after the last section begin again with the first, and end the area once
//                 it has run fastForwardCount seconds
//   mute          the area spawns nothing and lasts its endDelay
#include <string>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

class Stage;

struct StageArea {
    static constexpr const char* kTypeName = "StageArea";
    static void describe(engine::Fields<StageArea>& f);
    // Every section must be there: the generator clones each one in turn.
    static void checkContent(const StageArea& area);

    std::string areaName;  // authored label; nothing reads it
    bool mute = false;
    bool boss = false;  // authored mark; boss areas are those the generator lists as such
    std::vector<engine::Ref<Stage>> stageTemplates;  // section templates ("@id"), cloned in order
    float startDelay = 0;                            // seconds
    float endDelay = 0;                              // seconds
    float cycle = 0;                                 // seconds
    bool waitEnemies = false;
    bool fastForward = false;
    float fastForwardCount = 0;  // seconds
};

}  // namespace game
