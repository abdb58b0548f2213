// Anchored rectangles and image fills: the geometry every widget stands on.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

TEST_F(UiTest, AnchoredRectanglesThroughTheirParents) {
    Entity& panel = widget("panel", {540, 960}, {800, 1000});  // (140, 460) .. (940, 1460)
    auto& child = world.createEntity("child", &panel.transform()).addComponent<ui::RectTransform>();
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Case cases[] = {
        // A point anchor at the panel's centre, pivot centred.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        // Top-left anchor, pivot at the top-left corner, moved right and down.
        {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {160, 1380, 100, 50}},
        // Stretched over the panel, 10 in from every side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {150, 470, 780, 980}},
        // Stretched across the bottom third, pivot on the top edge.
        {{0, 0}, {1, 1.0f / 3}, {0.5f, 1}, {0, 0}, {0, 0}, {140, 460, 800, 1000.0f / 3}},
    };
    for (const Case& c : cases) {
        child.anchorMin = c.anchorMin;
        child.anchorMax = c.anchorMax;
        child.pivot = c.pivot;
        child.anchoredPosition = c.position;
        child.sizeDelta = c.sizeDelta;
        Rect r = child.rect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
    // Offsets from the anchors keep the pivot's meaning; stretch() fills the parent.
    child.pivot = {0.5f, 1};
    child.anchorMin = {0, 0};
    child.anchorMax = {1, 1};
    child.setOffsets({10, 20}, {-30, -40});
    EXPECT_EQ(child.rect(), (Rect{150, 480, 760, 940}));
    child.stretch();
    EXPECT_EQ(child.rect(), (Rect{140, 460, 800, 1000}));
}

TEST_F(UiTest, LayoutGroupPlacesActiveChildrenRowByRowAndFitsItsHeight) {
    Entity& list = widget("list", {540, 960}, {1000, 100});  // x 40 .. 1040, top at 1010
    auto& group = list.addComponent<ui::LayoutGroup>();
    group.columns = 3;
    group.cellSize = {200, 100};
    group.spacing = {50, 10};
    group.padding = 20;
    group.fitHeight = true;
    std::vector<ui::RectTransform*> cells;
    for (const char* name : {"a", "b", "hidden", "c", "d", "e"}) {
        Entity& e = widget(name, {0, 0}, {10, 10}, &list);
        cells.push_back(e.getComponent<ui::RectTransform>());
    }
    cells[2]->entity().setActive(false);
    cells[4]->pivot = {0.5f, 1};  // its own pivot does not move it
    ui::updateLayout(list);

    // Two rows of 100 with 10 between and 20 above and below: 250 high, centred where it was.
    Rect own = list.getComponent<ui::RectTransform>()->rect();
    EXPECT_FLOAT_EQ(own.height, 250);
    float top = own.y + own.height;
    // The grid is 700 wide, centred: columns start at 190, 440 and 690.
    struct Expect {
        int cell;
        Rect rect;
    };
    for (Expect e : {Expect{0, {190, top - 120, 200, 100}}, Expect{1, {440, top - 120, 200, 100}},
                     Expect{3, {690, top - 120, 200, 100}}, Expect{4, {190, top - 230, 200, 100}},
                     Expect{5, {440, top - 230, 200, 100}}}) {
        Rect r = cells[static_cast<size_t>(e.cell)]->rect();
        EXPECT_NEAR(r.x, e.rect.x, 1e-3f) << e.cell;
        EXPECT_NEAR(r.y, e.rect.y, 1e-3f) << e.cell;
        EXPECT_NEAR(r.width, e.rect.width, 1e-3f) << e.cell;
        EXPECT_NEAR(r.height, e.rect.height, 1e-3f) << e.cell;
    }
}

TEST(ImageFill, CoveredAreaFollowsTheFillAmountForEveryMethod) {
    const Rect r{100, 200, 400, 300};
    auto area = [](const std::vector<ui::FillTriangle>& tris) {
        float sum = 0;
        for (const auto& t : tris)
            sum += std::abs(cross(t.position[1] - t.position[0], t.position[2] - t.position[0])) / 2;
        return sum;
    };
    ui::Image image;
    for (ui::FillMethod method :
         {ui::FillMethod::Horizontal, ui::FillMethod::Vertical, ui::FillMethod::Radial})
        for (int origin : {0, 1})
            for (float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.6f, 0.75f, 1.0f}) {
                image.fillMethod = method;
                image.fillOrigin = origin;
                image.fillAmount = amount;
                // A radial fill's area is proportional to its angle only at whole quarters.
                if (method == ui::FillMethod::Radial && (amount == 0.1f || amount == 0.6f)) continue;
                EXPECT_NEAR(area(image.fillGeometry(r)), amount * r.width * r.height, 1)
                    << int(method) << " origin " << origin << " amount " << amount;
            }
    // Horizontal from the right keeps the right edge; its texture coordinates follow.
    image.fillMethod = ui::FillMethod::Horizontal;
    image.fillOrigin = 1;
    image.fillAmount = 0.25f;
    auto tris = image.fillGeometry(r);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_FLOAT_EQ(tris[0].position[0].x, 400);
    EXPECT_FLOAT_EQ(tris[0].uv[0].x, 0.75f);
    // A quarter of a radial fill clockwise from the bottom lies in the lower-left quarter.
    image.fillMethod = ui::FillMethod::Radial;
    image.fillOrigin = 0;
    image.fillClockwise = true;
    for (const auto& t : image.fillGeometry(r))
        for (Vec2 p : t.position) {
            EXPECT_LE(p.x, 300.01f);
            EXPECT_LE(p.y, 350.01f);
        }
}

}  // namespace engine::test
