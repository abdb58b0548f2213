/*
 * Turns a dropped group of pickups into a choice of power-ups and ends it once one is taken or all
 * have fallen out of view. At its start it filters the run's pool, draws as many entries as there
 * are pickup slots and hands them out in order. Each frame then moves the group down and reads the
 * pickup references: an empty one means a pickup was taken. That reading holds only after the draw
 * has trimmed the list, which the drawn flag marks.
 */
#include "game/powerups/power_up_selector.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "game/core/dice.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"
#include "game/powerups/power_up_item.h"

namespace game {

namespace {

bool Holds(const std::vector<const PowerUp*>& list, const PowerUp* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

ShotType CurrentShot(const GameManager* gameManager) {
    const PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    const PlayerStatusManager* status = ship ? ship->playerStatusManager.get() : nullptr;
    return status ? status->playerStatus.shotType : ShotType::Normal;
}

}  // namespace

void PowerUpSelector::describe(engine::Fields<PowerUpSelector>& f) {
    f.field("powerUpItems", &PowerUpSelector::powerUpItems);
    f.field("fallSpeed", &PowerUpSelector::fallSpeed);
    f.field("highestY", &PowerUpSelector::highestY);
}

std::vector<const PowerUp*> PowerUpSelector::Candidates(const std::vector<const PowerUp*>& pool,
                                                        const std::vector<const PowerUp*>& collected,
                                                        ShotType shotType) {
    std::vector<const PowerUp*> out;
    for (const PowerUp* p : pool) {
        if (!p) continue;
        // Each copy in the collected list counts as one level: with maxLevel 3 and two copies
        // held, 2 >= 3 fails and the power-up is still offered. A maxLevel of 0 keeps it out
        // altogether.
        if (std::count(collected.begin(), collected.end(), p) >= p->maxLevel) continue;
        const auto& shots = p->conflictingShotTypes;
        if (std::find(shots.begin(), shots.end(), shotType) != shots.end()) continue;
        if (std::any_of(p->conflictingPowerUps.begin(), p->conflictingPowerUps.end(),
                        [&](const PowerUp* c) { return Holds(collected, c); }))
            continue;
        // Holding one of the listed prerequisites is enough: with needs A and B, a ship that has
        // only B passes. An empty list asks for nothing.
        const auto& needs = p->necessaryPowerUps;
        if (!needs.empty() &&
            std::none_of(needs.begin(), needs.end(), [&](const PowerUp* n) { return Holds(collected, n); }))
            continue;
        out.push_back(p);
    }
    return out;
}

std::vector<const PowerUp*> PowerUpSelector::Draw(std::vector<const PowerUp*> candidates, size_t count,
                                                  Dice& dice) {
    std::vector<const PowerUp*> drawn;
    while (drawn.size() < count && !candidates.empty()) {
        // The index is valid only while Range leaves out its upper bound. For candidates A B C D
        // and rolls 1, 1, 0 the result is B, C, A, because each pick is erased and the rest close
        // up in order.
        const auto i = static_cast<size_t>(dice.Range(0, static_cast<int32_t>(candidates.size())));
        drawn.push_back(candidates[i]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return drawn;
}

void PowerUpSelector::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    if (engine::Vec3 at = transform().position(); at.y > highestY) {
        at.y = highestY;
        transform().setPosition(at);
    }
    Session& session = Session::Of(world());
    // Without a running run or its item dice the offers stay empty, and the selector removes
    // itself below.
    const RunData* run = session.activeRunData.get();
    std::vector<const PowerUp*> offers;
    if (run && session.dice_item)
        offers = Draw(Candidates(run->powerUpPool, run->collectedPowerUpList, CurrentShot(gameManager)),
                      powerUpItems.size(), *session.dice_item);
    // Pickups beyond what can be offered never show; with none the selector goes at once.
    for (size_t i = 0; i < powerUpItems.size(); ++i)
        if (PowerUpItem* item = powerUpItems[i].get()) {
            if (i < offers.size())
                item->SetPowerUp(offers[i]);
            else
                world().destroy(item->entity());
        }
    // The slots of destroyed pickups must leave the list, or onUpdate would take their empty
    // references for a taken pickup. With three slots and two offers, two slots remain.
    if (powerUpItems.size() > offers.size()) powerUpItems.resize(offers.size());
    drawn = true;
    if (offers.empty()) world().destroy(entity());
}

// The flag is never cleared, so one selector grants one claim. Claiming does not end the group;
// onUpdate does that when it finds the pickup's reference empty.
bool PowerUpSelector::Claim() {
    if (claimed) return false;
    claimed = true;
    return true;
}

bool PowerUpSelector::BelowView() const {
    const engine::Vec2 bottom{0, -0.05f};
    auto* render = world().service<engine::RenderSystem>();
    const float bottomY = render ? render->camera().viewportToWorld(bottom).y
                                 : engine::Camera().viewportToWorld(bottom).y;
    // Empty references are skipped, and one pickup at or above the limit keeps the whole group
    // alive.
    for (const engine::Ref<PowerUpItem>& item : powerUpItems)
        if (item && item->transform().position().y >= bottomY) return false;
    return true;
}

void PowerUpSelector::onUpdate() {
    transform().translate({0, -fallSpeed * world().clock().frameDeltaTime});
    // Before the draw the list may still hold slots that will get no offer, so empty references
    // mean nothing yet.
    if (!drawn) return;
    const bool oneTaken = std::any_of(powerUpItems.begin(), powerUpItems.end(),
                                      [](const engine::Ref<PowerUpItem>& item) { return !item; });
    if (!oneTaken && BelowView()) {
        // Never touched: it fell past the ship and goes, out of sight, without an effect.
        setEnabled(false);
        world().destroy(entity());
        return;
    }
    if (!oneTaken) return;
    setEnabled(false);
    for (const engine::Ref<PowerUpItem>& item : powerUpItems)
        if (item) item->DestroyItem();
    world().destroy(entity());
}

}  // namespace game
