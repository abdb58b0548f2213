// The screen: letterbox rectangles, the Normal fitting that once shrank the picture, quality
// levels, stage looks and their blend the short way round the hue circle, bloom following the
// setting, a shake, scrolling background pieces, and the after-image switch.
#include <gtest/gtest.h>

#include "engine/io/log.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/presentation/background_object.h"
#include "game/presentation/camera_effect.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/presentation/screen_size_fitter.h"
#include "game/presentation/shadow_effect.h"

namespace {

using game::CameraEffectManager;
using game::ScreenSizeFitter;
using Quality = ScreenSizeFitter::Quality;

// Steps small worlds frame by frame and checks what ends up on the camera, in the renderer's post
// settings and on the scene's entities. A test sets up its services and components, advances the
// world in frames of 1/60 s through the helper below, then reads the result; pure functions such
// as the fitting and the look blend are called directly. The stage look tests share a fixture with
// six looks, one per stage index. Where the renderer's own settings or pixels matter, a headless
// renderer is used in place of the fixture.
void step(engine::World& world, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
}

TEST(ScreenFit, LetterboxRectanglesForTallWideAndExactScreens) {
    struct Case {
        float width, height;
        engine::Rect rect;
    };
    // Bars come from fitting 9:16 inside the screen. For 9x20 the picture is 16 high, 16 / 20 =
    // 0.8, and the spare 0.2 is split into 0.1 at each end. For 1920x1080 it is 1080 * 9 / 16 =
    // 607.5 wide, 607.5 / 1920 = 0.316406, which leaves 0.341797 on each side.
    const Case cases[] = {
        {9, 20, {0, 0.1f, 1, 0.8f}},    // taller than the design: bars above and below
        {3, 4, {0.125f, 0, 0.75f, 1}},  // wider: bars left and right
        {1920, 1080, {0.341797f, 0, 0.316406f, 1}},
        {540, 960, {0, 0, 1, 1}},  // the design's own ratio: no bars
    };
    for (const Case& c : cases) {
        const engine::Rect r = ScreenSizeFitter::FitRect(c.width, c.height, {9, 16});
        EXPECT_NEAR(r.x, c.rect.x, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.y, c.rect.y, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.width, c.rect.width, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.height, c.rect.height, 1e-5f) << c.width << "x" << c.height;
    }
}

// The Normal way multiplied a screen factor into the camera's size every frame, on top of the
// last frame's size: the picture shrank without end. Both ways now fit from the authored size.
TEST(ScreenFit, EveryWayFitsFromTheAuthoredSizeFrameAfterFrame) {
    for (auto type : {ScreenSizeFitter::ScreenRatioType::Normal, ScreenSizeFitter::ScreenRatioType::Fixed}) {
        // The world is handed a pointer to the session, so the session is declared first and is
        // destroyed after the world.
        game::Session session;
        engine::World world;
        world.setService(&session);
        engine::RenderSystem& render = engine::RenderSystem::install(world);
        engine::Camera& camera = render.camera();
        camera.setScreenSize(1920, 1080);
        auto& fitter = world.createEntity("Main Camera").addComponent<ScreenSizeFitter>();
        fitter.screenRatioType = type;
        // Many frames, since a factor applied on top of the last result shows only when it
        // compounds; the size must still be 10 after 120 of them.
        step(world, 120);
        EXPECT_FLOAT_EQ(camera.orthographicSize, 10);
        EXPECT_EQ(camera.viewportRect, ScreenSizeFitter::FitRect(1920, 1080, {9, 16}));
        EXPECT_EQ(camera.barColor, fitter.barColor);
        // 900x2000 is narrower than 9:16, so the bars move from the sides to the top and bottom:
        // 900 * 16 / 9 = 1600 of 2000, a height of 0.8.
        camera.setScreenSize(900, 2000);  // the window turned tall: the next frame follows
        step(world);
        EXPECT_EQ(camera.viewportRect, ScreenSizeFitter::FitRect(900, 2000, {9, 16}));
    }
}

TEST(ScreenFit, QualityCyclesAndSetsTheRenderScaleForEveryScene) {
    game::Session session;
    engine::Renderer renderer(engine::WindowDef{.headless = true});
    engine::World world;
    world.setService(&session);
    world.setService(&renderer);
    engine::RenderSystem::install(world, &renderer);
    auto& fitter = world.createEntity("Main Camera").addComponent<ScreenSizeFitter>();
    step(world);
    // Nothing has touched the session yet, so this is the starting level, drawn at full scale.
    EXPECT_EQ(fitter.quality(), Quality::Medium);
    EXPECT_FLOAT_EQ(renderer.post().renderScale, 1);
    // The cycle wraps: from Medium the first change goes to VeryLow, and the third is back at
    // Medium.
    const std::pair<Quality, float> expected[] = {
        {Quality::VeryLow, 0.25f}, {Quality::Low, 0.5f}, {Quality::Medium, 1}};
    for (auto [quality, scale] : expected) {
        // No frame is stepped between the change and the checks, so the new level has to reach
        // both the session and the renderer within the call.
        fitter.ChangeQuality();
        EXPECT_EQ(session.quality, quality);
        EXPECT_FLOAT_EQ(renderer.post().renderScale, scale);
    }
    // The level belongs to the program's run: a fitter of the next scene starts with it.
    fitter.ChangeQuality();
    // The session stays at VeryLow while the scale is put back to 1 by hand, so the 0.25 below
    // proves that the stored level was applied again and is not a leftover.
    renderer.post().renderScale = 1;
    world.createEntity("Next Camera").addComponent<ScreenSizeFitter>();
    step(world);
    EXPECT_FLOAT_EQ(renderer.post().renderScale, 0.25f);
}

CameraEffectManager::StageColors look(float hue, float saturation, engine::Color color) {
    return {hue, saturation, color};
}

TEST(StageLook, HueBlendsTheShortWayRound) {
    const auto a = look(170, 10, {0, 0, 0, 1}), b = look(-170, -10, {1, 0.5f, 0, 0});
    // From 170 to -170 the plain difference is -340, which is 20 the short way; half of it gives
    // 180. The colour's alpha blends like the other channels, from 1 to 0 through 0.5.
    const auto half = CameraEffectManager::BlendLook(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.hueShift, 180);  // through 180, not back through 0
    EXPECT_FLOAT_EQ(half.saturation, 0);  // a small difference blends in a straight line
    EXPECT_EQ(half.backgroundColor, (engine::Color{0.5f, 0.25f, 0, 0.5f}));
    // The same arc the other way is -20 degrees, so the middle is -170 - 10 = -180. It is not
    // folded to 180, though both name the same hue.
    EXPECT_FLOAT_EQ(CameraEffectManager::LerpAngle(-170, 170, 0.5f), -180);
    EXPECT_FLOAT_EQ(CameraEffectManager::LerpAngle(0, 150, 0.5f), 75);
    EXPECT_FLOAT_EQ(CameraEffectManager::LerpAngle(100, 180, 1), 180);
}

class StageLookWorld : public ::testing::Test {
protected:
    // Builds the whole hierarchy without stepping, so a test can still choose the stage and the
    // settings before the manager's first frame.
    void SetUp() override {
        world.setService(&session);
        engine::Entity& root = world.createEntity("Camera Effects");
        manager = &root.addComponent<CameraEffectManager>();
        // The index is the stage. Looks 0 and 1 lie on either side of 180 degrees to exercise the
        // short way round, and the last has a saturation no other look shares.
        manager->stageColors = {look(170, 10, {0, 0, 1, 1}), look(-170, -10, {1, 0, 0, 1}),
                                look(35, 10, {1, 1, 1, 1}),  look(0, 0, {1, 1, 1, 1}),
                                look(0, 0, {1, 1, 1, 1}),    look(180, -60, {0.5f, 0.5f, 0.5f, 1})};
        tiles = &world.createEntity("Base", &root.transform()).addComponent<engine::TileMapRenderer>();
        manager->backgrounds = {engine::Ref<engine::TileMapRenderer>(tiles)};
        // Element 0 is the set for the regular stages, element 1 the one for the extra stage, so
        // the order matters.
        manager->backgroundParents = {&world.createEntity("Regular", &root.transform()),
                                      &world.createEntity("Void", &root.transform())};
        for (int i = 0; i < 6; ++i)
            manager->stageLayers.push_back(&world.createEntity("Layer", &root.transform()));
    }
    // Declared before the world so that it outlives it.
    game::Session session;
    engine::World world;
    CameraEffectManager* manager = nullptr;
    engine::TileMapRenderer* tiles = nullptr;
};

TEST_F(StageLookWorld, TheBlendOfATransitionEndsOnTheNextStageExactly) {
    step(world);
    EXPECT_FLOAT_EQ(manager->look().hueShift, 170);
    EXPECT_EQ(tiles->map.color, (engine::Color{0, 0, 1, 1}));
    // Started under a name so that the test can ask later whether the sequence is still running.
    manager->startSequence("ChangeStage", manager->ChangeStage(0, 1, 1));
    // Half of the one-second blend: 170 + 10 = 180 degrees, red at 0.5. The tolerances allow for
    // being one frame off, which is 20 / 60 = 0.33 degrees and 1 / 60 = 0.017 of red.
    step(world, 30);
    EXPECT_NEAR(manager->look().hueShift, 180, 0.5f);
    EXPECT_NEAR(tiles->map.color.r, 0.5f, 0.02f);
    // Frame 61, one past the full second. Adding 20 degrees to 170 gives 190, the same hue but
    // another number; the checks want the next stage's -170 as authored.
    step(world, 31);
    EXPECT_FALSE(manager->isSequenceRunning("ChangeStage"));
    EXPECT_FLOAT_EQ(manager->look().hueShift, -170);
    EXPECT_FLOAT_EQ(manager->look().saturation, -10);
    EXPECT_EQ(tiles->map.color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(StageLookWorld, TheExtraStageShowsItsOwnSetAndLayerAndBloomFollowsTheSetting) {
    // Set before the first step, so the manager comes up on stage 5 directly, with no transition
    // to wait for.
    session.stageIndex = 5;
    session.activeData.gameSettings.bloomEffect = true;
    step(world);
    EXPECT_FALSE(manager->backgroundParents[0]->activeSelf());
    EXPECT_TRUE(manager->backgroundParents[1]->activeSelf());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(manager->stageLayers[size_t(i)]->activeSelf(), i == 5) << i;
    EXPECT_FLOAT_EQ(manager->look().saturation, -60);
    // The test never assigns the bloom; the manager has to provide it by its first frame.
    ASSERT_NE(manager->bloom, nullptr);
    EXPECT_TRUE(manager->bloom->enabled);
    session.activeData.gameSettings.bloomEffect = false;
    step(world);
    EXPECT_FALSE(manager->bloom->enabled);  // the next frame, in play or paused
}

TEST(StageLookOnScreen, TheGradingGoesWithTheSceneThatSetIt) {
    game::Session session;
    engine::Renderer renderer(engine::WindowDef{.headless = true});
    engine::World world;
    world.setService(&session);
    world.setService(&renderer);
    engine::RenderSystem::install(world, &renderer);
    auto& manager = world.createEntity("Camera Effects").addComponent<CameraEffectManager>();
    manager.stageColors = {look(150, 5, {1, 1, 1, 1})};
    step(world);
    EXPECT_TRUE(renderer.post().colorGrading.enabled);
    EXPECT_FLOAT_EQ(renderer.post().colorGrading.hueShift, 150);
    // The renderer outlives the scene, so a look left in its post settings would tint whatever is
    // drawn next. The step lets the removal finish.
    world.destroy(manager.entity());
    step(world);
    EXPECT_FALSE(renderer.post().colorGrading.enabled);  // the title is drawn in its own colours
}

TEST_F(StageLookWorld, AShakeMovesOnlyThePictureDropsASecondAndFollowsTheSetting) {
    engine::RenderSystem& render = engine::RenderSystem::install(world);
    engine::Camera& camera = render.camera();
    step(world);
    // Both are recorded before the shake, to be compared while it is running.
    const engine::Random::State play = world.random().state();
    const engine::Vec2 pointer = camera.screenToWorld({100, 200});
    manager->Shake(1);
    step(world);
    // The offset starts at 0.2 and is 0.15 three frames (0.05 s) later, so it shrinks by one unit
    // a second and is used up after about 0.2 s, or 12 frames.
    EXPECT_NEAR(camera.drawOffset.length(), 0.2f, 1e-5f);
    const engine::Vec2 first = camera.drawOffset;
    step(world, 3);
    EXPECT_NEAR(camera.drawOffset.length(), 0.15f, 1e-5f);  // settling
    EXPECT_NE(camera.drawOffset.normalized(), first.normalized());
    // Only the picture moved: the camera, where a pointer lands and the play generator did not.
    EXPECT_EQ(camera.position, (engine::Vec2{0, 0}));
    EXPECT_EQ(camera.screenToWorld({100, 200}), pointer);
    // The shake's directions must not draw from the world's generator, or turning the setting on
    // or off would change the course of play.
    EXPECT_EQ(world.random().state(), play);
    step(world, 2);
    manager->Shake(1);  // 0.1 s in: dropped
    // This makes 13 frames since the first shake, just past its 12. Had the second call restarted
    // it at frame 6, it would still be running here.
    step(world, 7);
    EXPECT_FALSE(manager->isShaking);
    EXPECT_EQ(camera.drawOffset, (engine::Vec2{0, 0}));

    session.activeData.gameSettings.screenShake = false;
    // With the setting off the call itself does nothing, so no offset appears even for one frame.
    manager->Shake(1);
    step(world);
    EXPECT_FALSE(manager->isShaking);
    EXPECT_EQ(camera.drawOffset, (engine::Vec2{0, 0}));
}

TEST(Background, APieceJumpsBackUpByTheLoopAndStandsStillBeforeTheStart) {
    game::Session session;
    engine::World world;
    world.setService(&session);
    auto& piece = world.createEntity("Stars").addComponent<game::BackgroundObject>();
    piece.speed = 2;
    piece.startPosition = 20;
    piece.endPosition = -20;
    // One frame moves the piece 2 / 60 down to -20.0233, past the end. It then rises by the whole
    // loop of 40 to 19.9767 and is not snapped to 20, so the overshoot is kept and neighbouring
    // pieces hold their spacing.
    piece.transform().setPosition(engine::Vec2{0, -19.99f});
    step(world);  // no run controller: it scrolls
    EXPECT_NEAR(piece.transform().position().y, -19.99f - 2.0f / 60 + 40, 1e-4f);

    engine::Entity& controller = world.createEntity("GameController");
    controller.setTag(std::string(game::TagNames::GameController));
    auto& gm = controller.addComponent<game::GameManager>();
    // Made once the controller exists, so this piece is held by the run's state from its first
    // frame.
    auto& held = world.createEntity("Dust").addComponent<game::BackgroundObject>();
    held.speed = 2;
    held.startPosition = 20;
    held.endPosition = -20;
    step(world, 10);
    EXPECT_FLOAT_EQ(held.transform().position().y, 0);  // waiting for the start input
    gm.state = game::GameManager::State::Playing;
    gm.stopTime = true;
    step(world, 10);
    EXPECT_FLOAT_EQ(held.transform().position().y, 0);  // a freeze holds it too
    gm.stopTime = false;
    // 30 frames at 2 units a second are exactly 1 unit: the 20 frames spent waiting and frozen are
    // not caught up.
    step(world, 30);
    EXPECT_NEAR(held.transform().position().y, -1, 1e-4f);
}

TEST(CameraEffect, ItsMaterialPassRunsWhileItIsEnabledAndABadShaderIsLogged) {
    engine::Renderer renderer(engine::WindowDef{.headless = true});
    engine::World world;
    world.setService(&renderer);
    engine::Entity& camera = world.createEntity("Main Camera");
    // Kept inactive until the material is set, so the effect first comes up with its shader source
    // in place.
    camera.setActive(false);
    auto& effect = camera.addComponent<game::CameraEffect>();
    effect._material = R"(#version 330 core
        in vec2 vUv; uniform sampler2D uSource; out vec4 fragColor;
        void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); })";
    camera.setActive(true);
    // Reads the red channel of one pixel. Nothing else is drawn, so 255 means the pass painted the
    // picture and 0 means it did not run.
    auto centre = [&] {
        renderer.render();
        return renderer.readPixels().pixel(270, 480)[0];
    };
    EXPECT_EQ(centre(), 255);
    effect.setEnabled(false);
    EXPECT_EQ(centre(), 0);

    std::vector<std::string> errors;
    // The callback holds a reference to the local list, which is destroyed before the world; it
    // has to be unsubscribed while the list still exists.
    const int id = world.log().subscribe([&](engine::LogKind kind, std::string_view m) {
        if (kind == engine::LogKind::Error) errors.emplace_back(m);
    });
    // Swapped while the effect is off, so the new source is first used by the enabling below.
    // Listening stops right after that call, so the single error must come from enabling and not
    // from drawing.
    effect._material = "#version 330 core\nvoid main() { nonsense; }";
    effect.setEnabled(true);  // the picture goes through unchanged
    world.log().unsubscribe(id);
    EXPECT_EQ(centre(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("camera effect"), std::string::npos) << errors[0];
}

TEST(ShadowEffect, SwitchesTheSpritesAfterImageWithItself) {
    engine::World world;
    engine::Entity& ship = world.createEntity("Ship");
    // The sprite goes on first, because the shadow switches it on as soon as it is added; no frame
    // is stepped anywhere in this test.
    auto& sprite = ship.addComponent<engine::SpriteRenderer>();
    auto& shadow = ship.addComponent<game::ShadowEffect>();
    EXPECT_TRUE(sprite.afterImage.enabled);
    shadow.setEnabled(false);
    EXPECT_FALSE(sprite.afterImage.enabled);
    shadow.setEnabled(true);
    EXPECT_TRUE(sprite.afterImage.enabled);
}

}  // namespace
