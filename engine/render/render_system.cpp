#include <algorithm>

#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/scene/prefetch.h"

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
    r->systemIndex_ = static_cast<uint32_t>(renderers_.size());
    renderers_.push_back(r);
}

// Pooled bullets come and go by the hundred a second, so the last renderer takes the
// leaving one's place; draw order among equal sorting keys follows the list, which stays
// the same from run to run.
void RenderSystem::remove(RendererComponent* r) {
    if (r->system_ != this) return;
    const uint32_t at = r->systemIndex_;
    renderers_[at] = renderers_.back();
    renderers_[at]->systemIndex_ = at;
    renderers_.pop_back();
    r->system_ = nullptr;
}

void RenderSystem::afterLateUpdate(World& world) {
    // One pass reads each placement once, tests it against the view and draws it; the
    // visibility handlers run after it. A handler may move, destroy or disable things, so
    // when one ran the list is drawn again from the transforms as they are now.
    const Camera& cam = camera();
    // The view as Camera::overlaps reads it, once for the whole pass (nothing in it moves the camera).
    const Vec2 viewMin = cam.worldMin(), viewMax = cam.worldMax();
    DrawList& list = renderer_ ? renderer_->world() : scratch_;
    const double now = world.clock().time;
    const DrawList::Mark start = list.mark();
    std::vector<std::pair<EntityRef, bool>> changes;
    const size_t count = renderers_.size();
    for (size_t i = 0; i < count; ++i) {
        // Three strides ahead the renderer (two cache lines: a sprite's fields reach into the
        // second), two strides ahead its entity, one stride ahead its parent (a bullet's).
        if (i + 3 * kPrefetchAhead < count) {
            prefetch(renderers_[i + 3 * kPrefetchAhead]);
            prefetch(reinterpret_cast<const char*>(renderers_[i + 3 * kPrefetchAhead]) + 64);
        }
        if (i + 2 * kPrefetchAhead < count) prefetch(&renderers_[i + 2 * kPrefetchAhead]->entity());
        if (i + kPrefetchAhead < count) prefetch(renderers_[i + kPrefetchAhead]->transform().parent());
        RendererComponent* r = renderers_[i];
        SpriteRenderer* sprite = r->isSprite_ ? static_cast<SpriteRenderer*>(r) : nullptr;
        const Placement at = Placement::of(r->transform());
        Vec2 c;
        float radius = 0;
        if (sprite)
            sprite->boundsAt(at, c, radius);  // a final class: no virtual call
        else
            r->boundsAt(at, c, radius);
        const bool seen = c.x + radius >= viewMin.x && c.x - radius <= viewMax.x &&
                          c.y + radius >= viewMin.y && c.y - radius <= viewMax.y;
        if (seen != r->visible_) {
            r->visible_ = seen;
            changes.emplace_back(EntityRef(&r->entity()), seen);
        }
        if (sprite)
            sprite->drawAt(list, now, at, seen);
        else
            r->drawAt(list, now, at, seen);
    }
    bool handled = false;
    for (auto& [entity, seen] : changes)
        if (entity && entity->handlesVisibility()) {
            handled = true;
            entity->sendVisibility(seen);
        }
    if (handled) {
        list.rewind(start);
        // Copied: a renderer leaving or joining now must not upset the walk.
        std::vector<RendererComponent*> walk = renderers_;
        for (RendererComponent* r : walk) r->draw(list, now);
    }
    if (!renderer_) scratch_.clear();
}

}  // namespace engine
