#include <array>
#include <string>
#include <vector>

#include "engine/render/text.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::test {

TEST(RenderWindow, LetterboxBarsAtAThreeByFourWindow) {
    Renderer renderer(WindowDef{.width = 600, .height = 800, .headless = true});
    ASSERT_EQ(renderer.drawableWidth(), 600);
    renderer.world().sprite({.position = {0, 0}, .scale = {20, 30}});  // white over the whole view
    renderer.render();
    Image img = renderer.readPixels();
    // The 9:16 area is 450 pixels wide from x = 75; bars on both sides stay black.
    for (int x : {0, 74, 525, 599}) EXPECT_EQ(img.pixel(x, 400)[0], 0) << x;
    for (int x : {76, 300, 523}) EXPECT_EQ(img.pixel(x, 400)[0], 255) << x;
    EXPECT_EQ(img.pixel(300, 0)[0], 255);
    Rect r = renderer.camera().pixelRect();
    EXPECT_NEAR(r.x, 75, 1e-3f);
    EXPECT_NEAR(r.width, 450, 1e-3f);
    // The interface keeps the design's units and shape in a window of any other.
    EXPECT_EQ(renderer.interfaceSize(), (Vec2{540, 960}));
}

TEST_F(RenderTest, PostProcessingKeepsAWhiteSpriteAtEveryRenderScale) {
    renderer.post().bloom = {.enabled = true, .threshold = 0.5f, .intensity = 1};
    for (float scale : {0.25f, 0.5f, 1.0f}) {
        renderer.post().renderScale = scale;
        renderer.world().sprite({.sprite = atlas.find("white"), .position = {0, 0}, .scale = {2, 2}});
        renderer.render();
        Image img = renderer.readPixels();
        EXPECT_EQ(pixelAtWorld(img, {0, 0})[0], 255) << scale;
        EXPECT_GT(pixelAtWorld(img, {1.3f, 0})[0], 0) << "bloom glows past the edge at " << scale;
        EXPECT_EQ(pixelAtWorld(img, {5, 9})[0], 0) << scale;
    }
    EXPECT_LT(renderer.lastFrame().drawCalls, 20);
}

TEST_F(RenderTest, ColourGradingAndTheMaterialPass) {
    renderer.post().colorGrading = {.enabled = true, .hueShift = 0, .saturation = -100};
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {0, 0}});
    renderer.render();
    Image graded = renderer.readPixels();
    const uint8_t* grey = pixelAtWorld(graded, {0, 0});
    EXPECT_NEAR(grey[0], grey[1], 1);  // fully desaturated red is grey
    EXPECT_NEAR(grey[0], 54, 2);

    renderer.post().colorGrading = {};
    renderer.setMaterial(R"(#version 330 core
        in vec2 vUv; uniform sampler2D uSource; out vec4 fragColor;
        void main() { fragColor = vec4(1.0) - texture(uSource, vUv); })");
    renderer.post().materialEnabled = true;
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {0, 0}});
    renderer.render();
    Image passed = renderer.readPixels();
    const uint8_t* inverted = pixelAtWorld(passed, {0, 0});
    EXPECT_EQ(inverted[0], 0);
    EXPECT_EQ(inverted[1], 255);
    EXPECT_THROW(renderer.setMaterial("#version 330 core\nvoid main() { nonsense; }"), std::runtime_error);
}

TEST_F(RenderTest, TextDrawsEnglishAndJapaneseInOneString) {
    TextRenderer text;
    renderer.setText(&text);
    EXPECT_FALSE(text.fontFile().empty());
    TextDraw d{.text = "Score スコア", .position = {20, 900}, .size = 32, .color = {1, 1, 0, 1}};
    Vec2 size = text.measure(d);
    EXPECT_GT(size.x, 100);
    text.draw(renderer.interface(), d);
    renderer.render();
    Image img = renderer.readPixels();
    // Count lit pixels left (English) and right (Japanese) of the space.
    float split = 20 + text.measure({.text = "Score ", .size = 32}).x;
    int english = 0, japanese = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 0; x < 540; ++x)
            if (img.pixel(x, y)[0] > 128) (x < split ? english : japanese)++;
    EXPECT_GT(english, 50);
    EXPECT_GT(japanese, 50);

    // Wrapping: a narrow width makes more lines; Japanese breaks without spaces.
    Vec2 one = text.measure({.text = "日本語のテキストです", .size = 20});
    Vec2 wrapped = text.measure({.text = "日本語のテキストです", .size = 20, .wrapWidth = 60});
    EXPECT_GT(wrapped.y, one.y * 2.5f);
    EXPECT_LE(wrapped.x, 60);
    // A full stop never begins a line: the character before it goes down with it.
    float glyph = text.measure({.text = "あ", .size = 20}).x;
    Vec2 stop = text.measure({.text = "あいう。", .size = 20, .wrapWidth = glyph * 3.5f});
    EXPECT_NEAR(stop.x, glyph * 2, 0.5f);
    EXPECT_GT(stop.y, one.y * 1.5f);
    EXPECT_THROW(findFontFile("No Such Family Quorvane"), std::runtime_error);
}

// Layouts are kept between frames: a string drawn again, from its kept layout or after the
// kept ones were dropped, gives the same quads, and only its placement moves them.
TEST(Text, AKeptLayoutDrawsAsAFreshOne) {
    TextRenderer text;
    const TextDraw d{
        .text = "Score 1,234 スコア wraps here", .position = {20, 900}, .size = 28, .wrapWidth = 150};
    auto drawn = [&](const TextDraw& draw) {
        DrawList list;
        text.draw(list, draw);
        std::vector<std::array<float, 4>> quads;
        for (const Vertex& v : list.vertices()) quads.push_back({v.x, v.y, uvOf(v.u), uvOf(v.v)});
        return quads;
    };
    const auto first = drawn(d);
    ASSERT_GT(first.size(), 4u * 20);
    EXPECT_EQ(drawn(d), first);
    for (int i = 0; i < 600; ++i) drawn({.text = "other " + std::to_string(i), .size = 28});
    EXPECT_EQ(drawn(d), first);

    TextDraw moved = d;
    moved.position = {30, 880};
    const auto shifted = drawn(moved);
    ASSERT_EQ(shifted.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(shifted[i][0] - first[i][0], 10);
        EXPECT_FLOAT_EQ(shifted[i][1] - first[i][1], -20);
    }
    TextDraw unwrapped = d;
    unwrapped.wrapWidth = 0;
    EXPECT_LT(text.measure(unwrapped).y, text.measure(d).y);  // the wrap width is part of a layout
}

}  // namespace engine::test
