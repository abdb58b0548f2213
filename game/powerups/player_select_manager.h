#pragma once
// The seven ships' data in the main scene, on the run controller's entity: when the scene
// starts (after the controller's set-up, which writes the run's ship) the ship takes the
// chosen ship's sprite and special weapon. Content may list the ships; a manager that lists
// none takes every PlayerData asset in the order the content gives, index 0 first.
//
// The special weapon's gauge is carried from one load of the main scene to the next within a
// run (the session keeps it; the stock is filled again at every load).
#include <cstdint>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/powerups/player_data.h"

namespace game {

class GameManager;

class PlayerSelectManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerSelectManager";
    static void describe(engine::Fields<PlayerSelectManager>& f);

    std::vector<const PlayerData*> playerDatas;  // by the run's playerType
    GameManager* gameManager = nullptr;

    // A run begins: finds the run controller and forgets the gauge of the last run.
    void SetPlayerPowerUps();
    // The ship of `playerType` from now on (the sandbox switches ships in play): its sprite,
    // and its special weapon with a full stock; counters of the old weapon stop.
    void SetPlayer(int32_t playerType);
    // The data of a ship index, or null.
    const PlayerData* GetPlayerData(int32_t playerType) const;

    void onCreated() override;
    void onStarted() override;

private:
    void Apply(const PlayerData& data, bool carryGauge);
};

}  // namespace game
