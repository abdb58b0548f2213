#include "engine/render/components.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {

namespace {
struct VisibilityLog : Component {
    std::vector<bool> events;
    void onBecameVisible() override { events.push_back(true); }
    void onBecameInvisible() override { events.push_back(false); }
};
}  // namespace

TEST(RenderSystem, SendsVisibilityOnceOnEnteringAndLeavingTheView) {
    World world;
    RenderSystem::install(world);
    Entity& e = world.createEntity("enemy");
    e.transform().setPosition(Vec3{0, 14, 0});  // above the view (y up to 10)
    e.addComponent<SpriteRenderer>();
    auto& log = e.addComponent<VisibilityLog>();
    world.step(1 / 60.0f);
    EXPECT_TRUE(log.events.empty());
    e.transform().setPosition(Vec3{0, 9, 0});
    world.step(1 / 60.0f);
    world.step(1 / 60.0f);
    EXPECT_EQ(log.events, std::vector<bool>{true});
    e.transform().setPosition(Vec3{0, -12, 0});
    world.step(1 / 60.0f);
    world.step(1 / 60.0f);
    EXPECT_EQ(log.events, (std::vector<bool>{true, false}));
    // Disabled while out of view, enabled again in view: announced anew.
    e.getComponent<SpriteRenderer>()->setEnabled(false);
    e.transform().setPosition(Vec3{0, 0, 0});
    world.step(1 / 60.0f);
    EXPECT_EQ(log.events.size(), 2u);
    e.getComponent<SpriteRenderer>()->setEnabled(true);
    world.step(1 / 60.0f);
    EXPECT_EQ(log.events, (std::vector<bool>{true, false, true}));
}

TEST_F(RenderTest, EntitiesDrawThroughTheRenderSystem) {
    World world;
    RenderSystem::install(world, &renderer);
    Entity& ship = world.createEntity("ship");
    ship.transform().setPosition(Vec3{-2, -7, 0});
    auto& sr = ship.addComponent<SpriteRenderer>();
    sr.sprite = atlas.find("white");
    sr.color = {0, 0, 1, 1};
    Entity& parked = world.createEntity("parked");
    parked.addComponent<SpriteRenderer>().sprite = atlas.find("red");
    parked.setActive(false);  // inactive entities draw nothing
    auto& particles = world.createEntity("sparks").addComponent<ParticleSystem>();
    particles.burstCount = 5;
    world.step(1 / 60.0f);
    EXPECT_TRUE(particles.isPlaying());
    renderer.render();
    Image img = renderer.readPixels();
    const uint8_t* p = pixelAtWorld(img, {-2, -7});
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(pixelAtWorld(img, {0, 0})[0], pixelAtWorld(img, {0, 0})[1]);  // no red parked sprite
}

}  // namespace engine::test
