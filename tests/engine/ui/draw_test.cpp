// Headless drawing: a button with a caption lands where its rectangle is.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/render.h"
#include "engine/render/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

// Compares pixels just inside and just outside the button's edges, then looks for the caption by
// colour, and last checks that hiding the button removes both from the picture and from the
// pointer's reach.
TEST_F(UiTest, ButtonWithTextDrawsInsideItsRectangle) {
    Renderer renderer(WindowDef{.headless = true});  // 540 x 960: half a pixel per canvas unit
    TextRenderer text;
    renderer.setText(&text);
    world.setService(&renderer);
    world.setService(&text);

    ui::Button& ok = button("ok", {540, 960}, {400, 200});  // pixels x 170..370, y 430..530 from the bottom
    ok.entity().getComponent<ui::Image>()->color = {1, 0, 0, 1};
    Entity& captionEntity = widget("caption", {}, {}, &ok.entity());
    // Stretching gives the caption the button's own rectangle, so the centred alignment below puts
    // the letters around the button's middle.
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

    // Image rows count from the top while the canvas counts from the bottom, hence the flip: in a
    // shot 960 high, 432 from the bottom is row 527.
    auto at = [&](int x, int yFromBottom) { return shot.pixel(x, shot.height - 1 - yFromBottom); };
    // Corner points about two pixels in from the edges, clear of the centred letters. Red at full
    // with no green tells the button from white text.
    for (auto [x, y] : {std::pair{172, 432}, {368, 528}, {172, 528}}) {
        EXPECT_EQ(at(x, y)[0], 255) << x << "," << y;
        EXPECT_EQ(at(x, y)[1], 0) << x << "," << y;
    }
    // One point four pixels beyond each edge: left 170 - 4, right 370 + 4, bottom 430 - 4, top 530
    // + 4.
    for (auto [x, y] : {std::pair{166, 480}, {374, 480}, {270, 426}, {270, 534}})
        EXPECT_EQ(at(x, y)[0], 0) << x << "," << y;
    // The caption: white pixels, all inside the button and around its middle.
    int white = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            // The button's red has no green in it, so a high green value picks out the letters;
            // their faint blended edges fall below 200 and are skipped.
            if (p[1] < 200) continue;
            ++white;
            int fromBottom = shot.height - 1 - y;
            EXPECT_TRUE(x > 170 && x < 370 && fromBottom > 430 && fromBottom < 530) << x << "," << fromBottom;
        }
    // Without this count, a caption that drew nothing would pass the loop above.
    EXPECT_GT(white, 100);

    // Hidden with its panel, it draws nothing.
    ok.entity().setActive(false);
    frame();
    renderer.render();
    // The button's middle, row 479 from the top. Red and white both have full red, so zero here
    // rules out button and caption alike.
    EXPECT_EQ(renderer.readPixels().pixel(270, 959 - 480)[0], 0);

    // With the renderer, pointer positions go through its window and letterbox.
    frame({InputEvent::mouseMove({270, 480})});
    // Window pixel (270, 480) is canvas point (540, 960), the button's centre, but the button is
    // still hidden.
    EXPECT_TRUE(events->widgetsUnderPointer().empty());
    ok.entity().setActive(true);
    frame();
    // No new mouse event is sent: the pointer's last position is tested against the button now
    // shown again. The caption is no hit target, so one widget is found.
    ASSERT_EQ(events->widgetsUnderPointer().size(), 1u);
    // The world belongs to the fixture and outlives these two locals, so it must let go of them
    // before they are destroyed.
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
    // The centre is measured from the view's lower left corner at (240, 760), which puts the row's
    // centre at canvas (540, 1200).
    ui::Button& row = button("row", {300, 440}, {400, 200}, &content);
    row.entity().getComponent<ui::Image>()->color = {0, 1, 0, 1};
    frame();
    renderer.render();
    engine::Image shot = renderer.readPixels();
    auto green = [&](int x, int yFromBottom) {
        return shot.pixel(x, shot.height - 1 - yFromBottom)[1] > 200;
    };
    EXPECT_TRUE(green(270, 560));   // canvas y 1120: inside the view
    // This point is the row's own centre, so only the clipping at y 1160 can keep it from being
    // green.
    EXPECT_FALSE(green(270, 600));  // canvas y 1200: above the view's top
    world.setService<Renderer>(nullptr);
}

// One text for each way of not being drawn: clipped by a scroll view, fully transparent, empty, or
// under an inactive parent.
TEST_F(UiTest, VisibleTextsAreThoseAFrameDraws) {
    auto label = [&](const char* name, Vec2 centre, const char* text, Entity* parent = nullptr) -> ui::Text& {
        auto& t = widget(name, centre, {300, 100}, parent).addComponent<ui::Text>();
        t.text = text;
        return t;
    };
    Entity& view = widget("view", {540, 960}, {600, 400});
    auto& scroll = view.addComponent<ui::ScrollView>();
    scroll.content = view.getComponent<ui::RectTransform>();
    label("shown", {540, 1600}, "Shown");
    label("inView", {300, 200}, "In view", &view);
    // Centred at canvas y 760 - 400 = 360 and 100 high, it reaches up to 410, wholly below the
    // view's bottom edge at 760.
    label("scrolledAway", {300, -400}, "Scrolled away", &view);
    label("clear", {540, 300}, "Clear").color = {1, 1, 1, 0};
    label("empty", {540, 400}, "");
    Entity& hidden = widget("hidden", {540, 100}, {300, 100});
    label("inHidden", {0, 0}, "In a hidden panel", &hidden);
    hidden.setActive(false);
    frame();
    std::vector<std::string> texts;
    for (const ui::Text* t : ui::visibleTexts(world)) texts.push_back(t->text);
    // The order is compared too: the view was created before the "shown" label, and its text comes
    // first.
    EXPECT_EQ(texts, (std::vector<std::string>{"In view", "Shown"}));
}

}  // namespace engine::test

namespace engine::test {

// A larger text size grows each text as far as its rectangle holds it, never below its own
// size, and the letters drawn are where the boxes say.
TEST_F(UiTest, TextScaleGrowsTextsAsFarAsTheirRectanglesHoldThem) {
    TextRenderer text;
    auto label = [&](const char* name, const char* caption, Vec2 size, bool wrap) -> ui::Text& {
        auto& t = widget(name, {540, 960}, size).addComponent<ui::Text>();
        t.text = caption;
        t.fontSize = 40;
        t.wrap = wrap;
        t.alignment = ui::TextAnchor::MiddleCenter;
        return t;
    };
    ui::Text& roomy = label("roomy", "OK", {600, 200}, false);
    ui::Text& narrow = label("narrow", "A long caption", {300, 200}, false);
    ui::Text& cramped = label("cramped", "A caption far too long for its place", {200, 60}, false);
    ui::Text& wrapped = label("wrapped", "Several words that wrap onto more lines", {400, 150}, true);
    // Boxes are copies made for the text scale of the moment, so they are gathered anew after each
    // change. The size passed is the canvas's own, which keeps the results in the units of
    // fontSize.
    auto sizes = [&] {
        std::map<const ui::Text*, ui::TextBox> by;
        for (const ui::TextBox& b : ui::visibleTextBoxes(world, text, {1080, 1920})) by[b.text] = b;
        return by;
    };
    std::map<const ui::Text*, ui::TextBox> plain = sizes();
    for (const ui::Text* t : {&roomy, &narrow, &cramped, &wrapped}) EXPECT_FLOAT_EQ(plain[t].size, 40);

    canvas->textScale = 1.5f;
    std::map<const ui::Text*, ui::TextBox> large = sizes();
    EXPECT_FLOAT_EQ(large[&roomy].size, 60);
    // Full growth would be 40 x 1.5 = 60, as the roomy one gets; this one has to stop between,
    // where its line fills the 300 width.
    EXPECT_GT(large[&narrow].size, 41);
    EXPECT_LT(large[&narrow].size, 60);
    EXPECT_LE(large[&narrow].letters.width, 300.5f);
    EXPECT_FLOAT_EQ(large[&cramped].size, 40);  // too long already: as it was, never smaller
    EXPECT_GT(large[&wrapped].size, 40);
    // A wrapping text can answer growth with more lines, so here the height of 150 is the limit to
    // check.
    EXPECT_LE(large[&wrapped].letters.height, 150.5f);
    // The cramped text is left out, since it overflows its rectangle even at its own size. The
    // half unit of slack allows for rounding in the measured letters.
    for (const ui::Text* t : {&roomy, &narrow, &wrapped}) {
        const ui::TextBox& b = large[t];
        EXPECT_GE(b.letters.x, b.rect.x - 0.5f) << t->text;
        EXPECT_LE(b.letters.x + b.letters.width, b.rect.x + b.rect.width + 0.5f) << t->text;
        EXPECT_GE(b.letters.y, b.rect.y - 0.5f) << t->text;
        EXPECT_LE(b.letters.y + b.letters.height, b.rect.y + b.rect.height + 0.5f) << t->text;
    }
}

}  // namespace engine::test
