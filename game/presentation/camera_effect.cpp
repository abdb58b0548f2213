/*
 * Hands an authored shader to the renderer when enabled and switches the material pass off again
 * when disabled; with no renderer it does nothing.
 */
#include "game/presentation/camera_effect.h"

#include "engine/io/log.h"
#include "engine/render/render.h"

namespace game {

void CameraEffect::describe(engine::Fields<CameraEffect>& f) {
    f.field("_material", &CameraEffect::_material);
}

void CameraEffect::onEnabled() {
    auto* renderer = world().service<engine::Renderer>();
    if (!renderer) return;
    try {
        renderer->setMaterial(_material);
        // An empty source leaves the pass off. This line is reached only if setMaterial did not
        // throw.
        renderer->post().materialEnabled = !_material.empty();
    } catch (const std::exception& e) {
        world().log().error(std::string("camera effect: the material does not compile: ") + e.what());
        renderer->post().materialEnabled = false;
    }
}

void CameraEffect::onDisabled() {
    if (auto* renderer = world().service<engine::Renderer>()) renderer->post().materialEnabled = false;
}

}  // namespace game
