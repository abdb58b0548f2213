#pragma once
// One offscreen renderer per test, at the design size, with a small atlas.
#include <gtest/gtest.h>

#include "engine/render/render.h"

namespace engine::test {

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : renderer(WindowDef{.headless = true}) {
        atlas.addRecipesText(R"({ "sprites": {
            // one world unit squares
            "red":   { "kind": "pixels", "pixelsPerUnit": 4, "palette": { "r": "#ff0000" },
                       "rows": ["rrrr", "rrrr", "rrrr", "rrrr"] },
            "white": { "kind": "pixels", "pixelsPerUnit": 4, "palette": { "w": "#ffffff" },
                       "rows": ["wwww", "wwww", "wwww", "wwww"] }
        } })",
                             "test atlas");
        renderer.setAtlas(&atlas);
    }

    // The pixel of the last frame under a world point (rows from the top).
    const uint8_t* pixelAtWorld(const Image& img, Vec2 world) const {
        Vec2 s = renderer.camera().worldToScreen(world);
        return img.pixel(int(s.x), img.height - 1 - int(s.y));
    }

    Atlas atlas;
    Renderer renderer;
};

}  // namespace engine::test
