// Headless drawing: a button with a caption lands where its rectangle is.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "engine/render/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

TEST_F(UiTest, ButtonWithTextDrawsInsideItsRectangle) {
    Renderer renderer(WindowDef{.headless = true});  // 540 x 960: half a pixel per canvas unit
    TextRenderer text;
    renderer.setText(&text);
    world.setService(&renderer);
    world.setService(&text);

    ui::Button& ok = button("ok", {540, 960}, {400, 200});  // pixels x 170..370, y 430..530 from the bottom
    ok.entity().getComponent<ui::Image>()->color = {1, 0, 0, 1};
    Entity& captionEntity = widget("caption", {}, {}, &ok.entity());
    captionEntity.getComponent<ui::RectTransform>()->stretch();
    auto& caption = captionEntity.addComponent<ui::Text>();
    caption.text = "OK";
    caption.fontSize = 120;
    caption.alignment = ui::TextAnchor::MiddleCenter;
    frame();
    renderer.render();
    engine::Image shot = renderer.readPixels();
    std::string path = std::string(QV_BINARY_DIR) + "/ui_button.png";
    ASSERT_TRUE(renderer.capturePng(path));

    auto at = [&](int x, int yFromBottom) { return shot.pixel(x, shot.height - 1 - yFromBottom); };
    for (auto [x, y] : {std::pair{172, 432}, {368, 528}, {172, 528}}) {
        EXPECT_EQ(at(x, y)[0], 255) << x << "," << y;
        EXPECT_EQ(at(x, y)[1], 0) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{166, 480}, {374, 480}, {270, 426}, {270, 534}})
        EXPECT_EQ(at(x, y)[0], 0) << x << "," << y;
    // The caption: white pixels, all inside the button and around its middle.
    int white = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            if (p[1] < 200) continue;
            ++white;
            int fromBottom = shot.height - 1 - y;
            EXPECT_TRUE(x > 170 && x < 370 && fromBottom > 430 && fromBottom < 530) << x << "," << fromBottom;
        }
    EXPECT_GT(white, 100);

    // Hidden with its panel, it draws nothing.
    ok.entity().setActive(false);
    frame();
    renderer.render();
    EXPECT_EQ(renderer.readPixels().pixel(270, 959 - 480)[0], 0);

    // With the renderer, pointer positions go through its window and letterbox.
    frame({InputEvent::mouseMove({270, 480})});
    EXPECT_TRUE(events->widgetsUnderPointer().empty());
    ok.entity().setActive(true);
    frame();
    ASSERT_EQ(events->widgetsUnderPointer().size(), 1u);
    world.setService<Renderer>(nullptr);
    world.setService<TextRenderer>(nullptr);
}

}  // namespace engine::test
