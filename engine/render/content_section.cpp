#include "engine/render/content_section.h"

#include <nlohmann/json.hpp>

#include "engine/render/components.h"

namespace engine {

void registerRenderContent(ContentRegistry& registry, Atlas& atlas, Assets& assets) {
    registry.component<SpriteRenderer>();
    registry.component<LineRenderer>();
    registry.component<TrailRenderer>();
    registry.component<ParticleSystem>();
    registry.component<Animator>();
    registry.component<ScreenFade>();
    registry.component<TileMapRenderer>();
    registry.section("art", [&atlas, &assets](const Json& document, const std::string&) {
        atlas.addRecipes(document);
        if (!document.contains("sprites")) return;
        for (auto it = document["sprites"].begin(); it != document["sprites"].end(); ++it) {
            // The atlas owns its sprites; the asset table only points at them.
            const Sprite& sprite = atlas.get(it.key());
            assets.add(typeid(Sprite), it.key(), std::shared_ptr<void>(std::shared_ptr<void>(), (void*)&sprite));
        }
    });
    // After every art file, so a set may patch any sprite.
    registry.section("variants",
                     [&atlas](const Json& document, const std::string&) { atlas.addVariants(document); });
}

}  // namespace engine
