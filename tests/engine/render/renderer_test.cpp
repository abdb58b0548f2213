#include <cstdio>
#include <fstream>

#include "tests/engine/render/render_fixture.h"

namespace engine::test {

TEST_F(RenderTest, RedSpriteOnBlackAtItsWorldPosition) {
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {2, 3}});
    renderer.render();
    Image img = renderer.readPixels();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const uint8_t* hit = pixelAtWorld(img, {2, 3});
    EXPECT_EQ(hit[0], 255);
    EXPECT_EQ(hit[1], 0);
    EXPECT_EQ(hit[2], 0);
    // Just outside its one-unit square, and the opposite corner of the view, stay black.
    for (Vec2 p : {Vec2{2.7f, 3}, Vec2{2, 2.3f}, Vec2{-4, -8}})
        EXPECT_EQ(pixelAtWorld(img, p)[0], 0) << p.x << "," << p.y;
}

TEST_F(RenderTest, ADrawOffsetMovesThePictureButNotTheCamerasConversions) {
    const Vec2 before = renderer.camera().worldToScreen({2, 3});
    renderer.camera().drawOffset = {1, 0};  // a shake: the view one unit to the right
    EXPECT_EQ(renderer.camera().worldToScreen({2, 3}).x, before.x);
    EXPECT_EQ(renderer.camera().screenToWorld(before).x, 2);
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {2, 3}});
    renderer.render();
    Image img = renderer.readPixels();
    // The sprite shows one unit to the left of where the unshaken camera would put it.
    EXPECT_EQ(pixelAtWorld(img, {1, 3})[0], 255);
    EXPECT_EQ(pixelAtWorld(img, {2.4f, 3})[0], 0);
}

TEST_F(RenderTest, TintMultipliesAndSortingOrderDecidesWhatIsOnTop) {
    const Sprite* white = atlas.find("white");
    // Submitted first but on a higher order: must end on top.
    renderer.world().sprite({.sprite = white, .position = {0, 0}, .tint = {0, 1, 0, 1}, .sorting = {0, 5}});
    renderer.world().sprite({.sprite = white, .position = {0, 0}, .tint = {0, 0, 1, 1}, .sorting = {0, 1}});
    // A higher sorting layer beats any order in a lower one.
    renderer.world().sprite(
        {.sprite = white, .position = {3, 0}, .tint = {1, 0, 0, 1}, .sorting = {1, -100}});
    renderer.world().sprite({.sprite = white, .position = {3, 0}, .tint = {0, 1, 0, 1}, .sorting = {0, 100}});
    // Half-transparent tint over black.
    renderer.world().sprite({.sprite = white, .position = {-3, 0}, .tint = {1, 1, 1, 0.5f}});
    renderer.render();
    Image img = renderer.readPixels();
    const uint8_t* a = pixelAtWorld(img, {0, 0});
    EXPECT_EQ(a[1], 255);
    EXPECT_EQ(a[2], 0);
    const uint8_t* b = pixelAtWorld(img, {3, 0});
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    EXPECT_NEAR(pixelAtWorld(img, {-3, 0})[0], 128, 2);
}

TEST_F(RenderTest, FadeAtFullCoverHidesWorldAndInterface) {
    renderer.world().sprite({.sprite = atlas.find("white"), .position = {0, 0}, .scale = {20, 30}});
    renderer.interface().rect({0, 0}, renderer.interfaceSize(), {1, 1, 1, 1}, {});
    renderer.fade({0, 0, 0, 1}, 1);
    renderer.render();
    Image img = renderer.readPixels();
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        ASSERT_EQ(img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2], 0) << "pixel " << i / 4;
    }
    // Half cover over white shows half the colour.
    renderer.interface().rect({0, 0}, renderer.interfaceSize(), {1, 1, 1, 1}, {});
    renderer.fade({0, 0, 0, 1}, 0.5f);
    renderer.render();
    EXPECT_NEAR(renderer.readPixels().pixel(270, 480)[0], 128, 2);
}

TEST_F(RenderTest, CaptureIsAPngOfTheFrameSize) {
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {0, 0}});
    renderer.render();
    std::string path = std::string(QV_BINARY_DIR) + "/render_capture_test.png";
    std::string error;
    ASSERT_TRUE(renderer.capturePng(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, header));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 12), 4), "IHDR");
    auto be32 = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
    EXPECT_FALSE(renderer.capturePng("/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
}

// Off, frames are built and counted but not drawn; the last one kept is drawn on request,
// and the ones before it are not.
TEST_F(RenderTest, WithDrawingOffOnlyTheKeptLastFrameIsDrawn) {
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {0, 0}});
    renderer.render();
    renderer.setDrawing(false);
    renderer.world().sprite({.sprite = atlas.find("white"), .position = {0, 0}});
    renderer.world().sprite({.sprite = atlas.find("white"), .position = {3, 0}});
    renderer.render();
    EXPECT_EQ(renderer.lastFrame().quads, 2);
    EXPECT_EQ(renderer.lastFrame().drawCalls, 0);
    EXPECT_EQ(pixelAtWorld(renderer.readPixels(), {0, 0})[1], 0);  // still the red frame
    renderer.world().sprite({.sprite = atlas.find("white"), .position = {-3, 0}});
    renderer.render();

    ASSERT_TRUE(renderer.drawKeptFrame());
    Image img = renderer.readPixels();
    EXPECT_EQ(pixelAtWorld(img, {-3, 0})[1], 255);
    EXPECT_EQ(pixelAtWorld(img, {0, 0})[0], 0);
    EXPECT_EQ(pixelAtWorld(img, {3, 0})[0], 0);
    EXPECT_FALSE(renderer.drawKeptFrame());  // drawn once
}

// A frame asked for as a picture is drawn even with drawing off, and is then the last drawn.
TEST_F(RenderTest, WithDrawingOffACaptureAskedForStillDrawsItsFrame) {
    renderer.setDrawing(false);
    renderer.world().sprite({.sprite = atlas.find("white"), .position = {3, 0}});
    renderer.render();
    const std::string path = std::string(QV_BINARY_DIR) + "/render_capture_off_test.png";
    renderer.captureNextFrame(path);
    renderer.world().sprite({.sprite = atlas.find("red"), .position = {0, 0}});
    renderer.render();
    EXPECT_TRUE(std::ifstream(path).good());
    EXPECT_EQ(pixelAtWorld(renderer.readPixels(), {0, 0})[0], 255);
    EXPECT_FALSE(renderer.drawKeptFrame());  // the earlier kept frame is not drawn over it
    EXPECT_EQ(pixelAtWorld(renderer.readPixels(), {3, 0})[0], 0);
    std::remove(path.c_str());
}

}  // namespace engine::test
