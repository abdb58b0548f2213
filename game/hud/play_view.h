#pragma once
// The play field under the interface: the HUD's root canvas spans exactly the camera's view
// (both are letterboxed to the design's 9:16), so a canvas point and a world point map onto
// each other by proportion. Without a drawing system (tests) the design's view stands in.
#include "engine/scene/math.h"

namespace engine {
class World;
}

namespace game {

struct PlayView {
    engine::Vec2 worldMin{-5.625f, -10}, worldMax{5.625f, 10};  // the camera's view, world units
    engine::Vec2 canvasSize{1080, 1920};                        // the root canvas, canvas units

    // The main camera's view (unshaken: the interface never shakes) over a canvas this large.
    static PlayView Of(const engine::World& world, engine::Vec2 canvasSize = {1080, 1920});
    engine::Vec2 ToCanvas(engine::Vec2 world) const;
    float WorldY(float canvasY) const;
};

}  // namespace game
