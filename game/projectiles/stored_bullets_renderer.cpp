/*
 * Hands the camera's visible rectangle to the pool's store for drawing; without a pool or render
 * system nothing is drawn.
 */
#include "game/projectiles/stored_bullets_renderer.h"

#include "engine/render/render.h"
#include "game/projectiles/bullet_store.h"
#include "game/projectiles/object_pool.h"

namespace game {

void StoredBulletsRenderer::draw(engine::DrawList& list, double) {
    if (!pool) return;
    engine::RenderSystem* render = world().service<engine::RenderSystem>();
    if (!render) return;
    const engine::Camera& camera = render->camera();
    pool->Store().Draw(list, camera.worldMin(), camera.worldMax());
}

void StoredBulletsRenderer::bounds(engine::Vec2& center, float& radius) const {
    center = {};
    // So large a radius reaches any view, wherever the camera stands.
    radius = 1e30f;
}

}  // namespace game
