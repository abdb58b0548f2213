#pragma once
// Draws the pool's stored bullets, all of them at once, in the frame's drawing pass; the
// pool makes it on an entity of its own when it starts.
#include "engine/render/components.h"

namespace game {

class ObjectPool;

class StoredBulletsRenderer final : public engine::RendererComponent {
public:
    static constexpr const char* kTypeName = "StoredBulletsRenderer";
    static void describe(engine::Fields<StoredBulletsRenderer>&) {}

    ObjectPool* pool = nullptr;

    // Each kind's sprites over the camera's view, in the sorting its template's sprite has.
    void draw(engine::DrawList& list, double now) override;
    // Everywhere: the bullets are culled one by one as they are drawn.
    void bounds(engine::Vec2& center, float& radius) const override;
    HashRole hashRole() const override { return HashRole::Presentation; }
};

}  // namespace game
