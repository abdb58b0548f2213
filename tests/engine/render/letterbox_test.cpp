// The bars outside the letterboxed view keep a colour of their own, apart from the play area's;
// a capture asked for before a frame is written at the end of that frame.
#include <filesystem>

#include "tests/engine/render/render_fixture.h"

namespace engine::test {
namespace {

TEST(Letterbox, BarsTakeTheirOwnColourAndTheViewFollowsTheDesignAspect) {
    Renderer renderer(WindowDef{.width = 960, .height = 960, .headless = true});
    renderer.camera().background = {0, 0, 1, 1};
    renderer.camera().barColor = {0.2f, 0.2f, 0.2f, 1};
    renderer.render();
    Image img = renderer.readPixels();
    ASSERT_EQ(img.width, 960);
    // A square window shows 9:16 in the middle 540 pixels; 210 on each side are bars.
    for (int x : {5, 200, 760, 955}) {
        const uint8_t* bar = img.pixel(x, 480);
        EXPECT_NEAR(bar[0], 51, 1) << x;
        EXPECT_NEAR(bar[2], 51, 1) << x;
    }
    for (int x : {215, 480, 745}) {
        const uint8_t* play = img.pixel(x, 480);
        EXPECT_EQ(play[0], 0) << x;
        EXPECT_EQ(play[2], 255) << x;
    }

    renderer.setDesignAspect(1);  // a square design fills the square window
    renderer.beginFrame();
    EXPECT_EQ(renderer.camera().viewportRect, (Rect{0, 0, 1, 1}));
    renderer.render();
    EXPECT_EQ(renderer.readPixels().pixel(5, 480)[2], 255);
}

TEST_F(RenderTest, ACaptureAskedForIsWrittenAtTheEndOfTheNextFrame) {
    const std::string path = std::string(QV_BINARY_DIR) + "/render_next_frame_test.png";
    std::filesystem::remove(path);
    renderer.captureNextFrame(path);
    EXPECT_TRUE(renderer.capturePending());
    EXPECT_FALSE(std::filesystem::exists(path));
    renderer.render();
    EXPECT_FALSE(renderer.capturePending());
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    // A folder that does not exist: the picture never appears, and nothing else happens.
    renderer.captureNextFrame(std::string(QV_BINARY_DIR) + "/no-such-folder/x.png");
    renderer.render();
    EXPECT_FALSE(renderer.capturePending());
    EXPECT_FALSE(std::filesystem::exists(std::string(QV_BINARY_DIR) + "/no-such-folder/x.png"));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine::test
