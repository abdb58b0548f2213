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
    // The caption takes the button's whole rectangle, so centring the text in its own box also
    // centres it on the button.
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

    // Image rows count from the top, while the expected positions count from the bottom. In a shot
    // 960 high, 432 from the bottom is row 527.
    auto at = [&](int x, int yFromBottom) { return shot.pixel(x, shot.height - 1 - yFromBottom); };
    // Three corners, each two pixels inside the edges, where the caption does not reach.
    for (auto [x, y] : {std::pair{172, 432}, {368, 528}, {172, 528}}) {
        EXPECT_EQ(at(x, y)[0], 255) << x << "," << y;
        EXPECT_EQ(at(x, y)[1], 0) << x << "," << y;
    }
    // One point beyond each side, four pixels out, so a rectangle that is too large or shifted
    // shows up.
    for (auto [x, y] : {std::pair{166, 480}, {374, 480}, {270, 426}, {270, 534}})
        EXPECT_EQ(at(x, y)[0], 0) << x << "," << y;
    // The caption: white pixels, all inside the button and around its middle.
    int white = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            // The button is pure red with no green, so a high green value picks out the caption.
            // Faint pixels at the edges of the letters fall below 200 and are skipped.
            if (p[1] < 200) continue;
            ++white;
            int fromBottom = shot.height - 1 - y;
            EXPECT_TRUE(x > 170 && x < 370 && fromBottom > 430 && fromBottom < 530) << x << "," << fromBottom;
        }
    // Without this, the loop above would also pass if no caption were drawn at all.
    EXPECT_GT(white, 100);

    // Hidden with its panel, it draws nothing.
    ok.entity().setActive(false);
    frame();
    renderer.render();
    EXPECT_EQ(renderer.readPixels().pixel(270, 959 - 480)[0], 0);

    // With the renderer, pointer positions go through its window and letterbox.
    frame({InputEvent::mouseMove({270, 480})});
    // The pointer is over the button's centre, but the button is still hidden. It stays there, so
    // the next frame finds the button without new input.
    EXPECT_TRUE(events->widgetsUnderPointer().empty());
    ok.entity().setActive(true);
    frame();
    // Just the button's image: the caption covers the same spot, but a text is hit only when it is
    // made a target.
    ASSERT_EQ(events->widgetsUnderPointer().size(), 1u);
    // Both renderers are locals that end with this test body, while the world belongs to the
    // fixture, so it must not keep pointers to them.
    world.setService<Renderer>(nullptr);
    world.setService<TextRenderer>(nullptr);
}

TEST_F(UiTest, AWidgetHalfInsideAScrollViewDrawsOnlyItsVisiblePart) {
    Renderer renderer(WindowDef{.headless = true});
    world.setService(&renderer);
    // The viewport spans canvas y 760..1160; the row spans 1100..1300, so 60 of its 200 show.
    Entity& view = widget("view", {540, 960}, {600, 400});
    auto& scroll = view.addComponent<ui::ScrollView>();
    Entity& content = world.createEntity("content", &view.transform());
    auto& contentRect = content.addComponent<ui::RectTransform>();
    contentRect.stretch();
    scroll.content = &contentRect;
    // The centre counts from the content's lower-left corner, (240, 760), so the row is centred on
    // (540, 1200).
    ui::Button& row = button("row", {300, 440}, {400, 200}, &content);
    row.entity().getComponent<ui::Image>()->color = {0, 1, 0, 1};
    frame();
    renderer.render();
    engine::Image shot = renderer.readPixels();
    auto green = [&](int x, int yFromBottom) {
        return shot.pixel(x, shot.height - 1 - yFromBottom)[1] > 200;
    };
    EXPECT_TRUE(green(270, 560));   // canvas y 1120: inside the view
    // This is the very middle of the row, so only clipping by the view can keep it from being
    // green.
    EXPECT_FALSE(green(270, 600));  // canvas y 1200: above the view's top
    world.setService<Renderer>(nullptr);
}

TEST_F(UiTest, VisibleTextsAreThoseAFrameDraws) {
    auto label = [&](const char* name, Vec2 centre, const char* text, Entity* parent = nullptr) -> ui::Text& {
        auto& t = widget(name, centre, {300, 100}, parent).addComponent<ui::Text>();
        t.text = text;
        return t;
    };
    Entity& view = widget("view", {540, 960}, {600, 400});
    auto& scroll = view.addComponent<ui::ScrollView>();
    // The labels hang directly on the view, so its own rectangle serves as the content.
    scroll.content = view.getComponent<ui::RectTransform>();
    label("shown", {540, 1600}, "Shown");
    label("inView", {300, 200}, "In view", &view);
    // Its centre lies at canvas y 360, still on the canvas but wholly below the view's lower edge
    // at 760, so clipping alone hides it.
    label("scrolledAway", {300, -400}, "Scrolled away", &view);
    label("clear", {540, 300}, "Clear").color = {1, 1, 1, 0};
    label("empty", {540, 400}, "");
    Entity& hidden = widget("hidden", {540, 100}, {300, 100});
    label("inHidden", {0, 0}, "In a hidden panel", &hidden);
    hidden.setActive(false);
    frame();
    std::vector<std::string> texts;
    for (const ui::Text* t : ui::visibleTexts(world)) texts.push_back(t->text);
    // The order follows the hierarchy: the view was created before "shown", so its label comes
    // first although that label was made later.
    EXPECT_EQ(texts, (std::vector<std::string>{"In view", "Shown"}));
}

}  // namespace engine::test
