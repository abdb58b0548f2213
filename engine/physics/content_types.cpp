/*
 * Registers the body and the three collider types, then each layer that has a name; unnamed layers
 * are skipped, so content cannot refer to them.
 */
#include "engine/content/content.h"
#include "engine/physics/physics.h"

namespace engine {

void registerPhysicsContent(ContentRegistry& registry, const LayerMatrix& layers) {
    registry.component<Body>();
    registry.component<CircleCollider>();
    registry.component<BoxCollider>();
    registry.component<CapsuleCollider>();
    for (int layer = 0; layer < 32; ++layer)
        if (!layers.name(layer).empty()) registry.layerName(layers.name(layer), layer);
}

}  // namespace engine
