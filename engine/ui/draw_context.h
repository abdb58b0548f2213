#pragma once
// What a graphic draws into, private to the module.
#include "engine/render/draw_list.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"

namespace engine::ui {

struct DrawContext {
    DrawList& list;
    TextRenderer* text = nullptr;  // none: texts are skipped
    Vec2 scale{1, 1};              // interface units per canvas unit
    Sorting sorting;
    double time = 0;  // unscaled seconds, for the caret's blink
    float textScale = 1;  // the root canvas's

    Vec2 toInterface(Vec2 canvasPoint) const { return {canvasPoint.x * scale.x, canvasPoint.y * scale.y}; }
};

}  // namespace engine::ui
