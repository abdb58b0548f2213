// The pointer: clicks, hit tests switched off, and every widget under it in order.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

TEST_F(UiTest, PointerClickFiresOnceOnlyWhenPressedAndReleasedOverTheButton) {
    ui::Button& ok = button("ok", {540, 960}, {400, 200});
    auto& label = widget("label", {200, 100}, {300, 100}, &ok.entity()).addComponent<ui::Text>();
    label.hitTestTarget = true;  // a caption that is hit passes the press on to its button
    int clicks = 0;
    ok.onClick = [&] { ++clicks; };
    frame();

    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->selected(), &ok);  // a press focuses
    tap({540, 960});
    frame();
    EXPECT_EQ(clicks, 2);
    tap({900, 960});  // beside it: no click, and the focus goes
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events->selected(), nullptr);

    // Pressed on it, released off it; pressed off it, released on it.
    frame({InputEvent::mouseMove(pixelAt({540, 960})), InputEvent::mouseDown(0)});
    EXPECT_EQ(ok.state(), ui::SelectionState::Pressed);
    frame({InputEvent::mouseMove(pixelAt({540, 1300}))});
    frame({InputEvent::mouseUp(0)});
    frame({InputEvent::mouseDown(0)});
    frame({InputEvent::mouseMove(pixelAt({540, 960})), InputEvent::mouseUp(0)});
    EXPECT_EQ(clicks, 2);

    // A finger counts as the pointer, also when it touches and lifts within one frame.
    frame({InputEvent::touchBegan(0, pixelAt({540, 960})), InputEvent::touchEnded(0, pixelAt({540, 960}))});
    EXPECT_EQ(clicks, 3);

    ok.interactable = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 3);
    ok.interactable = true;

    canvas->hitTestEnabled = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(events->widgetsUnderPointer().empty());
    canvas->hitTestEnabled = true;
    tap({540, 960});
    EXPECT_EQ(clicks, 4);
}

TEST_F(UiTest, SwitchedOffCanvasLetsThePointerReachTheCanvasBelow) {
    ui::Button& below = button("below", {540, 960}, {400, 200});
    auto& overlay = world.createEntity("overlay").addComponent<ui::Canvas>();
    overlay.sortingOrder = 10;
    ui::Button& above = button("above", {540, 960}, {400, 200}, &overlay.entity());
    int belowClicks = 0, aboveClicks = 0;
    below.onClick = [&] { ++belowClicks; };
    above.onClick = [&] { ++aboveClicks; };
    frame();
    tap({540, 960});
    EXPECT_EQ(aboveClicks, 1);
    overlay.hitTestEnabled = false;
    tap({540, 960});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 1);
    // Sorting order, not creation order, decides which canvas is on top.
    overlay.hitTestEnabled = true;
    overlay.sortingOrder = -1;
    tap({540, 960});
    EXPECT_EQ(belowClicks, 2);
}

TEST_F(UiTest, EveryWidgetUnderThePointerTopMostFirst) {
    Entity& panel = widget("panel", {540, 960}, {1000, 1000});
    panel.addComponent<ui::Image>();
    ui::Button& ok = button("ok", {500, 500}, {400, 200}, &panel);
    auto& caption = widget("caption", {200, 100}, {400, 200}, &ok.entity()).addComponent<ui::Text>();
    caption.hitTestTarget = true;
    widget("silent", {200, 100}, {400, 200}, &ok.entity()).addComponent<ui::Text>();  // not a target
    Entity& hidden = widget("hidden", {500, 500}, {400, 200}, &panel);
    hidden.addComponent<ui::Image>();
    hidden.setActive(false);
    widget("elsewhere", {100, 100}, {50, 50}, &panel).addComponent<ui::Image>();
    auto& popup = world.createEntity("popup").addComponent<ui::Canvas>();
    popup.sortingOrder = 5;
    widget("veil", {540, 960}, {1080, 400}, &popup.entity()).addComponent<ui::Image>();

    auto names = [&](Vec2 canvasPoint) {
        std::vector<std::string> out;
        for (const ui::UiHit& hit : events->hitTestAll(pixelAt(canvasPoint)))
            out.push_back(hit.entity().name());
        return out;
    };
    EXPECT_EQ(names({540, 960}), (std::vector<std::string>{"veil", "caption", "ok", "panel"}));
    EXPECT_EQ(names({540, 1400}), (std::vector<std::string>{"panel"}));
    EXPECT_EQ(names({20, 20}), (std::vector<std::string>{}));
    popup.hitTestEnabled = false;
    EXPECT_EQ(names({540, 960}), (std::vector<std::string>{"caption", "ok", "panel"}));

    // The pointer's own position, as the input reports it.
    frame({InputEvent::mouseMove(pixelAt({540, 960}))});
    auto hits = events->widgetsUnderPointer();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(&hits[1].entity(), &ok.entity());
    EXPECT_NEAR(hits[1].position.x, 540, 1e-3f);
    EXPECT_NEAR(hits[1].position.y, 960, 1e-3f);
}

}  // namespace engine::test
