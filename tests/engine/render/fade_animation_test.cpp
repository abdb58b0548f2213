/*
 * Steps a World at 60 frames a second to check screen fades and animated properties over time. A
 * ScreenFade moves its cover towards full or none and then calls the action it was given; an
 * Animator writes the values of its tracks into its entity's transform and sprite. Both advance
 * inside world.step, so a test starts something, runs a number of frames and looks at the result.
 */
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/render/components.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void frames(World& world, int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
}

TEST(ScreenFade, ScaledCoverStandsWhilePausedUnscaledGoesOnAndActionsRunOnce) {
    World world;
    auto& fade = world.createEntity("Fade").addComponent<ScreenFade>();
    int covered = 0;
    // The second argument chooses unscaled time; with false the fade follows the world's clock and
    // stops when timeScale is 0.
    fade.Cover(1.0f, false, [&] { ++covered; });
    frames(world, 30);
    EXPECT_NEAR(fade.cover, 0.5f, 0.02f);
    world.clock().timeScale = 0;
    frames(world, 60);
    EXPECT_NEAR(fade.cover, 0.5f, 0.02f);
    EXPECT_EQ(covered, 0);

    int uncovered = 0;
    fade.Uncover(0.5f, true, [&] { ++uncovered; });  // replaces the scaled one
    frames(world, 30);
    EXPECT_FLOAT_EQ(fade.cover, 0);
    EXPECT_EQ(uncovered, 1);
    world.clock().timeScale = 1;
    // Two seconds is longer than the whole first fade, so its action would have been called by now
    // if it were still waiting.
    frames(world, 120);
    EXPECT_EQ(covered, 0);  // the replaced transition never calls its action
    EXPECT_EQ(uncovered, 1);
    EXPECT_FALSE(fade.fading());
}

TEST(ScreenFade, AnActionMayStartTheNextTransition) {
    World world;
    auto& fade = world.createEntity("Fade").addComponent<ScreenFade>();
    bool back = false;
    // 0.1 s is 6 frames. The action replaces the very transition that is calling it, and the new
    // one starts from full cover without advancing in that frame.
    fade.Cover(0.1f, false, [&] { fade.Uncover(0.1f, false, [&] { back = true; }); });
    frames(world, 6);
    EXPECT_FLOAT_EQ(fade.cover, 1);
    frames(world, 6);
    EXPECT_TRUE(back);
    EXPECT_FLOAT_EQ(fade.cover, 0);
}

TEST(Animator, PropertyTracksFromContentDriveTheEntityAndSpeedZeroFreezes) {
    World world;
    Assets assets;
    ContentRegistry registry;
    // The template names its components by type, so both types are registered before the documents
    // are loaded.
    registry.component<Animator>();
    registry.component<SpriteRenderer>();
    Content content(world, registry, assets);
    content.loadDocuments({{"templates/pulse.json", R"({"templates": [{"id": "pulse", "components": [
        {"type": "SpriteRenderer"},
        {"type": "Animator", "animation": {"clips": [{"name": "grow", "loop": false, "tracks": [
            {"property": "scale", "keys": [[0, 1], [1, 3]]},
            {"property": "alpha", "keys": [[0, 1], [1, 0]]}]}]}}]}]})"}});
    Entity& e = world.clone(*content.findTemplate("pulse"));
    auto* animator = e.getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Half of the one-second clip: scale from 1 to 3 gives 2, and alpha from 1 to 0 gives 0.5.
    frames(world, 30);
    EXPECT_NEAR(e.transform().localScale().x, 2, 0.05f);
    EXPECT_NEAR(e.getComponent<SpriteRenderer>()->color.a, 0.5f, 0.03f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);
    animator->speed() = 0;
    frames(world, 30);
    EXPECT_NEAR(e.transform().localScale().x, 2, 0.05f);
    animator->speed() = 1;
    frames(world, 60);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 3);  // held at the end of a clip without loop
    animator->play();
    // One frame into the clip the scale is 1 + 2 / 60, about 1.03, which is within the tolerance.
    frames(world, 1);
    EXPECT_NEAR(e.transform().localScale().x, 1, 0.05f);  // from its start again
}

}  // namespace
