/*
 * Maps points between the camera's view and the canvas by proportion, keeping the default view
 * when the world has no render system.
 */
#include "game/hud/play_view.h"

#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"

namespace game {

PlayView PlayView::Of(const engine::World& world, engine::Vec2 canvasSize) {
    PlayView view;
    view.canvasSize = canvasSize;
    if (auto* render = world.service<engine::RenderSystem>()) {
        const engine::Camera& camera = render->camera();
        view.worldMin = camera.worldMin();
        view.worldMax = camera.worldMax();
    }
    return view;
}

// In the default view, world (0, 5) becomes canvas (540, 1440): halfway across 1080 and 15/20 of
// the way up 1920.
engine::Vec2 PlayView::ToCanvas(engine::Vec2 world) const {
    const engine::Vec2 span = worldMax - worldMin;
    return {(world.x - worldMin.x) / span.x * canvasSize.x, (world.y - worldMin.y) / span.y * canvasSize.y};
}

float PlayView::WorldY(float canvasY) const {
    return worldMin.y + canvasY / canvasSize.y * (worldMax.y - worldMin.y);
}

}  // namespace game
