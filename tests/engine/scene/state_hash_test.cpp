// The state hash leaves presentation and scenery out: a world with sound, scrolling scenery and
// the camera's look beside its play hashes as the same world without them, while a change in
// play still shows.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/state_hash.h"

namespace engine {
namespace {

struct Counter : Component {
    int count = 0;
    void onUpdate() override { ++count; }
    void hashState(StateHash& hash) const override { hash.add(count); }
};

struct Look : Component {
    float hue = 0;
    void onUpdate() override { hue += 1; }
    void onStarted() override { startSequence("Blend", Blend()); }
    Sequence Blend() {
        for (;;) co_await Seconds(0.25);
    }
    void hashState(StateHash& hash) const override { hash.add(hue); }
    HashRole hashRole() const override { return HashRole::Presentation; }
};

struct Scrolling : Component {
    void onUpdate() override { transform().translate({0, -0.5f}); }
    void onStarted() override {
        invokeRepeating("Twinkle", 0.1f, 0.1f, [] {});
    }
    HashRole hashRole() const override { return HashRole::Scenery; }
};

uint64_t hashOf(const World& world) {
    StateHash hash;
    hashWorld(world, hash);
    return hash.value();
}

// The play: a counter on an entity with a child.
void buildPlay(World& world) {
    Entity& ship = world.createEntity("ship");
    ship.addComponent<Counter>();
    world.createEntity("gun", &ship.transform()).transform().setLocalPosition({0, 1, 0});
}

TEST(StateHash, PresentationAndSceneryAreLeftOut) {
    World plain;
    buildPlay(plain);

    World dressed;
    buildPlay(dressed);
    dressed.roots()[0]->addComponent<Look>();  // the look beside play, on the ship
    Entity& background = dressed.createEntity("background");
    background.addComponent<Scrolling>();
    Entity& piece = dressed.createEntity("piece", &background.transform());
    piece.addComponent<Counter>();  // under scenery, even play-like parts are scenery
    dressed.createEntity("screen").addComponent<Look>();  // nothing but presentation
    Entity& music = dressed.createEntity("music");
    music.addComponent<Scrolling>();
    dressed.keepAcrossScenes(music);

    for (int frame = 0; frame < 30; ++frame) {
        plain.step(1.0f / 60);
        dressed.step(1.0f / 60);
        ASSERT_EQ(hashOf(plain), hashOf(dressed)) << "frame " << frame;
    }
    // Play still counts: the ship's counter, and an entity of play added later.
    plain.roots()[0]->getComponent<Counter>()->count += 1;
    EXPECT_NE(hashOf(plain), hashOf(dressed));
    dressed.roots()[0]->getComponent<Counter>()->count += 1;
    EXPECT_EQ(hashOf(plain), hashOf(dressed));
    dressed.createEntity("bullet");
    EXPECT_NE(hashOf(plain), hashOf(dressed));
}

}  // namespace
}  // namespace engine
