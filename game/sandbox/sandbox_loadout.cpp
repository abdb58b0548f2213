/*
 * Turns three sandbox keys into changes to the running ship's loadout and keeps one notice line in
 * step with them. The start finds the game manager once and seeds the run's power-up list; from
 * then on each update reads the keys, if play allows it, and then rebuilds the line. The key
 * handlers look up the ship, catalogue and run afresh and do nothing when one they need is absent.
 * The position reached in the catalogue is the state carried from one grant to the next.
 */
#include "game/sandbox/sandbox_loadout.h"

#include <algorithm>

#include "engine/app/notices.h"
#include "engine/input/input.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/player/player_controller.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"

namespace game {

namespace {

// The notice line's key: a new loadout line replaces the one of the same key.
constexpr const char* kLoadoutNotice = "sandbox.loadout";

}  // namespace

void SandboxLoadout::describe(engine::Fields<SandboxLoadout>& f) {
    f.field("powerUpChoice", &SandboxLoadout::powerUpChoice);
    f.field("noticeSeconds", &SandboxLoadout::noticeSeconds);
    f.field("choiceAhead", &SandboxLoadout::choiceAhead);
}

void SandboxLoadout::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    Session& session = Session::Of(world());
    // A run that already holds power-ups is left as it is, so the grants cannot be added a second
    // time. An id the catalogue does not find is skipped, and an id listed twice is entered twice,
    // since no level is checked here.
    RunData* run = session.activeRunData.get();
    const PowerUpManager* catalogue = gameManager ? gameManager->powerUpManager.get() : nullptr;
    // A run that begins here starts with the granted power-ups, as if taken in this order;
    // the stage start applies them to the ship.
    if (run && catalogue && run->collectedPowerUpList.empty())
        for (const std::string& id : session.grantedPowerUps)
            if (const PowerUp* p = catalogue->GetPowerUp(id)) run->collectedPowerUpList.push_back(p);
    ShowLoadout();
}

void SandboxLoadout::onUpdate() {
    PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    // The keys count only in the Playing state with the ship active in the hierarchy; the loadout
    // line below is refreshed in every state.
    if (gameManager && gameManager->state == GameManager::State::Playing && ship &&
        ship->entity().activeInHierarchy()) {
        const engine::InputState& in = engine::input(world());
        if (in.keyPressed(engine::Key::G)) GrantNext();
        if (in.keyPressed(engine::Key::N)) NextShip();
        if (in.keyPressed(engine::Key::C)) DropChoice();
    }
    ShowLoadout();
}

void SandboxLoadout::GrantNext() {
    PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    const PowerUpManager* catalogue = gameManager ? gameManager->powerUpManager.get() : nullptr;
    const RunData* run = Session::Of(world()).activeRunData.get();
    if (!ship || !catalogue || !run || catalogue->allPowerUps.empty()) return;
    const auto& all = catalogue->allPowerUps;
    const auto& taken = run->collectedPowerUpList;
    // One full round at most: if every entry is null or at its top level, the loop runs out and
    // nothing is granted.
    for (size_t tried = 0; tried < all.size(); ++tried) {
        // The modulo wraps the search and also takes in a start equal to the size: with 5 entries
        // and nextPowerUp at 5, the first one tried is 0.
        const size_t i = (nextPowerUp + tried) % all.size();
        const PowerUp* p = all[i];
        // The level held is the number of times the same entry stands in the run's list, so one
        // with maxLevel 3 is passed over once it is there three times.
        if (!p || std::count(taken.begin(), taken.end(), p) >= p->maxLevel) continue;
        nextPowerUp = i + 1;
        ship->PowerUp(*p);
        // The sandbox speaks English, as its key list does.
        if (auto* notices = world().service<engine::Notices>())
            notices->show("sandbox.grant", "+ " + p->info.text_english.name, noticeSeconds);
        return;
    }
}

void SandboxLoadout::NextShip() {
    PlayerSelectManager* ships = gameManager ? gameManager->playerSelectManager.get() : nullptr;
    const RunData* run = Session::Of(world()).activeRunData.get();
    if (!ships || !run || ships->playerDatas.empty()) return;
    // Wraps from the last ship to the first: with seven ships, playerType 6 gives (6 + 1) % 7 = 0.
    const auto next =
        static_cast<int32_t>((static_cast<size_t>(run->playerType) + 1) % ships->playerDatas.size());
    ships->SetPlayer(next);
}

void SandboxLoadout::DropChoice() {
    PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    if (!ship || !powerUpChoice) return;
    world().clone(*powerUpChoice, ship->transform().position() + engine::Vec3{0, choiceAhead, 0});
}

void SandboxLoadout::ShowLoadout() {
    PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    const RunData* run = Session::Of(world()).activeRunData.get();
    auto* notices = world().service<engine::Notices>();
    if (!ship || !run || !notices) return;
    // No check of gameManager is needed here, because a non-null ship can only have come from it.
    const PlayerSelectManager* ships = gameManager->playerSelectManager.get();
    const PlayerData* data = ships ? ships->GetPlayerData(run->playerType) : nullptr;
    std::string line = "G next power-up   N next ship   C power-up choice\n";
    line += (data ? data->playerName : std::string("?")) + "   " + SpecialWeapon::GetSPName(ship->sp.type) +
            " " + std::to_string(ship->sp.stock) + "/" + std::to_string(ship->sp.maxStock) + "   power-ups " +
            std::to_string(run->collectedPowerUpList.size());
    // This runs every frame, so the notice is sent again only when the text differs from the last
    // one sent.
    if (line == shown) return;
    shown = line;
    notices->show(kLoadoutNotice, line, 0);
}

void SandboxLoadout::onDestroyed() {
    if (auto* notices = world().service<engine::Notices>()) notices->clear(kLoadoutNotice);
}

// The search position decides what the next grant will be, so it belongs to the state; the line
// text is derived from the ship and the run and is left out.
void SandboxLoadout::hashState(engine::StateHash& hash) const {
    hash.add(nextPowerUp);
}

}  // namespace game
