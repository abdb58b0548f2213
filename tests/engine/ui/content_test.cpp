// Widget trees authored in content: fields, references between widgets, clones.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {

TEST_F(UiTest, MenuTemplateLoadsWithNavigationReferencesAndClones) {
    ContentRegistry registry;
    // Registered before the load, because the template names its components by type.
    ui::registerTypes(registry);
    Assets assets;
    Content content(world, registry, assets);
    // Play names Volume before Volume is listed, and Volume names Play back, so the references run
    // both forward and backward in the document.
    content.loadDocuments({{"templates/menu.json", R"({"templates": [{
        "id": "menu",
        "components": [{"type": "Canvas", "sortingOrder": 7, "hitTestEnabled": false}],
        "children": [
            {"name": "Play", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 100],
                 "anchoredPosition": [0, 200]},
                {"type": "Image", "color": "#ff0000", "fillMethod": "Radial", "fillAmount": 0.5},
                {"type": "Button", "colors": {"pressed": [0, 0, 1]},
                 "navigation": {"mode": "Explicit", "down": "Volume"}}]},
            {"name": "Volume", "components": [
                {"type": "RectTransform", "sizeDelta": [600, 60]},
                {"type": "Image"},
                {"type": "Slider", "minValue": 0, "maxValue": 20, "wholeNumbers": true, "value": 15,
                 "navigation": {"mode": "Explicit", "up": "Play"}}],
             "children": [{"name": "Label", "components": [
                {"type": "RectTransform"}, {"type": "Text", "text": "Volume", "alignment": "MiddleCenter"}]}]}
        ]}]})"}});
    Entity& menu = world.clone(*content.findTemplate("menu"));
    auto* menuCanvas = menu.getComponent<ui::Canvas>();
    ASSERT_NE(menuCanvas, nullptr);
    EXPECT_EQ(menuCanvas->sortingOrder, 7);
    EXPECT_FALSE(menuCanvas->hitTestEnabled);
    auto* play = menu.transform().find("Play")->entity().getComponent<ui::Button>();
    auto* volume = menu.transform().find("Volume")->entity().getComponent<ui::Slider>();
    ASSERT_TRUE(play && volume);
    EXPECT_EQ(volume->value(), 15);
    // The template gives three colour components; the missing alpha comes out as 1.
    EXPECT_EQ(play->colors.pressed, (Color{0, 0, 1, 1}));
    EXPECT_EQ(play->entity().getComponent<ui::Image>()->fillMethod, ui::FillMethod::Radial);
    EXPECT_EQ(volume->entity().transform().find("Label")->entity().getComponent<ui::Text>()->text, "Volume");
    // References point inside the clone, not into the template.
    EXPECT_EQ(play->navigation.down.get(), volume);
    // The anchor is the canvas centre (540, 960), and the offset moves the button's centre to
    // (540, 1160). Taking off half of 300 x 100 gives the corner (390, 1110).
    EXPECT_EQ(play->rectTransform()->rect(), (Rect{390, 1110, 300, 100}));

    // The keys follow the cloned references, and they work although the menu's canvas has hit
    // testing off, which concerns the pointer alone.
    events->setSelected(play);
    key(Key::Down);
    EXPECT_EQ(events->selected(), volume);
    // The slider has the focus and no explicit neighbour to the right, so the key changes its
    // value instead: one whole step, from 15 to 16.
    key(Key::Right);
    EXPECT_EQ(volume->value(), 16);
    key(Key::Up);
    EXPECT_EQ(events->selected(), play);
}

}  // namespace engine::test
