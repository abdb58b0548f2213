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
    bool handled = false;  // some handler ran: placements may have moved, the list changed
    placements_.resize(renderers_.size());
    for (size_t i = 0; i < renderers_.size(); ++i) {
        RendererComponent* r = renderers_[i];
        placements_[i] = Placement::of(r->transform());
        Vec2 c;
        float radius = 0;
        r->boundsAt(placements_[i], c, radius);
        bool seen = cam.overlaps(c, radius);
        if (seen != r->visible_) {
            r->visible_ = seen;
            changes.emplace_back(EntityRef(&r->entity()), seen);
        }
    }
    for (auto& [entity, seen] : changes)
        if (entity && entity->handlesVisibility()) {
            handled = true;
            entity->sendVisibility(seen);
        }

    DrawList& list = renderer_ ? renderer_->world() : scratch_;
    double now = world.clock().time;
    // Copied: drawing runs no game code, but keep the walk safe from changes all the same.
    std::vector<RendererComponent*> walk = renderers_;
    if (!handled) {
        // No game code ran since the placements were read: they hold, and so does the list.
        for (size_t i = 0; i < walk.size(); ++i) walk[i]->drawAt(list, now, placements_[i]);
    } else {
        for (RendererComponent* r : walk) r->draw(list, now);
    }
    if (!renderer_) scratch_.clear();
}

}  // namespace engine
