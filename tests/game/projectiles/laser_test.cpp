/*
 * Checks how a laser sets the end points of the line renderer beside it. The fixture registers the
 * two component types, loads two small templates and clones one per test at (0, -5), from where
 * the beam runs up the y axis. Enemies are bare circles on the enemy layer. The beam is drawn by
 * physics steps, so a test runs one before it reads the points.
 */
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/core/tag_names.h"
#include "game/projectiles/laser.h"

namespace {

// The plain beam asks for local space on purpose: the first test then shows that the laser itself
// switches the line to world space.
const char* kTemplates = R"({"templates": [
    {"id": "beam", "components": [{"type": "LineRenderer", "useWorldSpace": false}, {"type": "Laser"}]},
    {"id": "piercing_beam", "components": [{"type": "LineRenderer"}, {"type": "Laser", "piercing": true}]}
]})";

class LaserTest : public ::testing::Test {
protected:
    // The component types must be registered before the documents that name them are loaded.
    void SetUp() override {
        registry.component<engine::LineRenderer>();
        registry.component<game::Laser>();
        content = std::make_unique<engine::Content>(world, registry, assets);
        content->loadDocuments({{"templates/lasers.json", kTemplates}});
    }
    engine::LineRenderer& beam(const char* id) {
        engine::Entity& e = world.clone(*content->findTemplate(id), engine::Vec3(0, -5, 0));
        return *e.getComponent<engine::LineRenderer>();
    }
    void enemyAt(float y) {
        engine::Entity& e = world.createEntity("enemy");
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec2{0, y});
        e.addComponent<engine::CircleCollider>().setRadius(1);
        // Hands the new position to physics at once, so a ray can't meet the circle where it was
        // created.
        physics.syncTransforms();
    }
    engine::World world;
    engine::PhysicsWorld& physics = engine::addPhysics(world);
    engine::Assets assets;
    engine::ContentRegistry registry;
    // Declared last and so destroyed first, while the world, registry and assets it was built with
    // still exist.
    std::unique_ptr<engine::Content> content;
};

TEST_F(LaserTest, BeamEndsOnTheFirstEnemyWithinFiftyUnits) {
    enemyAt(15);  // 20 units ahead, its edge at 19
    engine::LineRenderer& line = beam("beam");
    // World space is set as soon as the clone exists, but there are no points until a step has
    // run.
    EXPECT_TRUE(line.useWorldSpace);
    EXPECT_TRUE(line.points.empty());
    world.runPhysicsStep();
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[0], (engine::Vec2{0, -5}));
    // The enemy's centre is at 15 and its radius is 1, so the ray from -5 stops at 14, 19 units
    // on.
    EXPECT_NEAR(line.points[1].y, 14, 1e-3f);
}

TEST_F(LaserTest, BeyondTheRayTheBeamRunsAThousandUnitsAndIsRedrawnTwoStepsInThree) {
    enemyAt(56);  // 60 units ahead
    engine::LineRenderer& line = beam("beam");
    world.runPhysicsStep();
    ASSERT_EQ(line.points.size(), 2u);
    // Nothing is hit within the ray's 50 units, so the end is -5 + 1000 = 995, far past the enemy.
    EXPECT_NEAR(line.points[1].y, 995, 1e-2f);
    line.transform().setPosition(engine::Vec2{1, -5});
    world.runPhysicsStep();
    EXPECT_NEAR(line.points[0].x, 1, 1e-4f);
    line.transform().setPosition(engine::Vec2{2, -5});
    world.runPhysicsStep();  // the third step keeps the beam as drawn
    // The laser stands at x = 2 by now, but the line still starts at 1, where the second step drew
    // it.
    EXPECT_NEAR(line.points[0].x, 1, 1e-4f);
    // Re-enabled, it shows nothing until its next update.
    line.entity().setActive(false);
    line.entity().setActive(true);
    EXPECT_TRUE(line.points.empty());
}

TEST_F(LaserTest, PiercingBeamIsAHundredUnitsWhateverIsInTheWay) {
    enemyAt(0);
    engine::LineRenderer& line = beam("piercing_beam");
    world.runPhysicsStep();
    ASSERT_EQ(line.points.size(), 2u);
    // The enemy's edge is 4 units ahead, yet the beam ends at -5 + 100 = 95.
    EXPECT_NEAR(line.points[1].y, 95, 1e-3f);
}

}  // namespace
