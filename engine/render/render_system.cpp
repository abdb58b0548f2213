#include <algorithm>

#include "engine/render/components.h"
#include "engine/render/render.h"

namespace engine {

RenderSystem::RenderSystem(Renderer* renderer) : renderer_(renderer) {}

RenderSystem& RenderSystem::install(World& world, Renderer* renderer) {
    RenderSystem& s = world.emplaceSystem<RenderSystem>(renderer);
    world.setService<RenderSystem>(&s);
    return s;
}

Camera& RenderSystem::camera() {
    return renderer_ ? renderer_->camera() : ownCamera_;
}

void RenderSystem::add(RendererComponent* r) {
    if (r->system_ == this) return;
    r->system_ = this;
    r->systemIndex_ = renderers_.size();
    renderers_.push_back(r);
}

// Pooled bullets come and go by the hundred a second, so the last renderer takes the
// leaving one's place; draw order among equal sorting keys follows the list, which stays
// the same from run to run.
void RenderSystem::remove(RendererComponent* r) {
    if (r->system_ != this) return;
    size_t at = r->systemIndex_;
    renderers_[at] = renderers_.back();
    renderers_[at]->systemIndex_ = at;
    renderers_.pop_back();
    r->system_ = nullptr;
}

void RenderSystem::afterLateUpdate(World& world) {
    // Visibility first, gathered and then delivered: a handler may destroy or disable.
    const Camera& cam = camera();
    std::vector<std::pair<EntityRef, bool>> changes;
    for (RendererComponent* r : renderers_) {
        Vec2 c;
        float radius = 0;
        r->bounds(c, radius);
        bool seen = cam.overlaps(c, radius);
        if (seen != r->visible_) {
            r->visible_ = seen;
            changes.emplace_back(EntityRef(&r->entity()), seen);
        }
    }
    for (auto& [entity, seen] : changes)
        if (entity) entity->sendVisibility(seen);

    DrawList& list = renderer_ ? renderer_->world() : scratch_;
    double now = world.clock().time;
    // Copied: drawing runs no game code, but keep the walk safe from changes all the same.
    std::vector<RendererComponent*> walk = renderers_;
    for (RendererComponent* r : walk) r->draw(list, now);
    if (!renderer_) scratch_.clear();
}

}  // namespace engine
