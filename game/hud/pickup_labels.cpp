/*
 * Labels the pickups a player can choose from and describes the closest one. Each frame onUpdate
 * gathers the current pickups through Offered, pairs them by index with the name labels, and
 * converts their world positions to canvas points with PlayView. The same loop finds the pickup
 * nearest the ship and the lowest one, which together decide the description's text and place.
 * Nothing about the pickups is kept between frames, so a pickup that goes away needs no cleanup
 * here.
 */
#include "game/hud/pickup_labels.h"

#include <algorithm>
#include <limits>

#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/hud/play_view.h"
#include "game/player/player_controller.h"
#include "game/powerups/power_up_item.h"
#include "game/powerups/power_up_selector.h"

namespace game {

void PickupLabels::describe(engine::Fields<PickupLabels>& f) {
    f.field("names", &PickupLabels::names);
    f.field("description", &PickupLabels::description);
    f.field("nameOffset", &PickupLabels::nameOffset);
    f.field("descriptionOffset", &PickupLabels::descriptionOffset);
}

void PickupLabels::onStarted() {
    gameManager_ = GameManager::FindGameManager(world());
}

// Looks at root entities only, so a selector nested under another entity is not found. An item
// without a power-up is left out, which lets onUpdate read powerUp unchecked.
std::vector<const PowerUpItem*> PickupLabels::Offered() const {
    std::vector<const PowerUpItem*> out;
    for (const engine::Entity* root : world().roots()) {
        const auto* choice = root->getComponent<PowerUpSelector>();
        if (!choice || !root->activeInHierarchy() || !choice->enabled()) continue;
        for (const engine::Ref<PowerUpItem>& item : choice->powerUpItems)
            if (item && item->powerUp && item->entity().activeInHierarchy()) out.push_back(item.get());
    }
    return out;
}

namespace {

void Place(engine::ui::Text& text, engine::Vec2 canvasPoint) {
    if (auto* rect = text.rectTransform()) {
        // With both anchors at the parent's lower left corner, anchoredPosition is measured from
        // there, as ToCanvas measures its points.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = canvasPoint;
    }
}

}  // namespace

void PickupLabels::onUpdate() {
    const std::vector<const PowerUpItem*> offered = Offered();
    const engine::ui::Canvas* canvas = entity().getComponentInParent<engine::ui::Canvas>();
    const PlayView view =
        PlayView::Of(world(), canvas ? canvas->root().referenceResolution : engine::Vec2{1080, 1920});
    const PlayerController* ship = gameManager_ ? gameManager_->player.get() : nullptr;
    // Without a ship distances are taken from the world origin; the result does not show, because
    // the description is hidden in that case.
    const engine::Vec2 shipAt = ship ? ship->transform().position().xy() : engine::Vec2{};
    const PowerUpItem* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max(), lowest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < names.size(); ++i) {
        engine::ui::Text* name = names[i].get();
        // An empty label slot still uses up its index, so the pickup at that index gets no name
        // and takes no part in the search for the nearest and the lowest.
        if (!name) continue;
        const bool shown = i < offered.size();
        name->entity().setActive(shown);
        if (!shown) continue;
        const engine::Vec2 at = offered[i]->transform().position().xy();
        name->text = offered[i]->powerUp->info.GetText(world()).name;
        Place(*name, view.ToCanvas(at) + engine::Vec2{0, nameOffset});
        // The strict comparison keeps the earlier pickup when two are equally near.
        if (const float d = (at - shipAt).length(); d < nearestDistance) {
            nearestDistance = d;
            nearest = offered[i];
        }
        // Canvas y grows upwards, so the smallest value is the lowest pickup. With pickups at 900
        // and 840 and an offset of -150 the description lands at 690.
        lowest = std::min(lowest, view.ToCanvas(at).y);
    }
    engine::ui::Text* about = description.get();
    if (!about) return;
    about->entity().setActive(nearest != nullptr && ship != nullptr);
    // Past this point at least one label was placed, so lowest holds a real height and not its
    // starting maximum.
    if (!nearest) return;
    about->text = nearest->powerUp->info.GetText(world()).info;
    // Under the nearest pickup, below the whole choice, kept inside the canvas across.
    const float half = about->rectTransform() ? about->rectTransform()->sizeDelta.x / 2 : 0;
    // A description 600 wide on a 1080 canvas keeps its x between 300 and 780. std::clamp requires
    // ordered bounds, so the text must not be wider than the canvas.
    const float x =
        std::clamp(view.ToCanvas(nearest->transform().position().xy()).x, half, view.canvasSize.x - half);
    Place(*about, {x, lowest + descriptionOffset});
}

}  // namespace game
