#include "engine/render/components.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {

namespace {
struct VisibilityLog : Component {
    std::vector<bool> events;
    void onBecameVisible() override { events.push_back(true); }
    void onBecameInvisible() override { events.push_back(false); }
};

// Jumps elsewhere the moment it comes into view.
struct JumpWhenSeen : Component {
    void onBecameVisible() override { transform().setPosition(Vec3{3, -4, 0}); }
};

Vec2 lastQuadCentre(const DrawList& list) {
    const auto& v = list.vertices();
    Vec2 sum;
    for (size_t i = v.size() - 4; i < v.size(); ++i) sum += Vec2{v[i].x, v[i].y};
    return sum * 0.25f;
}
}  // namespace

TEST_F(RenderTest, SpritesDrawWhereTheirTransformIsAfterVisibilityHandlersRan) {
    World world;
    RenderSystem::install(world, &renderer);
    // A sprite on a child of a turned, scaled parent, as bullets carry theirs.
    Entity& holder = world.createEntity("holder");
    holder.transform().setPosition(Vec3{1, 2, 0});
    holder.transform().setLocalRotation(90);
    holder.transform().setLocalScale(Vec3{2, 2, 1});
    Entity& child = world.createEntity("Sprite", &holder.transform());
    child.transform().setLocalPosition(Vec3{1, 0, 0});
    child.addComponent<SpriteRenderer>().sprite = atlas.find("white");
    world.step(1 / 60.0f);
    const Vec2 at = lastQuadCentre(renderer.world());
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_NEAR(at.y, 4, 1e-4f);
    renderer.render();

    Entity& jumper = world.createEntity("jumper");
    jumper.transform().setPosition(Vec3{0, 14, 0});  // out of view
    jumper.addComponent<SpriteRenderer>().sprite = atlas.find("white");
    jumper.addComponent<JumpWhenSeen>();
    world.step(1 / 60.0f);
    renderer.render();
    jumper.transform().setPosition(Vec3{0, 9, 0});
    world.step(1 / 60.0f);  // seen, moved by its handler, then drawn where it went
    EXPECT_NEAR(lastQuadCentre(renderer.world()).x, 3, 1e-4f);
    EXPECT_NEAR(lastQuadCentre(renderer.world()).y, -4, 1e-4f);
    EXPECT_EQ(renderer.world().quadCount(), 2u);  // drawn again, not drawn twice
}

// Out of view a sprite adds no quad (a parked bullet's), but copies its after-image left in
// view still draw while it is away.
TEST_F(RenderTest, SpritesOutOfViewAddNothingButTheirAfterImagesLeftInView) {
    World world;
    RenderSystem::install(world, &renderer);
    Entity& parked = world.createEntity("parked");
    parked.transform().setPosition(Vec3{20000, 20000, 0});
    parked.addComponent<SpriteRenderer>().sprite = atlas.find("white");
    Entity& ghost = world.createEntity("ghost");
    auto& trailing = ghost.addComponent<SpriteRenderer>();
    trailing.sprite = atlas.find("white");
    trailing.afterImage.enabled = true;
    world.step(0.1f);  // in view at the origin: a copy is left there
    EXPECT_EQ(renderer.world().quadCount(), 2u);
    renderer.render();
    ghost.transform().setPosition(Vec3{0, 14, 0});
    trailing.afterImage.enabled = false;
    world.step(0.01f);
    EXPECT_EQ(renderer.world().quadCount(), 1u) << "the copy only";
    EXPECT_NEAR(lastQuadCentre(renderer.world()).y, 0, 1e-4f);
    renderer.render();
}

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

TEST_F(RenderTest, TileMapsDrawTintedCellsFromTheirEntityAndFadesCoverThem) {
    World world;
    RenderSystem::install(world, &renderer);
    world.setService(&renderer);
    Entity& background = world.createEntity("background");
    background.transform().setPosition(Vec3{-3, 2, 0});
    auto& tiles = background.addComponent<TileMapRenderer>();
    tiles.map.palette = {atlas.find("white"), atlas.find("red")};
    tiles.map.width = 2;
    tiles.map.height = 1;
    tiles.map.cells = {1, 0};
    tiles.map.cellSize = 2;
    tiles.map.color = {1, 1, 0, 1};  // yellow tint: red stays red, white turns yellow
    world.step(1 / 60.0f);
    renderer.render();
    Image img = renderer.readPixels();
    const uint8_t* left = pixelAtWorld(img, {-2, 3});
    const uint8_t* right = pixelAtWorld(img, {0, 3});
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(right[0], 255);
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(right[2], 0);
    EXPECT_EQ(pixelAtWorld(img, {2, 3})[0], 0);  // past the map

    auto& fade = world.createEntity("fade").addComponent<ScreenFade>();
    fade.cover = 1;
    world.step(1 / 60.0f);
    renderer.render();
    img = renderer.readPixels();
    EXPECT_EQ(pixelAtWorld(img, {-2, 3})[0], 0);

    // A flash's cut-out: the centre shows through, the edges stay covered.
    fade.color = {1, 1, 1, 1};
    fade.cutOutRange = 0.5f;
    background.transform().setPosition(Vec3{-1, -1, 0});
    world.step(1 / 60.0f);
    renderer.render();
    img = renderer.readPixels();
    const uint8_t* centre = pixelAtWorld(img, {0.5f, 0.5f});  // the white tile, tinted yellow
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = pixelAtWorld(img, {5.4f, 9.8f});
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[2], 255);
}

}  // namespace engine::test
