#pragma once
// The game's own content folder as the program loads it: the layer matrix, every content type,
// art and sound. A fixture derives from it, sets its world up, then calls loadContent(world).
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/content_section.h"
#include "game/registry.h"

struct GameContent {
    GameContent() {
        physics.layers = engine::readContentLayers(QV_SOURCE_CONTENT_DIR);
        engine::registerPhysicsContent(registry, physics.layers);
        game::registerContentTypes(registry);
        engine::registerAudioContent(registry, clips, assets);
        engine::registerRenderContent(registry, atlas, assets);
    }
    void loadContent(engine::World& world) {
        content = std::make_unique<engine::Content>(world, registry, assets);
        content->loadFolder(QV_SOURCE_CONTENT_DIR);
    }

    engine::PhysicsSettings physics;  // with the game's layers, for engine::addPhysics
    engine::AudioLibrary clips;
    engine::Atlas atlas;
    engine::Assets assets;
    engine::ContentRegistry registry;
    std::unique_ptr<engine::Content> content;
};
