/*
 * Makes the stars once, in onCreated, and moves them in onUpdate. stars_ links the two, holding
 * each star's rectangle and its layer's speed. Both take the height from this entity's rectangle,
 * or 1920 without one, and measure positions from the middle of the field.
 */
#include "game/title/star_drift.h"

#include <string>

#include "engine/scene/random.h"

namespace game {

void StarDrift::Layer::describe(engine::Fields<Layer>& f) {
    f.field("sprite", &Layer::sprite);
    f.field("count", &Layer::count);
    f.field("size", &Layer::size);
    f.field("speed", &Layer::speed);
    f.field("color", &Layer::color);
}

void StarDrift::describe(engine::Fields<StarDrift>& f) {
    f.field("layers", &StarDrift::layers);
    f.field("seed", &StarDrift::seed);
}

void StarDrift::onCreated() {
    auto* field = entity().getComponent<engine::ui::RectTransform>();
    const engine::Rect area = field ? field->rect() : engine::Rect{0, 0, 1080, 1920};
    engine::Random random(seed);
    for (const Layer& layer : layers)
        for (int32_t i = 0; i < layer.count; ++i) {
            engine::Entity& star = world().createEntity("Star", &transform());
            auto& rect = star.addComponent<engine::ui::RectTransform>();
            rect.sizeDelta = {layer.size, layer.size};
            // The vertical spread is the field's height plus one star, the same span onUpdate
            // wraps over, so stars start at any point of their cycle, even just out of view.
            rect.anchoredPosition = {random.range(-0.5f, 0.5f) * area.width,
                                     random.range(-0.5f, 0.5f) * (area.height + layer.size)};
            auto& image = star.addComponent<engine::ui::Image>();
            image.sprite = layer.sprite;
            image.color = layer.color;
            // Keeps the stars out of hit testing, so they take no clicks meant for the panels.
            image.hitTestTarget = false;
            stars_.push_back({engine::Ref<engine::ui::RectTransform>(&rect), layer.speed});
        }
}

void StarDrift::onUpdate() {
    auto* field = entity().getComponent<engine::ui::RectTransform>();
    const float height = field ? field->rect().height : 1920;
    const float dt = world().clock().unscaledDeltaTime;
    for (Star& star : stars_) {
        engine::ui::RectTransform* rect = star.rect.get();
        // A star whose rectangle is gone is passed over.
        if (!rect) continue;
        // Past the bottom edge by its own size: in again above the top edge.
        const float span = height + rect->sizeDelta.y;
        rect->anchoredPosition.y -= star.speed * dt;
        // Adding the span, rather than setting the top position, keeps the overshoot and so the
        // spacing. With a height of 1920 and a size of 48 the span is 1968: a star at -985 is past
        // -984 and goes on at 983.
        if (rect->anchoredPosition.y < -span / 2) rect->anchoredPosition.y += span;
    }
}

}  // namespace game
