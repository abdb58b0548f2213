/*
 * Checks the arithmetic that fits a fixed design aspect into a screen, and the Camera conversions
 * built on it. letterboxRect gives the view as fractions of the screen; the camera combines that
 * rectangle with the screen size and its own position to go from world to viewport to pixels and
 * back. The screen size and viewportRect therefore have to be set before anything is converted.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"

namespace engine {

TEST(Letterbox, FitsTheDesignAspectWithBars) {
    struct Case {
        float screenW, screenH;
        Rect expected;
    } cases[] = {
        {9, 20, {0, 0.1f, 1, 0.8f}},    // narrower than the design: bars above and below
        {3, 4, {0.125f, 0, 0.75f, 1}},  // wider: bars left and right
        {540, 960, {0, 0, 1, 1}},       // the design itself
    };
    for (const Case& c : cases) {
        Rect r = letterboxRect(c.screenW / c.screenH, 9.0f / 16.0f);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-5f);
    }
}

TEST(Camera, ConvertsBetweenWorldViewportAndScreenBothWays) {
    Camera cam;
    cam.setScreenSize(600, 800);
    cam.viewportRect = letterboxRect(600.0f / 800.0f, 9.0f / 16.0f);  // 450 px wide, from x 75
    // The view reaches 10 units up and down, so its half width is 10 * 9 / 16 = 5.625.
    EXPECT_NEAR(cam.worldMin().x, -5.625f, 1e-5f);
    EXPECT_NEAR(cam.worldMax().y, 10, 1e-5f);
    Vec2 vp = cam.worldToViewport({5.625f, -10});
    EXPECT_NEAR(vp.x, 1, 1e-5f);
    EXPECT_NEAR(vp.y, 0, 1e-5f);
    Vec2 s = cam.worldToScreen({0, 0});
    EXPECT_NEAR(s.x, 300, 1e-3f);
    EXPECT_NEAR(s.y, 400, 1e-3f);
    EXPECT_NEAR(cam.worldToScreen({-5.625f, 0}).x, 75, 1e-3f);
    for (Vec2 p : {Vec2{1.5f, -7}, Vec2{-5, 9.5f}}) {
        Vec2 back = cam.screenToWorld(cam.worldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
    }
    cam.position = {0, 3};  // the view follows the camera
    EXPECT_NEAR(cam.viewportToWorld({0.5f, 1}).y, 13, 1e-4f);
    // The view's top is now y 13: a circle of 0.3 at 13.2 reaches down to 12.9 and is in, one at
    // 13.4 stops at 13.1 and is out.
    EXPECT_TRUE(cam.overlaps({0, 13.2f}, 0.3f));
    EXPECT_FALSE(cam.overlaps({0, 13.4f}, 0.3f));
}

}  // namespace engine
