/*
 * Runs a pickup from offer to removal. SetPowerUp stores the offered power-up and shows it; a
 * touch by the ship then claims the choice, applies the power-up, records it and destroys the
 * entity, while DestroyItem removes a pickup without applying anything.
 */
#include "game/powerups/power_up_item.h"

#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/powerups/power_up_selector.h"

namespace game {

void PowerUpItem::describe(engine::Fields<PowerUpItem>& f) {
    f.field("powerUpIcon", &PowerUpItem::powerUpIcon);
    f.field("baseIcon", &PowerUpItem::baseIcon);
    f.field("sprite_normal", &PowerUpItem::sprite_normal);
    f.field("sprite_advanced", &PowerUpItem::sprite_advanced);
    f.field("collectedEffect", &PowerUpItem::collectedEffect);
    f.field("destroyEffect", &PowerUpItem::destroyEffect);
}

void PowerUpItem::SetPowerUp(const PowerUp* offered) {
    powerUp = offered;
    ShowIcons();
}

void PowerUpItem::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    ShowIcons();
}

// Called from both SetPowerUp and onStarted, so the icons are right whichever comes first.
void PowerUpItem::ShowIcons() {
    if (!powerUp) return;
    if (powerUpIcon) powerUpIcon->sprite = powerUp->icon;
    if (baseIcon) baseIcon->sprite = powerUp->advancedPowerUp ? sprite_advanced : sprite_normal;
}

void PowerUpItem::DestroyItem() {
    ShipLinks::SpawnEffect(world(), destroyEffect, transform().position());
    world().destroy(entity());
}

void PowerUpItem::onContactBegin(const engine::Contact& contact) {
    // `taken` keeps a further contact from applying the power-up twice.
    if (taken || !powerUp || !contact.otherEntity || !contact.otherEntity->compareTag(TagNames::Player))
        return;
    PlayerController* ship = contact.otherEntity->getComponent<PlayerController>();
    if (!ship) return;
    // One pickup of a choice is taken; the others go with their selector.
    engine::Transform* holder = transform().parent();
    // Claimed only after the ship is confirmed, so another object tagged Player cannot use up the
    // choice. A pickup without a selector needs no claim.
    PowerUpSelector* choice = holder ? holder->entity().getComponent<PowerUpSelector>() : nullptr;
    if (choice && !choice->Claim()) return;
    taken = true;
    ship->PowerUp(*powerUp);
    Session& session = Session::Of(world());
    // Taking the same power-up again adds no second entry to the collection, but still counts in
    // the score.
    if (!session.activeData.HasPowerUp(powerUp->id))
        session.activeData.collectionList.emplace_back(powerUp->id, true);
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr) score->PowerUp += 1;
    ShipLinks::SpawnEffect(world(), collectedEffect, transform().position());
    world().destroy(entity());
}

void PowerUpItem::hashState(engine::StateHash& hash) const {
    // Hashes the id rather than the pointer, whose value can differ between runs.
    hash.add(powerUp ? std::string_view(powerUp->id) : std::string_view());
    hash.add(taken);
}

}  // namespace game
