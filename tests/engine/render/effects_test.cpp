/*
 * Checks the visual effects by feeding them hand-picked times and positions, then reading back
 * their counts, or the quads they write into a DrawList; no renderer is created. Two ways of
 * passing time are in use: the trail and the after-images take the current time, while the
 * particle emitter and the sprite animation take the seconds since the last update. Order matters
 * for these four, as each update builds on the state left by earlier ones. The gradient and the
 * tile map are asked directly, without updates. Each test makes its own objects, so none depends
 * on another.
 */
#include <gtest/gtest.h>

#include "engine/render/effects.h"

namespace engine {

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    // Each key is a value and its time. At 0.25 the colour is a quarter of the way from red to
    // blue, while alpha is already halfway, since its last key sits at 0.5; from there on alpha
    // stays 0. Times outside 0..1 take the nearest end key.
    Gradient g{{{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}, {{1, 0}, {0, 0.5f}}};
    struct Case {
        float t;
        Color expected;
    } cases[] = {{0, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 0.5f}},
                 {0.5f, {0.5f, 0, 0.5f, 0}}, {1, {0, 0, 1, 0}},
                 {-3, {1, 0, 0, 1}},         {7, {0, 0, 1, 0}}};
    for (const Case& c : cases) {
        Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
    }
    // Without keys a gradient is opaque white.
    EXPECT_EQ(Gradient{}.evaluate(0.3f), (Color{1, 1, 1, 1}));
    // Keys may be listed in any order: green at 1 comes first here, yet 0.25 still gives three
    // quarters red.
    Gradient unsorted{{{{0, 1, 0, 1}, 1}, {{1, 0, 0, 1}, 0}}, {}};
    EXPECT_NEAR(unsorted.evaluate(0.25f).r, 0.75f, 1e-5f);
    Gradient fixed = unsorted;
    fixed.mode = Gradient::Mode::Fixed;
    // Fixed mode does not blend: between two keys it takes the later one, so 0.25 is already fully
    // green.
    EXPECT_EQ(fixed.evaluate(0.25f).g, 1);
}

TEST(Trail, KeepsPointsForItsLifetimeAndClears) {
    Trail trail({.time = 0.5f, .minVertexDistance = 0.1f});
    // The steps are 0.5 units long, well over minVertexDistance, so every update leaves a point.
    for (int i = 0; i <= 10; ++i) trail.update({0, i * 0.5f}, i * 0.1);
    // Points older than 0.5 s are gone: t = 0.5 .. 1.0 remain.
    EXPECT_EQ(trail.pointCount(), 6u);
    DrawList list;
    trail.draw(list);
    // One quad joins each pair of neighbouring points, so 6 points give 5.
    EXPECT_EQ(list.quadCount(), 5u);
    trail.update({0, 5.01f}, 1.05);  // closer than minVertexDistance: the head moves, no new point
    EXPECT_EQ(trail.pointCount(), 6u);
    trail.clear();
    DrawList empty;
    trail.draw(empty);
    EXPECT_EQ(empty.quadCount(), 0u);
}

TEST(ParticleEmitter, BurstsRateAndLifetime) {
    ParticleDef def{.duration = 1,
                    .startLifetimeMin = 0.3f,
                    .startLifetimeMax = 0.3f,
                    .rateOverTime = 10,
                    .bursts = {{0, 20}, {0.5f, 5}}};
    ParticleEmitter e(def);
    // An emitter plays from construction, without a call to play().
    EXPECT_TRUE(e.isPlaying());
    e.update(0.1f, {}, 0);
    EXPECT_EQ(e.particleCount(), 21u);                  // the burst at 0 plus one from the rate
    for (int i = 0; i < 5; ++i) e.update(0.1f, {}, 0);  // t = 0.6
    // The first burst has died (0.3 s); the 0.5 s burst and the rate's recent ones live.
    EXPECT_GE(e.particleCount(), 5u + 2u);
    // At 10 a second, a 0.3 s life leaves two or three of the rate's particles alive, depending on
    // where the steps fall.
    EXPECT_LE(e.particleCount(), 5u + 3u);
    for (int i = 0; i < 6; ++i) e.update(0.1f, {}, 0);  // past the end of a cycle that does not loop
    EXPECT_FALSE(e.isEmitting());
    // Another 0.5 s outlasts the 0.3 s lifetime, so even the last particle born is gone.
    for (int i = 0; i < 5; ++i) e.update(0.1f, {}, 0);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isPlaying());
}

TEST(ParticleEmitter, StopEndsPlayingAtOnceAndSeedsRepeat) {
    ParticleDef def{.looping = true, .startSpeedMin = 1, .startSpeedMax = 5, .rateOverTime = 50, .seed = 7};
    ParticleEmitter a(def), b(def);
    for (int i = 0; i < 10; ++i) {
        a.update(0.05f, {1, 2}, 30);
        b.update(0.05f, {1, 2}, 30);
    }
    DrawList la, lb;
    a.draw(la);
    b.draw(lb);
    ASSERT_EQ(la.quadCount(), lb.quadCount());
    // An empty list would let the comparison below pass without checking anything.
    ASSERT_GT(la.quadCount(), 0u);
    for (size_t i = 0; i < la.vertices().size(); ++i) ASSERT_EQ(la.vertices()[i].x, lb.vertices()[i].x);
    size_t alive = a.particleCount();
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    a.update(0.01f, {1, 2}, 30);
    EXPECT_EQ(a.particleCount(), alive);  // no new ones; the live ones go on
    a.play();
    EXPECT_TRUE(a.isPlaying());
}

TEST(ParticleEmitter, LocalSpaceParticlesFollowTheEmitter) {
    // One particle without speed: whatever movement shows up comes from the emitter.
    ParticleDef def{.startSpeedMin = 0, .startSpeedMax = 0, .bursts = {{0, 1}}, .worldSpace = false};
    ParticleEmitter e(def);
    e.update(0.01f, {0, 0}, 0);
    e.update(0.01f, {3, 4}, 0);
    DrawList list;
    e.draw(list);
    ASSERT_EQ(list.quadCount(), 1u);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre of the quad.
    EXPECT_NEAR((list.vertices()[0].x + list.vertices()[2].x) / 2, 3, 1e-4f);
    def.worldSpace = true;
    ParticleEmitter w(def);
    w.update(0.01f, {0, 0}, 0);
    w.update(0.01f, {3, 4}, 0);
    DrawList wl;
    w.draw(wl);
    // In world space the particle stays at x 0, where it was born, though the emitter has moved to
    // 3.
    EXPECT_NEAR((wl.vertices()[0].x + wl.vertices()[2].x) / 2, 0, 1e-4f);
}

TEST(TileMap, DrawsOnlyFilledCellsInViewWithItsTint) {
    Sprite tile{.widthPixels = 16, .heightPixels = 16, .pixelsPerUnit = 16};
    TileMap map{.palette = {&tile},
                .width = 4,
                .height = 4,
                .cells = std::vector<int>(16, 0),
                .cellSize = 2,
                .color = {0.5f, 0.5f, 1, 1}};
    // Cells hold palette indices, and -1 marks an empty one.
    map.cells[0] = -1;
    DrawList list;
    map.draw(list, {0, 0}, {0, 0}, {3.9f, 3.9f});  // cells (0..1, 0..1), one of them empty
    EXPECT_EQ(list.quadCount(), 3u);
    EXPECT_EQ(list.vertices()[0].rgba, packColor(map.color));
}

TEST(SpriteAnimation, FramesAndNormalizedTime) {
    Sprite f0, f1, f2;
    SpriteAnimation anim;
    anim.clips = {{"blast", {&f0, &f1, &f2}, 10, false}, {"spin", {&f0, &f1}, 4, true}};
    ASSERT_TRUE(anim.play("blast"));
    // Three frames at 10 a second last 0.3 s, so 0.15 s is half the clip and 1.5 frames in, which
    // shows frame 1.
    anim.update(0.15f);
    EXPECT_EQ(anim.currentFrame(), &f1);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-5f);
    anim.speed = 0;  // frozen
    anim.update(1);
    EXPECT_EQ(anim.currentFrame(), &f1);
    anim.speed = 1;
    anim.update(1);
    EXPECT_EQ(anim.currentFrame(), &f2);  // holds the last frame
    EXPECT_GE(anim.normalizedTime(), 1);
    anim.play();  // the current clip again, from its beginning
    EXPECT_EQ(anim.currentFrame(), &f0);
    EXPECT_FALSE(anim.play("missing"));
    anim.play("spin");
    anim.update(0.6f);
    // Two frames at 4 a second last 0.5 s; 0.6 s is 0.1 s into the second round, back on frame 0.
    EXPECT_EQ(anim.currentFrame(), &f0);  // loops
}

TEST(AfterImage, LeavesFadingCopiesOnlyWhileEnabled) {
    AfterImage after({.interval = 0.1f, .lifetime = 0.3f});
    SpriteDraw d{.position = {0, 0}, .sorting = {2, 5}};
    after.update(d, 0);
    EXPECT_EQ(after.count(), 0u);
    after.enabled = true;
    for (int i = 0; i < 10; ++i) after.update(d, i * 0.05);
    EXPECT_EQ(after.count(), 3u);  // born at 0.3, 0.35.. one per 0.1 s, each 0.3 s long
    DrawList list;
    after.draw(list, 0.45);
    ASSERT_EQ(list.quadCount(), 3u);
    list.build();
    after.enabled = false;
    // The newest copy was born by 0.45 and is gone by 0.75; being disabled, this update adds none.
    after.update(d, 1.0);
    EXPECT_EQ(after.count(), 0u);
}

}  // namespace engine
