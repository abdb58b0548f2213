/*
 * Parses two templates from JSON text, clones them into a world and steps it, checking that body,
 * collider and layer settings reach the live components and that the physics step acts on them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

TEST(PhysicsContent, TemplatesNameBodiesCollidersAndLayers) {
    World world;
    // The same matrix goes to the physics world and to the content registry, so a template's
    // "EnemyBullet" and the contact rules both mean layer 13.
    LayerMatrix layers = readLayerMatrix(Json::parse(R"({"layers": {"EnemyBullet": 13, "Player": 10},
                                                          "meets": [["EnemyBullet", "Player"]]})"));
    PhysicsWorld& physics = addPhysics(world, {.layers = layers});
    Assets assets;
    ContentRegistry registry;
    registerPhysicsContent(registry, layers);
    Content content(world, registry, assets);
    content.loadDocuments({{"templates/bullets.json", R"({"templates": [
        {"id": "orb", "layer": "EnemyBullet", "components": [
            {"type": "Body", "kind": "Kinematic", "simulated": false, "velocity": [0, -3]},
            {"type": "CircleCollider", "radius": 0.2, "offset": [0, 0.1]}]},
        {"id": "ship", "layer": "Player", "components": [
            {"type": "CapsuleCollider", "size": [0.4, 1], "direction": "Horizontal"},
            {"type": "BoxCollider", "size": [2, 0.1], "enabled": false}]}]})"}});
    Entity& orb = world.clone(*content.findTemplate("orb"), Vec3(0, 0.5f, 0));
    Entity& ship = world.clone(*content.findTemplate("ship"));
    Body* body = orb.getComponent<Body>();
    // A fatal check, since the lines below dereference the pointer.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(orb.layer(), 13);
    EXPECT_EQ(body->kind(), BodyKind::Kinematic);
    EXPECT_EQ(body->velocity(), Vec2(0, -3));
    EXPECT_FLOAT_EQ(orb.getComponent<CircleCollider>()->radius(), 0.2f);
    EXPECT_EQ(ship.getComponent<CapsuleCollider>()->direction(), CapsuleDirection::Horizontal);
    world.runPhysicsStep();
    EXPECT_EQ(physics.colliderCount(), 1u);  // the orb's body is off, the box disabled
    // With the offset the orb's circle is centred at y = 0.6 and reaches down to 0.4, below the
    // capsule's top at 0.5.
    body->setSimulated(true);
    world.runPhysicsStep();
    EXPECT_EQ(physics.contactCount(),
              1u);  // the orb reaches the capsule, which is a circle of radius 0.5 here
    // The velocity leaves a kinematic body in place; at 0.02 seconds a step it would otherwise be
    // at 0.44.
    EXPECT_EQ(body->position(), Vec2(0, 0.5f));
}

}  // namespace
